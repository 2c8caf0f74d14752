// The app's entry makes the key hand-off follow the creator account for the
// whole process; the app tests do the same, once, before any test runs.
// Observers stay subscribed across engine::resetProcessState(), so it lasts.
#include <gtest/gtest.h>

#include "app/creator_key_handoff.h"

namespace {

class KeyHandoffConnection : public ::testing::Environment {
 public:
  void SetUp() override { vorn::connectKeyHandoff(vorn::User::instance()); }
};

// GoogleTest owns the environment from here on.
[[maybe_unused]] ::testing::Environment* const kKeyHandoffConnection =
    ::testing::AddGlobalTestEnvironment(new KeyHandoffConnection);

}  // namespace
