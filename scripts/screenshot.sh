#!/bin/sh
# screenshot.sh PROGRAM OUTPUT.png [ARGS...]: starts PROGRAM, waits for its
# window "Vorn Uploader" to be drawn, saves the window as a PNG and ends it.
set -eu
program=$1; output=$2; shift 2
"$program" "$@" &
pid=$!
window=
tries=0
while [ -z "$window" ]; do
  tries=$((tries + 1))
  if [ $tries -gt 200 ]; then echo "the window did not appear" >&2; kill $pid; exit 1; fi
  sleep 0.1
  window=$(xdotool search --sync --onlyvisible --name '^Vorn Uploader$' 2>/dev/null | head -n1 || true)
done
sleep "${VORN_SCREENSHOT_DELAY:-3}"   # let the first requests come back and draw
import -window "$window" "$output"
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
