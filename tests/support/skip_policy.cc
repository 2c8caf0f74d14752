#include "support/skip_policy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace vorn::test {
namespace {

bool forbidden = false;

std::string skipReason(const ::testing::TestResult& result) {
  for (int i = 0; i < result.total_part_count(); ++i) {
    const ::testing::TestPartResult& part = result.GetTestPartResult(i);
    if (part.skipped()) return part.message();
  }
  return {};
}

class SkipPolicy : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo& test) override {
    if (!test.result()->Skipped()) return;
    const std::string reason = skipReason(*test.result());
    const auto& allowed = allowedSkipReasons();
    const std::string name = std::string(test.test_suite_name()) + "." + test.name();
    // ctest's skip pattern looks for this marker only (tests/CMakeLists.txt).
    if (std::find(allowed.begin(), allowed.end(), reason) != allowed.end()) {
      std::printf("skip allowed: %s: %s\n", name.c_str(), reason.c_str());
      return;
    }
    std::printf("skip NOT allowed (fails the program): %s: %s\n", name.c_str(), reason.c_str());
    forbidden = true;
  }
};

}  // namespace

const std::vector<std::string>& allowedSkipReasons() {
  static const std::vector<std::string> reasons = {
      "needs a display",                            // run outside scripts/with-session.sh
      "the sanitizer has an allocator of its own",  // memory and heap-policy tests, sanitizer build
  };
  return reasons;
}

void installSkipPolicy() { ::testing::UnitTest::GetInstance()->listeners().Append(new SkipPolicy); }

bool hadForbiddenSkip() { return forbidden; }

}  // namespace vorn::test
