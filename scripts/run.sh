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

# A Unity editor to prepare: the editor stand-in in a demo home's Unity Hub
# folder (see scripts/unity-demo.sh).
demo_home=$(./scripts/unity-demo.sh "$build")
launches="$demo_home/Unity/Hub/Editor/2022.3.22f1/launches.jsonl"
echo "Demo Unity editor 2022.3.22f1 installed; its launches are recorded in $launches"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${VORN_SCREENSHOT:-}" ]; then
  HOME="$demo_home" "$build/bin/vorn_uploader" "$@"
  if [ -s "$launches" ]; then
    echo "Unity editor launches (\"Prepare SDK\"):"
    cat "$launches"
  fi
else
  shot="$PWD/$build/vorn-uploader-screenshot.png"
  HOME="$demo_home" ./scripts/with-session.sh ./scripts/screenshot.sh "$build/bin/vorn_uploader" "$shot" "$@"
  echo "No display: the app ran under Xvfb; screenshot of its window: $shot"
fi
