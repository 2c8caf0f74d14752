#!/usr/bin/env python3
"""Checks that the code names the README and HACKING.md quote exist in the tree.

A README that names a function, class, file or setting that was renamed or
never existed sends a newcomer looking for nothing. Every `quoted` name that
looks like one of ours is looked up:
  - a path under one of the tree's folders must exist;
  - a C++ name (Class::member, engine::function, a call such as redraw())
    must appear, each part of it, as a word in the tree's other files;
  - a build setting (VORN_...), a target or another identifier with an
    underscore or inner capitals must appear as a word in the tree;
  - the start of a file name (frosted_) must begin some file's name.
Texts that are not names (commands, addresses, JSON, accounts) are left
alone. Usage: readme_names.py SOURCE_DIR
"""
import re
import subprocess
import sys
from pathlib import Path

DOCUMENTS = ("README.md", "HACKING.md")
FOLDERS = ("app/", "engine/", "runner/", "standin/", "tests/", "bench/", "scripts/", "cmake/", "packaging/", "fuzz/")
# Names of other projects that the README quotes beside ours.
FOREIGN = {"MinSizeRel", "RelWithDebInfo", "Release", "GetHostPaths"}
IDENTIFIER = r"[A-Za-z_~][A-Za-z0-9_]*"


def tracked_files(root):
    """The checkout's files; outside a git checkout, every file but the builds'."""
    listed = subprocess.run(["git", "-C", str(root), "ls-files"], capture_output=True, text=True)
    if listed.returncode == 0:
        return listed.stdout.splitlines()
    return [str(path.relative_to(root)) for path in root.rglob("*")
            if path.is_file() and path.relative_to(root).parts[0] not in ("build", "third_party", ".git")]


class Tree:
    """The words of the tree's files but the README, the files' names, and
    for each class or struct the words of the files that define it."""

    def __init__(self, root):
        self.words = set()
        self.file_names = set()
        self.class_words = {}
        for name in tracked_files(root):
            self.file_names.add(Path(name).name)
            if name in DOCUMENTS or name.startswith("third_party/"):
                continue
            try:
                text = (root / name).read_text(errors="ignore")
            except (IsADirectoryError, FileNotFoundError):
                continue
            words = set(re.findall(r"[A-Za-z_][A-Za-z0-9_]*", text))
            self.words |= words
            for defined in re.findall(r"\b(?:class|struct)\s+([A-Za-z_]\w*)\b(?!\s*;)", text):
                self.class_words.setdefault(defined, set()).update(words)


def missing_parts(quoted, root, tree):
    """What of `quoted` is not in the tree; None when it is not a name."""
    text = quoted.strip()
    first = text.split()[0] if text.split() else ""
    if first.startswith("./"):
        first = first[2:]
    if first.startswith(FOLDERS) or first in DOCUMENTS:
        if re.search(r"[<{*]|\.\.\.", first):
            first = re.split(r"[<{*]|\.\.\.", first)[0]
            first = first[: first.rfind("/") + 1]
        return [] if (root / first).exists() else [first]
    if re.fullmatch(r"[a-z][a-z0-9_]*_", text):  # the start of files' names, as frosted_ for frosted_widget.h
        return [] if any(name.startswith(text) for name in tree.file_names) else [text + "…"]
    if text.startswith(("co_await ", "-D")):
        text = re.sub(r"^(co_await |-D)", "", text)
    chain = re.fullmatch(rf"({IDENTIFIER}(?:::{IDENTIFIER})*)(?:<[A-Z]>)?(?:\((?:\w+)?\))?(?:=\S*)?", text)
    if chain is None:
        return None
    parts = chain.group(1).split("::")
    single = len(parts) == 1 and "(" not in text
    if single:
        name = parts[0]
        ours = "_" in name.strip("_") or re.search(r"[a-z][A-Z]", name) or name.startswith("VORN_")
        if not ours or name in FOREIGN or name.upper() == name and not name.startswith("VORN_"):
            return None
    parts = [part for part in parts if part not in ("vorn", "engine", "test", "standin")]
    missing = [part for part in parts if part.lstrip("~") not in tree.words]
    # A member must be in the files that define its class, not just anywhere.
    for owner, member in zip(parts, parts[1:]):
        if owner in tree.class_words and member.lstrip("~") not in tree.class_words[owner]:
            missing.append(f"{owner}::{member}")
    return missing


def main():
    root = Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    tree = Tree(root)
    failures = []
    checked = 0
    for document in DOCUMENTS:
        text = (root / document).read_text()
        for quoted in sorted(set(re.findall(r"`([^`\n]+)`", text))):
            missing = missing_parts(quoted, root, tree)
            if missing is None:
                continue
            checked += 1
            if missing:
                failures.append(f"{document}: `{quoted}`: no {', '.join(missing)} in the tree")
    for failure in failures:
        print(failure)
    print(f"{checked} names checked, {len(failures)} not found")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
