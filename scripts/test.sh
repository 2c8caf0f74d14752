#!/bin/sh
# Builds everything and runs every test. Works on a fresh Debian 12 machine
# as root; installs what it needs first.
#
# The suite runs in the normal build. With VORN_SANITIZE_TESTS=1 it runs a
# second time in the AddressSanitizer + UndefinedBehaviorSanitizer build.
set -eu
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

presets=default
if [ "${VORN_SANITIZE_TESTS:-0}" = 1 ]; then presets="default sanitize"; fi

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
