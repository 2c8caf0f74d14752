#!/bin/sh
# Installs the build into a temporary prefix and checks what lands there.
# Arguments: build directory, application id, bin, lib and data directories
# relative to the prefix.
set -u
build=$1 id=$2 bindir=$3 libdir=$4 datadir=$5

prefix=$(mktemp -d /tmp/vorn-install.XXXXXX)
cleanup() {
  [ -n "${program_pid:-}" ] && kill "$program_pid" 2>/dev/null
  [ -n "${DBUS_SESSION_BUS_PID:-}" ] && kill "$DBUS_SESSION_BUS_PID" 2>/dev/null
  rm -rf "$prefix"
}
trap cleanup EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
expect_file() { [ -f "$prefix/$1" ] || fail "missing $1"; }

cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1 || { cat "$prefix.log"; rm -f "$prefix.log"; fail "cmake --install"; exit 1; }
rm -f "$prefix.log"

expect_file "$bindir/vorn_uploader"
[ -x "$prefix/$bindir/vorn_uploader" ] || fail "vorn_uploader is not executable"
expect_file "$libdir/libvorn_app.so"
expect_file "$libdir/libvorn_engine.so"
expect_file "$libdir/libvorn_engine_core.so"
# The GTK library finds the core beside itself, without the program's help.
if [ -f "$prefix/$libdir/libvorn_engine.so" ]; then
  LD_LIBRARY_PATH= ldd "$prefix/$libdir/libvorn_engine.so" >"$prefix/ldd" 2>&1
  grep -q "not found" "$prefix/ldd" && { cat "$prefix/ldd"; fail "libvorn_engine.so: unresolved libraries"; }
  grep -q "libvorn_engine_core.so => $prefix/$libdir/libvorn_engine_core.so " "$prefix/ldd" ||
    { cat "$prefix/ldd"; fail "libvorn_engine.so does not take the core from $libdir"; }
fi
# The HTTP library, and libsoup with it, are opened with the first request,
# from beside the core (engine/net/http_transport.h): neither the program nor
# the app library loads them at start.
expect_file "$libdir/libvorn_engine_net.so"
for linked in "$bindir/vorn_uploader" "$libdir/libvorn_app.so"; do
  [ -f "$prefix/$linked" ] || continue
  LD_LIBRARY_PATH= ldd "$prefix/$linked" >"$prefix/ldd" 2>&1
  grep -Eq "libsoup|libvorn_engine_net" "$prefix/ldd" && { cat "$prefix/ldd"; fail "$linked loads libsoup at start"; }
done
LD_LIBRARY_PATH= ldd "$prefix/$libdir/libvorn_engine_net.so" >"$prefix/ldd" 2>&1
grep -q "not found" "$prefix/ldd" && { cat "$prefix/ldd"; fail "libvorn_engine_net.so: unresolved libraries"; }
grep -q "libvorn_engine_core.so => $prefix/$libdir/libvorn_engine_core.so " "$prefix/ldd" ||
  { cat "$prefix/ldd"; fail "libvorn_engine_net.so does not take the core from $libdir"; }
desktop="$datadir/applications/$id.desktop"
metainfo="$datadir/metainfo/$id.metainfo.xml"
icon="$datadir/icons/hicolor/scalable/apps/$id.svg"
expect_file "$desktop"
expect_file "$metainfo"
expect_file "$icon"
if [ -d "$build/share/vorn-uploader/fonts" ] && [ -n "$(ls "$build/share/vorn-uploader/fonts")" ]; then
  [ -n "$(ls "$prefix/$datadir/vorn-uploader/fonts" 2>/dev/null)" ] || fail "fonts not installed"
fi

# The desktop file starts the program with a link and handles vorn:// links.
grep -qx "Exec=vorn_uploader %u" "$prefix/$desktop" || fail "Exec line"
grep -qx "Icon=$id" "$prefix/$desktop" || fail "Icon line"
grep -q "^MimeType=.*x-scheme-handler/vorn;" "$prefix/$desktop" || fail "vorn:// handler"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$prefix/$metainfo" || fail "launchable"
grep -q "<svg" "$prefix/$icon" || fail "icon is not SVG"

desktop-file-validate "$prefix/$desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$prefix/$metainfo" || fail "appstreamcli validate"

# With a display: the installed program opens its window and runs the
# installed app library (a link given at start is reported by the app).
if [ -n "${DISPLAY:-}" ] && command -v xdotool >/dev/null && command -v dbus-launch >/dev/null; then
  eval "$(dbus-launch --sh-syntax)"
  out="$prefix/run.out"
  "$prefix/$bindir/vorn_uploader" "vorn://uploader/upload/INSTALLED" >"$out" 2>"$prefix/run.err" &
  program_pid=$!
  tries=0
  while [ -z "$(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null)" ] ||
        ! grep -q "^test: vorn://uploader/upload/INSTALLED$" "$out"; do
    tries=$((tries + 1))
    if [ $tries -gt 600 ] || ! kill -0 "$program_pid" 2>/dev/null; then
      fail "installed program did not show its window and the link"
      cat "$out" "$prefix/run.err"
      break
    fi
    sleep 0.05
  done
  if grep -q "Could not load the application library" "$prefix/run.err"; then fail "app library not loaded"; fi
  # It loaded the installed libraries, not those of the build tree.
  if [ -r "/proc/$program_pid/maps" ]; then
    grep -q "$prefix/.*libvorn_app.so" "/proc/$program_pid/maps" || fail "installed libvorn_app.so not in use"
    grep -q "$prefix/.*libvorn_engine.so" "/proc/$program_pid/maps" || fail "installed libvorn_engine.so not in use"
    grep -q "$prefix/.*libvorn_engine_core.so" "/proc/$program_pid/maps" || fail "installed libvorn_engine_core.so not in use"
  fi
else
  echo "no display: start of the installed program not checked"
fi

[ $failures -eq 0 ] && echo "install layout ok"
exit $failures
