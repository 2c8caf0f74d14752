// The one main() of every test program: GoogleTest plus GTK when a display is
// there (page tests run under ./scripts/with-session.sh, which provides one).
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <cstdlib>

#include "support/test_environment.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  vorn::test::initToolkit(argc, argv);
  return RUN_ALL_TESTS();
}
