#!/usr/bin/env python3
"""Checks that the engine's core libraries are compiled without GTK.

The core and its HTTP client (cmake/EngineLayers.cmake) link GLib, libsoup
and libsecret and nothing of GTK, so a GTK header included there does not compile. That holds
only while no GTK include folder reaches its compile lines (through a
library linked to it, or a folder added by hand). Reads the build's
compile_commands.json: no line that compiles for vorn_engine_core or
vorn_engine_net may name
an include folder of GTK, GDK, GdkPixbuf, ATK, AT-SPI, Pango, cairo,
HarfBuzz or their C++ bindings. The same lines of vorn_engine, which does
use GTK, must name some, or the check could not see them.
Usage: engine_core_compile_lines.py BUILD_DIR
"""
import json
import re
import shlex
import sys
from pathlib import Path

TOOLKIT_FOLDER = re.compile(r"(gtk|gdk|atk|at-spi|pango|cairo|harfbuzz)[a-z0-9.-]*")
INCLUDE_FLAGS = ("-I", "-isystem", "-iquote", "-idirafter")


def include_folders(arguments):
    """The include folders a compile line names, in order."""
    folders = []
    following = False
    for argument in arguments:
        if following:
            folders.append(argument)
            following = False
        elif argument in INCLUDE_FLAGS:
            following = True
        else:
            flag = next((flag for flag in INCLUDE_FLAGS if argument.startswith(flag)), None)
            if flag:
                folders.append(argument[len(flag):])
    return folders


def toolkit_folders(arguments):
    return [folder for folder in include_folders(arguments)
            if any(TOOLKIT_FOLDER.fullmatch(part) for part in Path(folder).parts)]


def lines_of(entries, target):
    marker = f"/{target}.dir/"
    for entry in entries:
        arguments = entry.get("arguments") or shlex.split(entry["command"])
        if marker in entry.get("output", "") or any(marker in argument for argument in arguments):
            yield entry["file"], arguments


def main(build_dir):
    entries = json.loads((Path(build_dir) / "compile_commands.json").read_text())
    failures = []
    core = []
    for target in ("vorn_engine_core", "vorn_engine_net"):
        lines = list(lines_of(entries, target))
        if not lines:
            failures.append(f"no compile line of {target} in compile_commands.json")
        core += lines
    for source, arguments in core:
        found = toolkit_folders(arguments)
        if found:
            failures.append(f"{source}: {' '.join(found)}")
    if not any(toolkit_folders(arguments) for _, arguments in lines_of(entries, "vorn_engine")):
        failures.append("no GTK include folder seen on vorn_engine's lines either: the check sees nothing")
    if failures:
        print("The engine's core is compiled with GTK's include folders:\n  " + "\n  ".join(failures))
        return 1
    print(f"{len(core)} compile lines of vorn_engine_core and vorn_engine_net, none with a GTK include folder")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
