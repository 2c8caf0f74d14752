#!/bin/sh
# Checks that the C++ files a commit touches are formatted as .clang-format
# says. Without an argument it checks the last commit's files (all files
# when the checkout holds no parent, as in a shallow clone); with one it
# checks the files changed in that revision range ("main..HEAD").
#
#   ./scripts/check-format.sh              # what HEAD changed
#   ./scripts/check-format.sh main..HEAD   # what a branch changed
#   clang-format -i FILE...                # to fix what it names
set -eu
cd "$(dirname "$0")/.."

if [ $# -gt 0 ]; then
  files=$(git diff --name-only --diff-filter=d "$1")
elif git rev-parse -q --verify HEAD~1 >/dev/null; then
  files=$(git diff --name-only --diff-filter=d HEAD~1 HEAD)
else
  files=$(git ls-files)
fi

checked=0
failed=0
for file in $files; do
  case "$file" in
    *.cc | *.h) ;;
    *) continue ;;
  esac
  case "$file" in third_party/*) continue ;; esac
  checked=$((checked + 1))
  if ! clang-format --dry-run --Werror "$file" >/dev/null 2>&1; then
    echo "not formatted: $file (clang-format -i $file)"
    failed=$((failed + 1))
  fi
done
echo "format: $checked C++ files checked, $failed not formatted"
[ "$failed" = 0 ]
