#!/bin/sh
# Builds everything and runs every test. Works on a fresh Debian 12 machine
# as root; installs what it needs first.
#
# The suite runs in the normal build, then a second time in the
# AddressSanitizer + UndefinedBehaviorSanitizer build, where any finding
# fails the run. VORN_SANITIZE_TESTS=0 skips the second pass (a quick local
# check; CI always runs both). Before building, it checks that the files the
# last commit touched are formatted (scripts/check-format.sh).
#
# Tests run in parallel: what they share (the keyring, the stand-in's fixed
# ports) holds a resource lock, see tests/CMakeLists.txt. Most tests
# spend their time waiting for replies and frames, so a job more than there
# are cores keeps the cores busy. VORN_TEST_JOBS overrides the count.
set -eu
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

# The files the last commit touched keep the tree's format (.clang-format).
./scripts/check-format.sh

presets="default sanitize"
if [ "${VORN_SANITIZE_TESTS:-1}" = 0 ]; then presets=default; fi

jobs=$(nproc)
test_jobs=${VORN_TEST_JOBS:-$((jobs + 1))}
for preset in $presets; do
  echo "== $preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset tests"
  ./scripts/with-session.sh ctest --preset "$preset" -j "$test_jobs"
done
