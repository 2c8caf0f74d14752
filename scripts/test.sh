#!/bin/sh
# Builds everything and runs every test: once in the normal build and once
# with AddressSanitizer and UndefinedBehaviorSanitizer. Works on a fresh
# Debian 12 machine as root; installs what it needs first.
set -eu
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

jobs=$(nproc)
for preset in default sanitize; do
  echo "== $preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset tests"
  ./scripts/with-session.sh ctest --preset "$preset" -j "$jobs"
done
