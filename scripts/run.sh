#!/bin/sh
# Builds the app and runs it against the local stand-in services (the
# default build settings point at them). Without a display it runs the app
# under Xvfb, saves a screenshot of its window and says where it is.
set -eu
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"

build=build/default
standin_pid=
cleanup() { [ -n "$standin_pid" ] && kill "$standin_pid" 2>/dev/null || true; }
trap cleanup EXIT INT TERM

if [ -x "$build/bin/vorn-standin" ]; then
  "$build/bin/vorn-standin" >"$build/standin.log" 2>&1 &
  standin_pid=$!
  echo "Stand-in services running (log: $build/standin.log)"
fi

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${VORN_SCREENSHOT:-}" ]; then
  "$build/bin/vorn_uploader" "$@"
else
  shot="$PWD/$build/vorn-uploader-screenshot.png"
  ./scripts/with-session.sh ./scripts/screenshot.sh "$build/bin/vorn_uploader" "$shot" "$@"
  echo "No display: the app ran under Xvfb; screenshot of its window: $shot"
fi
