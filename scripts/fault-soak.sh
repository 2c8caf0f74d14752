#!/bin/sh
# Fault soaks: every user flow (the sign-in with two-factor verification,
# the redeem, the publish, the avatar save, the code reset, the discovery
# listing) run many times through its page against the in-process stand-in
# with random faults (tests/app/reliability/*_fault_soak_test.cc), from the
# sanitizer build, with AddressSanitizer and LeakSanitizer. Not part of the
# ordinary test run.
#
#   ./scripts/fault-soak.sh            # builds build/sanitize's app_tests, then runs
#   VORN_SOAK_SEED=7 ./scripts/fault-soak.sh   # another draw of faults
#   VORN_SOAK_RUNS=30 ./scripts/fault-soak.sh  # fewer runs of each flow
#   ./scripts/fault-soak.sh 'RedeemFaultSoakTest.*'   # one flow
#
# The sanitizer tree is shared: it is built under the build lock, at low
# priority. Set VORN_SOAK_NO_BUILD=1 to run what is already built.
set -eu
cd "$(dirname "$0")/.."

if [ ! -d build/sanitize ]; then
  cmake --preset sanitize >/dev/null
fi
if [ -z "${VORN_SOAK_NO_BUILD:-}" ]; then
  flock /tmp/vorn-build.lock nice -n 19 cmake --build build/sanitize --target app_tests -j1
fi

# Leaks are looked for at exit; the suppressions name one-time allocations
# of the toolkit and its libraries (see the file for why each is there).
# AddressSanitizer keeps freed memory in quarantine (256 MB by default) to
# catch use after free; a small one keeps the resident memory the soak
# compares about what the program itself holds.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:fast_unwind_on_malloc=0:quarantine_size_mb=16:thread_local_quarantine_size_kb=64"
export LSAN_OPTIONS="suppressions=$(pwd)/scripts/fault-soak.lsan.supp:print_suppressions=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
exec ./scripts/with-session.sh build/sanitize/bin/app_tests \
  --gtest_also_run_disabled_tests --gtest_filter="${1:-*FaultSoakTest.DISABLED_*}"
