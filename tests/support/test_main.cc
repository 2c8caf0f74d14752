// The one main() of every test program: GoogleTest plus GTK when a display is
// there (page tests run under ./scripts/with-session.sh, which provides one),
// with the guards every program shares: GLib warnings fail their test, a
// hanging test is named and ends the program, and a skip for a reason the
// README does not allow fails it.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include "support/log_guard.h"
#include "support/skip_policy.h"
#include "support/test_environment.h"
#include "support/watchdog.h"

int main(int argc, char** argv) {
  vorn::test::installLogGuard();
  ::testing::InitGoogleTest(&argc, argv);
  vorn::test::installWatchdog();
  vorn::test::installSkipPolicy();
  vorn::test::initToolkit(argc, argv);
  const int failed = RUN_ALL_TESTS();
  return failed != 0 || vorn::test::hadForbiddenSkip() ? 1 : 0;
}
