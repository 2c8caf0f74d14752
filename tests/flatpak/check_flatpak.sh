#!/bin/sh
# Checks the Flatpak build recipe without building it (the GNOME runtime
# cannot be fetched here): flatpak-builder reads it without a complaint, its
# modules are pinned, it builds the app with the package preset's settings,
# it grants only what the app needs, and the desktop file and AppStream
# metainfo it installs (the CMake install of this build tree, as in the
# recipe's build) pass desktop-file-validate and appstreamcli, with every
# screenshot they name kept in packaging/screenshots.
# Arguments: source directory, build directory, application id, data
# directory relative to the prefix.
set -u
source_dir=$1 build=$2 id=$3 datadir=$4
manifest="$source_dir/packaging/flatpak/$id.yml"

work=$(mktemp -d /tmp/vorn-flatpak.XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

[ -f "$manifest" ] || { fail "no recipe $manifest"; exit 1; }
# flatpak-builder only warns of properties it does not know: any word on
# standard error is a fault of the recipe.
# It keeps a .flatpak-builder folder where it runs: in the temporary one.
if ! (cd "$work" && flatpak-builder --show-manifest "$manifest") >"$work/manifest.json" 2>"$work/errors"; then
  cat "$work/errors"; fail "flatpak-builder cannot read the recipe"; exit 1
fi
if [ -s "$work/errors" ]; then cat "$work/errors"; fail "flatpak-builder complains about the recipe"; fi

python3 - "$work/manifest.json" "$source_dir/CMakePresets.json" "$id" <<'PY' || failures=$((failures + 1))
import json, re, sys

manifest = json.load(open(sys.argv[1]))
presets = json.load(open(sys.argv[2]))
app_id = sys.argv[3]
faults = []

def expect(condition, what):
    if not condition:
        faults.append(what)

expect(manifest.get("id", manifest.get("app-id")) == app_id, "app id is not " + app_id)
expect(manifest.get("command") == "vorn_uploader", "command is not vorn_uploader")
expect(manifest.get("runtime") == "org.gnome.Platform" and manifest.get("sdk") == "org.gnome.Sdk",
       "not the GNOME runtime and SDK")

# What the app needs, and nothing broader.
args = manifest.get("finish-args", [])
needed = ["--share=network", "--share=ipc", "--socket=wayland", "--socket=fallback-x11",
          "--talk-name=org.freedesktop.secrets", "--talk-name=org.freedesktop.Flatpak",
          "--filesystem=~/Unity/Hub/Editor:ro"]
for arg in needed:
    expect(arg in args, "finish-args lack " + arg)
for arg in args:
    expect(arg in needed, "finish-args grant more than needed: " + arg)

# The C++ modules the runtime lacks, each from an upstream release pinned
# by its checksum; the app last, from this checkout.
modules = manifest.get("modules", [])
names = [m.get("name") for m in modules]
expect(names == ["libsigc++-2.0", "glibmm-2.4", "cairomm-1.0", "pangomm-1.4", "atkmm-1.6", "gtkmm-3.0",
                 "nlohmann-json", "vorn-uploader"], "modules: %s" % names)
for module in modules:
    for source in module.get("sources", []):
        if source.get("type") in ("archive", "file"):
            expect(source.get("url", "").startswith("https://"), "%s: not an https URL" % module["name"])
            pinned = re.fullmatch(r"[0-9a-f]{64}", source.get("sha256", "")) or \
                re.fullmatch(r"[0-9a-f]{128}", source.get("sha512", ""))
            expect(pinned, "%s: %s is not pinned by a checksum" % (module["name"], source.get("url")))
        else:
            expect(module["name"] == "vorn-uploader" and source.get("type") == "dir" and source.get("path") == "../..",
                   "%s: an unpinned %s source" % (module["name"], source.get("type")))

# The app builds as the package preset says.
app = modules[-1] if modules else {}
expect(app.get("buildsystem") == "cmake-ninja", "the app does not build with CMake and Ninja")
options = app.get("config-opts", [])
package = next(p for p in presets["configurePresets"] if p["name"] == "package")
for name, value in package["cacheVariables"].items():
    expect("-D%s=%s" % (name, value) in options, "the app lacks the package setting %s=%s" % (name, value))
expect("-DVORN_BUILD_TESTS=OFF" in options, "the app builds its tests")
expect("-DVORN_APPLICATION_ID=" + app_id in options, "the app's id is not set to " + app_id)

for fault in faults:
    print("FAIL:", fault)
sys.exit(1 if faults else 0)
PY

# The files the recipe installs: the CMake install of the build, as the
# recipe's build runs it with its own prefix.
if cmake --install "$build" --prefix "$work/app" >"$work/install.log" 2>&1; then
  desktop="$work/app/$datadir/applications/$id.desktop"
  metainfo="$work/app/$datadir/metainfo/$id.metainfo.xml"
  desktop-file-validate "$desktop" || fail "desktop-file-validate"
  appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
  shots=$(sed -n 's|.*<image[^>]*>.*/\([^/<]*\)</image>.*|\1|p' "$metainfo")
  [ -n "$shots" ] || fail "the metainfo names no screenshot"
  for shot in $shots; do
    file="$source_dir/packaging/screenshots/$shot"
    if [ ! -f "$file" ]; then fail "screenshot $shot is not in packaging/screenshots"; continue; fi
    # A PNG whose header gives the size the metainfo states.
    size=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]) if d[:8]==b"\x89PNG\r\n\x1a\n" else "not-png")' "$file")
    grep -q "width=\"${size%x*}\" height=\"${size#*x}\">[^<]*/$shot<" "$metainfo" || fail "$shot is $size, not the size named"
  done
else
  cat "$work/install.log"; fail "cmake --install"
fi

[ $failures -eq 0 ] && echo "flatpak recipe ok"
exit $failures
