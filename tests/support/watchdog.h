// Ends a test program whose running test hangs, naming the test, long before
// ctest's time limit would end it without a word about which test it was.
// The limit is VORN_TEST_HANG_SECONDS (default 300).
#pragma once

namespace vorn::test {

// Registers the watchdog with GoogleTest; called once by main().
void installWatchdog();

}  // namespace vorn::test
