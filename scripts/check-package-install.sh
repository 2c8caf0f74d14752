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
cleanup() {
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

# The package's dependencies and recommendations first, so that the
# snapshot below holds everything but the package itself.
needs=$(for f in Depends Recommends; do dpkg-deb -f "$deb" "$f"; done | tr ',' '\n' | sed 's/(.*)//; s/|.*//; s/ //g' | grep -v '^$' | tr '\n' ' ')
echo "== apt-get install $needs"
in_root apt-get update -q >/dev/null
in_root apt-get install -y -q $needs >"$root/tmp/deps.log" 2>&1 || { tail -n 30 "$root/tmp/deps.log"; exit 1; }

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
in_root ldd /usr/bin/vorn_uploader >"$root/tmp/ldd" 2>&1 || fail "ldd"
grep -q "not found" "$root/tmp/ldd" && { cat "$root/tmp/ldd"; fail "unresolved libraries"; }
engine=$(sed -n 's/^[[:space:]]*libvorn_engine\.so => \(.*\) (0x.*/\1/p' "$root/tmp/ldd")
case "$(in_root readlink -f "${engine:-none}")" in
  /usr/lib/*/libvorn_engine.so) ;;
  *) cat "$root/tmp/ldd"; fail "libvorn_engine.so not found from /usr/bin" ;;
esac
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
[ -x "$root/usr/bin/vorn-standin" ] && echo "demo package: vorn-standin installed"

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
