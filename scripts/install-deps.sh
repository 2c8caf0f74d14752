#!/bin/sh
# Installs every Debian package the build, the app, the tests and the
# benchmarks need, then the npm assets (fonts and the colour oracle).
set -eu
cd "$(dirname "$0")/.."

if [ "$(id -u)" = 0 ]; then SUDO=; else SUDO=sudo; fi
export DEBIAN_FRONTEND=noninteractive

PACKAGES="
  build-essential g++ cmake ninja-build pkg-config git python3
  libgtkmm-3.0-dev libglib2.0-dev-bin libsoup-3.0-dev glib-networking libsecret-1-dev
  nlohmann-json3-dev libgtest-dev libgmock-dev googletest
  libwebp-dev webp-pixbuf-loader
  xvfb xauth dbus dbus-x11 at-spi2-core libatspi2.0-dev gnome-keyring libsecret-tools
  x11-utils xdotool imagemagick fontconfig
  desktop-file-utils appstream
  clang-14 libclang-rt-14-dev
  dpkg-dev lintian fakeroot librsvg2-bin xdg-utils
  flatpak-builder
  ccache clang-format
"

missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
command -v npm >/dev/null 2>&1 || missing="$missing nodejs npm"
if [ -n "$missing" ]; then
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends $missing
fi

# npm assets: the Montserrat font files and, for tests only, the colour oracle.
if [ ! -d third_party/npm/node_modules/@fontsource/montserrat ] ||
   [ ! -d third_party/npm/node_modules/@material/material-color-utilities ]; then
  (cd third_party/npm && npm ci --no-audit --no-fund --loglevel=error)
fi
