#!/bin/sh
# Runs a command inside a private desktop session: an Xvfb display, a D-Bus
# session bus and an unlocked keyring with an empty password. Used by the
# tests and by the run command on a machine without a display.
#
# VORN_SESSION_DESKTOP=1 makes it a desktop user's session as well: the
# accessibility bus runs, so GTK loads its bridge as on a GNOME desktop, and
# HOME is a new empty folder, as for someone who starts the app first.
set -eu

if [ -z "${VORN_SESSION_BUS:-}" ]; then
  VORN_SESSION_BUS=1 exec dbus-run-session -- "$0" "$@"
fi

state=$(mktemp -d /tmp/vorn-session.XXXXXX)
cleanup() {
  [ -n "${keyring_pid:-}" ] && kill "$keyring_pid" 2>/dev/null || true
  [ -n "${a11y_pid:-}" ] && kill "$a11y_pid" 2>/dev/null || true
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$state"
}
trap cleanup EXIT INT TERM

# A display of our own. Xvfb picks a free number itself and writes it to
# the file once it accepts connections, so sessions started side by side
# (parallel builds, several checkouts) never share or race for one. Without
# -noreset the server starts over each time its last client leaves, which
# between two test programs happens hundreds of times a run: each time it
# builds its keymap again (an xkbcomp process), and a program that connects
# meanwhile may be turned away.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$state/display" >"$state/xvfb.log" 2>&1 &
xvfb_pid=$!
tries=0
until [ -s "$state/display" ]; do
  tries=$((tries + 1))
  if [ $tries -gt 200 ] || ! kill -0 "$xvfb_pid" 2>/dev/null; then
    echo "Xvfb did not start" >&2; cat "$state/xvfb.log" >&2; exit 1
  fi
  sleep 0.05
done
export DISPLAY=":$(head -n 1 "$state/display")"
# Without a window manager the window under the pointer has the keyboard
# focus, and the pointer starts in the middle of the screen, inside every
# window placed at the corner: a window that a test shows there takes the
# focus from another test's window on the same display, which then hides
# what only a focused window shows. In the far corner the pointer is over
# no window, and a test gives its window the focus itself when it needs it.
xdotool mousemove 1919 1079

# A keyring of our own, unlocked, so the secret store works without prompts.
# The empty line is the (empty) password: without one the daemon creates no
# login keyring, and the default collection would not exist.
mkdir -p "$state/data"
eval "$(printf '\n' | XDG_DATA_HOME="$state/data" gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)"
keyring_pid=${GNOME_KEYRING_PID:-}
export GNOME_KEYRING_CONTROL="${GNOME_KEYRING_CONTROL:-}"

export GDK_BACKEND=x11
if [ "${VORN_SESSION_DESKTOP:-0}" = 1 ]; then
  /usr/libexec/at-spi-bus-launcher --launch-immediately >"$state/a11y.log" 2>&1 &
  a11y_pid=$!
  mkdir -p "$state/home"
  export HOME="$state/home"
  unset NO_AT_BRIDGE
else
  export NO_AT_BRIDGE=1
fi
"$@"
