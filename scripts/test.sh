#!/bin/sh
# Builds everything and runs every test. Works on a fresh Debian 12 machine
# as root; installs what it needs first.
#
# The suite runs in the normal build, then a second time in the
# AddressSanitizer + UndefinedBehaviorSanitizer build, where any finding
# fails the run. VORN_SANITIZE_TESTS=0 skips the second pass (a quick local
# check; CI always runs both).
set -eu
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

presets="default sanitize"
if [ "${VORN_SANITIZE_TESTS:-1}" = 0 ]; then presets=default; fi

jobs=$(nproc)
for preset in $presets; do
  echo "== $preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset tests"
  # One test at a time: runner tests own the single-instance name on the
  # session bus, and the secret-store tests share the keyring.
  ./scripts/with-session.sh ctest --preset "$preset"
done
