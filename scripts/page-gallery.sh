#!/bin/sh
# Pictures of every page as the user sees it, at 1280×720, 700×600 and
# 480×480, light and dark, each as its first frame draws it (NAME-first-…)
# and once settled, against the in-process stand-in services:
#
#   ./scripts/page-gallery.sh [FOLDER]      # default build/gallery
#
# Runs the disabled gallery of app_tests from build/default (build it
# first) in a display and session of its own, a desktop-like one (the
# accessibility bus running, a new HOME), where pages are drawn as a
# desktop user first sees them.
set -eu
cd "$(dirname "$0")/.."
folder=$(realpath -m "${1:-build/gallery}")
mkdir -p "$folder"
VORN_GALLERY_DIR=$folder VORN_SESSION_DESKTOP=1 exec ./scripts/with-session.sh build/default/bin/app_tests \
  --gtest_also_run_disabled_tests --gtest_filter='PageGallery.DISABLED_*'
