#!/bin/sh
# Installs the Debian package into a fresh Debian 12 root (debootstrap) the
# way a user would, checks the installed program and its vorn:// handler,
# purges the package and checks that nothing of it is left. Needs root and
# the Debian mirror; takes several minutes, so it is not part of ctest.
#
# usage: scripts/check-package-install.sh [PACKAGE.deb]
#   PACKAGE.deb defaults to the one cpack made in build/default.
#   VORN_DEBIAN_MIRROR (default http://deb.debian.org/debian) and
#   VORN_KEEP_ROOT=1 (leave the root for inspection) change the run.
set -eu
cd "$(dirname "$0")/.."

deb=${1:-}
if [ -z "$deb" ]; then
  deb=$(ls build/default/vorn-uploader_*.deb 2>/dev/null | tail -n 1)
  [ -n "$deb" ] || { echo "no package: run 'cpack' in build/default first, or name the .deb" >&2; exit 2; }
fi
[ -f "$deb" ] || { echo "$deb: no such file" >&2; exit 2; }
[ "$(id -u)" = 0 ] || { echo "needs root (debootstrap, chroot)" >&2; exit 2; }
mirror=${VORN_DEBIAN_MIRROR:-http://deb.debian.org/debian}
command -v debootstrap >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -q debootstrap

name=$(dpkg-deb -f "$deb" Package)
root=$(mktemp -d /var/tmp/vorn-debian-root.XXXXXX)
chmod 755 "$root"
mounted=""
# Processes still running inside the root (started by this script there,
# e.g. a daemon the session bus activated), by id.
root_processes() {
  for p in /proc/[0-9]*; do
    if [ "$(readlink "$p/root" 2>/dev/null)" = "$root" ]; then echo "${p#/proc/}"; fi
  done
  return 0
}
cleanup() {
  for pid in $(root_processes); do kill "$pid" 2>/dev/null || true; done
  for m in $mounted; do umount -l "$root/$m" 2>/dev/null || true; done
  if [ "${VORN_KEEP_ROOT:-0}" = 1 ]; then echo "root kept in $root"; else rm -rf --one-file-system "$root"; fi
}
trap cleanup EXIT INT TERM

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"; }

echo "== debootstrap bookworm into $root ($mirror)"
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.debootstrap.log" 2>&1 ||
  { tail -n 30 "$root.debootstrap.log"; rm -f "$root.debootstrap.log"; exit 1; }
rm -f "$root.debootstrap.log"
for m in proc sys dev; do mount --bind "/$m" "$root/$m" && mounted="$m $mounted"; done
# No services start inside the root.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d" && chmod 755 "$root/usr/sbin/policy-rc.d"

# The package's dependencies and recommendations first, with a display
# server and a session bus for starting the program, so that the snapshot
# below holds everything but the package itself.
needs=$(for f in Depends Recommends; do dpkg-deb -f "$deb" "$f"; done | tr ',' '\n' | sed 's/(.*)//; s/|.*//; s/ //g' | grep -v '^$' | tr '\n' ' ')
echo "== apt-get install $needs xvfb xauth dbus"
in_root apt-get update -q >/dev/null
in_root apt-get install -y -q $needs xvfb xauth dbus >"$root/tmp/deps.log" 2>&1 || { tail -n 30 "$root/tmp/deps.log"; exit 1; }
[ -s "$root/etc/machine-id" ] || in_root dbus-uuidgen --ensure=/etc/machine-id

# What the root holds, by path; the package manager's own records, logs and
# caches change by design and are left out.
snapshot() {
  (cd "$root" && find . -xdev \( -path ./proc -o -path ./sys -o -path ./dev -o -path ./run -o -path ./tmp \
      -o -path ./var/lib/dpkg -o -path ./var/lib/apt -o -path ./var/cache -o -path ./var/log \) -prune -o -print | sort)
}
snapshot >"$root/tmp/before"

echo "== apt-get install ./$(basename "$deb")"
cp "$deb" "$root/tmp/"
in_root apt-get install -y -q "/tmp/$(basename "$deb")" >"$root/tmp/install.log" 2>&1 ||
  { tail -n 30 "$root/tmp/install.log"; fail "apt-get install"; exit 1; }

[ -x "$root/usr/bin/vorn_uploader" ] || fail "no /usr/bin/vorn_uploader"
# The program finds the engine; the app library, loaded later, finds the
# engine's HTTP library beside itself.
in_root ldd /usr/bin/vorn_uploader >"$root/tmp/ldd" 2>&1 || fail "ldd"
app=$(sed -n "s/^[[:space:]]*libvorn_engine\.so => \(.*\)\/libvorn_engine\.so (0x.*/\1/p" "$root/tmp/ldd")/libvorn_app.so
in_root ldd "$app" >>"$root/tmp/ldd" 2>&1 || fail "ldd $app"
grep -q "not found" "$root/tmp/ldd" && { cat "$root/tmp/ldd"; fail "unresolved libraries"; }
for library in libvorn_engine.so libvorn_engine_core.so libvorn_engine_net.so; do
  found=$(sed -n "s/^[[:space:]]*${library%.so}\\.so => \\(.*\\) (0x.*/\\1/p" "$root/tmp/ldd" | head -n 1)
  case "$(in_root readlink -f "${found:-none}")" in
    /usr/lib/*/"$library") ;;
    *) cat "$root/tmp/ldd"; fail "$library not found from /usr/bin" ;;
  esac
done
desktop=$(in_root dpkg -L "$name" | grep '^/usr/share/applications/.*\.desktop$' | head -n 1)
id=$(basename "${desktop:-none}")
[ -n "$desktop" ] || fail "no desktop file installed"
# The desktop-file-utils trigger registered the handler; xdg-open finds it.
grep -q "^x-scheme-handler/vorn=$id;" "$root/usr/share/applications/mimeinfo.cache" 2>/dev/null ||
  fail "mimeinfo.cache does not name $id for x-scheme-handler/vorn"
handler=$(in_root xdg-mime query default x-scheme-handler/vorn 2>/dev/null || true)
[ "$handler" = "$id" ] || fail "xdg-mime names '$handler' for x-scheme-handler/vorn"
# xdg-open would run the desktop file's command with the link.
grep -qx "Exec=vorn_uploader %u" "$root$desktop" || fail "Exec line"
if [ -f "$root/usr/share/icons/hicolor/icon-theme.cache" ]; then
  grep -aq "${id%.desktop}" "$root/usr/share/icons/hicolor/icon-theme.cache" || fail "icon cache lacks our icon"
fi

# On a display and a session bus of their own, as a user would: xdg-open
# of a link starts the installed program, which reports the link once its
# app library has it; the demo's stand-in starts and listens. The program
# runs with a home under /tmp, so what it or the keyring write there is not
# taken for a leftover of the package.
mkdir -p "$root/tmp/home"
cat >"$root/tmp/session-check.sh" <<'SESSION'
#!/bin/sh
# Each program starts in a session of its own (setsid), so that it ends
# with everything it started.
link=vorn://uploader/upload/CHROOT-CHECK
status=0
wait_for() { # file pattern
  tries=0
  until grep -q "$2" "$1" 2>/dev/null; do
    tries=$((tries + 1)); [ $tries -gt 600 ] && return 1; sleep 0.1
  done
}
setsid xdg-open "$link" >/tmp/open.out 2>/tmp/open.err &
open_pid=$!
if wait_for /tmp/open.out "^test: $link\$"; then echo "xdg-open started vorn_uploader with $link"
else echo "FAIL: xdg-open $link did not start the program with the link"; cat /tmp/open.out /tmp/open.err; status=1; fi
kill -- "-$open_pid" 2>/dev/null
if [ -x /usr/bin/vorn-standin ]; then
  setsid vorn-standin --api-port 0 --vrc-port 0 --cdn-port 0 --site-port 0 --control-port 0 >/tmp/standin.out 2>&1 &
  standin_pid=$!
  if wait_for /tmp/standin.out '"ready":true'; then echo "vorn-standin listens"
  else echo "FAIL: vorn-standin did not start"; cat /tmp/standin.out; status=1; fi
  kill -- "-$standin_pid" 2>/dev/null
fi
wait
exit $status
SESSION
in_root env HOME=/tmp/home xvfb-run -a dbus-run-session -- sh /tmp/session-check.sh >"$root/tmp/session.log" 2>&1 ||
  { cat "$root/tmp/session.log"; fail "program start in a desktop session"; }
grep -E "^(xdg-open|vorn-standin) " "$root/tmp/session.log" || true
left=$(root_processes)
if [ -n "$left" ]; then
  for pid in $left; do echo "still running in the root: $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)"; kill "$pid" 2>/dev/null || true; done
fi

echo "== apt-get purge $name"
in_root apt-get purge -y -q "$name" >"$root/tmp/purge.log" 2>&1 || { tail -n 30 "$root/tmp/purge.log"; fail "apt-get purge"; }
snapshot >"$root/tmp/after"
if ! diff "$root/tmp/before" "$root/tmp/after" >"$root/tmp/left"; then
  cat "$root/tmp/left"
  fail "the root differs after the purge"
fi
grep -q "vorn" "$root/usr/share/applications/mimeinfo.cache" 2>/dev/null && fail "mimeinfo.cache still names us"
if [ -f "$root/usr/share/icons/hicolor/icon-theme.cache" ]; then
  grep -aq "${id%.desktop}" "$root/usr/share/icons/hicolor/icon-theme.cache" && fail "icon cache still names our icon"
fi
in_root dpkg -s "$name" >/dev/null 2>&1 && fail "dpkg still knows $name"

[ $failures -eq 0 ] && echo "install, handler and purge of $(basename "$deb") ok"
exit $failures
