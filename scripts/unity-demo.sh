#!/bin/sh
# unity-demo.sh BUILD_DIR: lays out a demo home whose Unity Hub editors
# folder holds one editor version, with our editor stand-in installed as its
# "Editor/Unity", and prints the home's path. The run command starts the app
# with HOME set to it, so "Prepare SDK" on the avatars page finds the version
# and starts the stand-in, which records each launch (arguments, working
# directory, and what the key hand-off gave it) in the version folder's
# launches.jsonl.
set -eu
build=$1
home="$PWD/$build/demo-home"
version="$home/Unity/Hub/Editor/2022.3.22f1"
mkdir -p "$version/Editor"
# A copy, not a link: the stand-in finds its record beside its own path.
install -m 0755 "$build/bin/vorn-unity-editor" "$version/Editor/Unity"
echo "$home"
