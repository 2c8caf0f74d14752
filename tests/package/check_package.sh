#!/bin/sh
# Builds the Debian package from a build tree with cpack and checks it:
# control fields (the version is the one the app reports), the files and
# where they land, no maintainer scripts, lintian, the private libraries
# found from /usr/bin, and, in a throw-away root, that the desktop registers
# the program for vorn:// links (with a display: that xdg-open starts it with
# the link).
# Arguments: build directory, the app's generated build settings header,
# package name, application id, private library folder (relative to /usr),
# the service's site address (the homepage), "demo" or "production", and
# "hardened" (a tree built with the distribution's hardening, as the package
# preset builds it) or "plain".
set -u
build=$1 settings=$2 name=$3 id=$4 libdir=$5 homepage=$6 flavour=$7 hardening=${8:-plain}

work=$(mktemp -d /tmp/vorn-package.XXXXXX)
cleanup() {
  [ -n "${open_pgid:-}" ] && kill -- "-$open_pgid" 2>/dev/null
  [ -n "${standin_pid:-}" ] && kill "$standin_pid" 2>/dev/null
  [ -n "${DBUS_SESSION_BUS_PID:-}" ] && kill "$DBUS_SESSION_BUS_PID" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

version=$(sed -n 's/.*kVersion = "\(.*\)";.*/\1/p' "$settings")
[ -n "$version" ] || { fail "no version in $settings"; exit 1; }
arch=$(dpkg --print-architecture)

# cpack installs the built tree into its staging folder; it starts no build.
if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  fail "cpack"
  exit 1
fi
deb="$work/${name}_${version}_${arch}.deb"
[ -f "$deb" ] || { ls "$work"; fail "no $(basename "$deb")"; exit 1; }

# Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
expect_field() {
  actual=$(field "$1")
  [ "$actual" = "$2" ] || fail "$1 is '$actual', expected '$2'"
}
expect_field Package "$name"
expect_field Version "$version"
expect_field Architecture "$arch"
expect_field Section net
expect_field Priority optional
expect_field Homepage "$homepage"
field Maintainer | grep -Eq '^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$' || fail "Maintainer '$(field Maintainer)' is not 'Name <address>'"
field Description | head -n 1 | grep -q "publish avatars to VRChat" || fail "Description synopsis"
[ "$(field Description | wc -l)" -gt 3 ] || fail "Description has no long text"

# Dependencies: computed ones (one per library we link), the TLS module of
# GIO, never our own private libraries; the secret store is recommended.
depends=$(field Depends | tr ',' '\n' | sed 's/^ *//; s/ *(.*//')
for package in glib-networking libgtkmm-3.0-1v5 libgtk-3-0 libsoup-3.0-0 libsecret-1-0 libglib2.0-0 libstdc++6 libc6; do
  echo "$depends" | grep -qx "$package" || fail "Depends lacks $package: $(field Depends)"
done
echo "$depends" | grep -qi vorn && fail "Depends names a library of ours: $(field Depends)"
field Recommends | tr ',' '\n' | sed 's/^ *//; s/ *(.*//' | grep -qx gnome-keyring || fail "Recommends lacks gnome-keyring"

# Nothing runs at install or removal: removing the package removes every
# file it brought; desktop database and icon cache follow by dpkg triggers.
dpkg-deb -I "$deb" >"$work/info"
for script in preinst postinst prerm postrm config triggers; do
  grep -Eq "^ +[0-9]+ bytes, +[0-9]+ lines +\*? *$script( |$)" "$work/info" && fail "maintainer script $script"
done

# Files: every one under /usr, owned by root, at its place.
dpkg-deb -c "$deb" >"$work/contents"
awk '{ print $6 }' "$work/contents" | grep -v '^\./usr/' | grep -v '^\./$' | sed 's/^/outside \/usr: /' >"$work/outside"
[ -s "$work/outside" ] && { cat "$work/outside"; fail "files outside /usr"; }
awk '$2 != "root/root" { print }' "$work/contents" | grep -q . && fail "files not owned by root"
has() { grep -q " \./$2\$" "$work/contents" && grep " \./$2\$" "$work/contents" | grep -q "^$1" || fail "missing $2 ($1)"; }
lacks() { grep -q " \./$1\$" "$work/contents" && fail "unexpected $1"; }
has -rwxr-xr-x usr/bin/vorn_uploader
has -rw-r--r-- "usr/$libdir/libvorn_app.so"
has -rw-r--r-- "usr/$libdir/libvorn_engine.so"
has -rw-r--r-- "usr/$libdir/libvorn_engine_core.so"
has -rw-r--r-- "usr/$libdir/libvorn_engine_net.so"
grep "libvorn_.*\.so" "$work/contents" | grep -v " \./usr/$libdir/" | grep -q . && fail "libraries outside usr/$libdir"
has -rw-r--r-- "usr/share/applications/$id.desktop"
has -rw-r--r-- "usr/share/metainfo/$id.metainfo.xml"
has -rw-r--r-- "usr/share/icons/hicolor/scalable/apps/$id.svg"
sizes="16 22 24 32 48 64 128 256 512"
for size in $sizes; do has -rw-r--r-- "usr/share/icons/hicolor/${size}x${size}/apps/$id.png"; done
has -rw-r--r-- usr/share/man/man1/vorn_uploader.1.gz
has -rw-r--r-- "usr/share/doc/$name/copyright"
has -rw-r--r-- "usr/share/doc/$name/changelog.gz"
for weight in 400 500 600 700; do has -rw-r--r-- "usr/share/$name/fonts/montserrat-latin-$weight-normal.ttf"; done
if [ "$flavour" = demo ]; then
  has -rwxr-xr-x usr/bin/vorn-standin
  has -rwxr-xr-x "usr/$libdir/vorn-standin"
  has -rw-r--r-- "usr/share/$name/standin/demo.json"
  has -rw-r--r-- usr/share/man/man1/vorn-standin.1.gz
else
  lacks usr/bin/vorn-standin
  lacks "usr/$libdir/vorn-standin"
  lacks "usr/share/$name/standin/demo.json"
fi

# The extracted package: each PNG icon has its size, the changelog names
# this version, the program finds our libraries from /usr/bin.
root="$work/root"
mkdir -p "$root" && dpkg-deb -x "$deb" "$root"
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'; }
for size in $sizes; do
  png="$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
  [ -f "$png" ] && [ "$(png_size "$png")" != "${size}x${size}" ] && fail "$png is $(png_size "$png")"
done
zcat "$root/usr/share/doc/$name/changelog.gz" | head -n 1 | grep -q "^$name ($version) " || fail "changelog's first entry is not $version"
LD_LIBRARY_PATH= ldd "$root/usr/bin/vorn_uploader" >"$work/ldd" 2>&1
grep -q "not found" "$work/ldd" && { cat "$work/ldd"; fail "unresolved libraries"; }
for library in libvorn_engine.so libvorn_engine_core.so; do
  found=$(sed -n "s/^[[:space:]]*${library%.so}\\.so => \\(.*\\) (0x.*/\\1/p" "$work/ldd")
  [ -n "$found" ] && [ "$(readlink -f "$found")" = "$(readlink -f "$root/usr/$libdir/$library")" ] ||
    { cat "$work/ldd"; fail "$library not taken from usr/$libdir"; }
done
# The GTK library finds the core beside itself, without the program's help.
LD_LIBRARY_PATH= ldd "$root/usr/$libdir/libvorn_engine.so" >"$work/ldd-engine" 2>&1
grep -q "not found" "$work/ldd-engine" && { cat "$work/ldd-engine"; fail "libvorn_engine.so: unresolved libraries"; }
# The app library, loaded later, resolves all it needs; libsoup is not among
# it: the engine's HTTP library is opened with the first request.
LD_LIBRARY_PATH= ldd "$root/usr/$libdir/libvorn_app.so" >"$work/ldd-app" 2>&1
grep -q "not found" "$work/ldd-app" && { cat "$work/ldd-app"; fail "unresolved libraries of libvorn_app.so"; }
grep -Eq "libsoup|libvorn_engine_net" "$work/ldd-app" && { cat "$work/ldd-app"; fail "libvorn_app.so loads libsoup"; }
# The HTTP library finds the core beside itself.
LD_LIBRARY_PATH= ldd "$root/usr/$libdir/libvorn_engine_net.so" >"$work/ldd-net" 2>&1
grep -q "not found" "$work/ldd-net" && { cat "$work/ldd-net"; fail "unresolved libraries of libvorn_engine_net.so"; }
core=$(sed -n 's/^[[:space:]]*libvorn_engine_core\.so => \(.*\) (0x.*/\1/p' "$work/ldd-net")
[ -n "$core" ] && [ "$(readlink -f "$core")" = "$(readlink -f "$root/usr/$libdir/libvorn_engine_core.so")" ] ||
  { cat "$work/ldd-net"; fail "libvorn_engine_net.so does not take the core from usr/$libdir"; }
desktop-file-validate "$root/usr/share/applications/$id.desktop" || fail "desktop-file-validate"

# The demo's `vorn-standin` command starts the stand-in beside our libraries
# with the installed demo seed, and it listens.
if [ "$flavour" = demo ]; then
  "$root/usr/bin/vorn-standin" --api-port 0 --vrc-port 0 --cdn-port 0 --site-port 0 --control-port 0 \
    >"$work/standin.out" 2>"$work/standin.err" &
  standin_pid=$!
  tries=0
  until grep -q '"ready":true' "$work/standin.out"; do
    tries=$((tries + 1))
    if [ $tries -gt 600 ] || ! kill -0 "$standin_pid" 2>/dev/null; then
      cat "$work/standin.out" "$work/standin.err"
      fail "installed vorn-standin did not start"
      break
    fi
    sleep 0.05
  done
  tr '\0' ' ' <"/proc/$standin_pid/cmdline" >"$work/standin.cmdline" 2>/dev/null
  grep -q "^$root/usr/$libdir/vorn-standin --seed $root/usr/share/$name/standin/demo.json " "$work/standin.cmdline" ||
    fail "vorn-standin runs '$(cat "$work/standin.cmdline")', not the installed program with the installed seed"
  kill "$standin_pid" 2>/dev/null
  wait "$standin_pid" 2>/dev/null
fi

# lintian: no errors and no warnings (informational notes are printed).
lintian --info --fail-on error,warning "$deb" >"$work/lintian" 2>&1 || { cat "$work/lintian"; fail "lintian"; }
grep -v "running with root privileges" "$work/lintian"
# A hardened tree: not even an informational note of lintian's (fortified
# calls, full RELRO with bind-now, PIE), and the marks read directly.
if [ "$hardening" = hardened ]; then
  grep -q "hardening-" "$work/lintian" && fail "lintian's hardening notes: $(grep "hardening-" "$work/lintian" | tr '\n' ' ')"
  for binary in "$root/usr/bin/vorn_uploader" "$root/usr/$libdir/libvorn_app.so" "$root/usr/$libdir/libvorn_engine.so" \
                "$root/usr/$libdir/libvorn_engine_core.so" "$root/usr/$libdir/libvorn_engine_net.so"; do
    readelf -d "$binary" | grep -Eq "BIND_NOW|FLAGS.*NOW" || fail "$(basename "$binary") is not bound at start (bind-now)"
    readelf -lW "$binary" | grep -q GNU_RELRO || fail "$(basename "$binary") has no RELRO segment"
    readelf -sW --dyn-syms "$binary" | grep -q "__stack_chk_fail" || fail "$(basename "$binary") has no stack protector"
  done
  readelf -hW "$root/usr/bin/vorn_uploader" | grep -q "DYN" || fail "vorn_uploader is not position-independent"
fi

# The vorn:// handler, as a desktop sees it with only this package installed
# (and nothing at all without it: the check does not see the host's
# handlers). The desktop database is what the dpkg trigger of
# desktop-file-utils builds on a real install.
home="$work/home"
mkdir -p "$home/data" "$home/config" "$work/empty"
xdg_env() {
  data_dirs=$1
  shift
  env -i PATH="$root/usr/bin:/usr/bin:/bin" HOME="$home" XDG_DATA_HOME="$home/data" \
      XDG_CONFIG_HOME="$home/config" XDG_CONFIG_DIRS="$home/config" XDG_DATA_DIRS="$data_dirs" \
      ${DISPLAY:+DISPLAY="$DISPLAY"} ${DBUS_SESSION_BUS_ADDRESS:+DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS"} "$@"
}
without=$(xdg_env "$work/empty" xdg-mime query default x-scheme-handler/vorn 2>/dev/null)
[ -z "$without" ] || fail "handler '$without' found without the package: the check is not isolated"
update-desktop-database "$root/usr/share/applications" || fail "update-desktop-database"
grep -qx "x-scheme-handler/vorn=$id.desktop;" "$root/usr/share/applications/mimeinfo.cache" ||
  fail "desktop database lacks x-scheme-handler/vorn=$id.desktop"
handler=$(xdg_env "$root/usr/share" xdg-mime query default x-scheme-handler/vorn)
[ "$handler" = "$id.desktop" ] || fail "x-scheme-handler/vorn is handled by '$handler', expected $id.desktop"

# With a display: xdg-open hands the link to the extracted program, which
# reports it once its app library has it. The system's data folders come
# after the package's for what the toolkit needs (settings schemas, themes).
if [ -n "${DISPLAY:-}" ] && command -v dbus-launch >/dev/null && command -v setsid >/dev/null; then
  eval "$(dbus-launch --sh-syntax)"
  link="vorn://uploader/upload/PACKAGE-CHECK"
  setsid sh -c 'echo $$ >"$1"; shift; exec "$@"' sh "$work/open.pgid" \
    env -i PATH="$root/usr/bin:/usr/bin:/bin" HOME="$home" XDG_DATA_HOME="$home/data" \
        XDG_CONFIG_HOME="$home/config" XDG_CONFIG_DIRS="$home/config" XDG_DATA_DIRS="$root/usr/share:/usr/share" \
        DISPLAY="$DISPLAY" DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" \
        xdg-open "$link" >"$work/open.out" 2>"$work/open.err" &
  tries=0
  until grep -q "^test: $link\$" "$work/open.out" 2>/dev/null; do
    [ -z "${open_pgid:-}" ] && [ -s "$work/open.pgid" ] && open_pgid=$(cat "$work/open.pgid")
    tries=$((tries + 1))
    if [ $tries -gt 600 ]; then
      fail "xdg-open $link did not start the program with the link"
      cat "$work/open.out" "$work/open.err"
      break
    fi
    sleep 0.05
  done
  [ -z "${open_pgid:-}" ] && [ -s "$work/open.pgid" ] && open_pgid=$(cat "$work/open.pgid")
  grep -q "Could not load the application library" "$work/open.err" && fail "app library not loaded"
else
  echo "no display: xdg-open of a link not checked"
fi

[ $failures -eq 0 ] && echo "package $(basename "$deb") ok"
exit $failures
