#!/bin/sh
# Builds the fuzz targets (fuzz/) with clang 14 in build/fuzz and runs each
# for a bounded number of inputs, starting from its seed corpus in
# fuzz/corpus/<target>/. New inputs go to build/fuzz/corpus/<target>/ (the
# seeds in the source tree stay as they are); a crash leaves its input in
# build/fuzz/findings/.
#
#   ./scripts/fuzz.sh                     # every target, 1,000,000 inputs each
#   ./scripts/fuzz.sh 100000              # fewer inputs
#   ./scripts/fuzz.sh 100000 code_records # one target
#
# The machine is shared: the build runs at low priority on one job.
set -eu
cd "$(dirname "$0")/.."

runs=${1:-1000000}
shift 2>/dev/null || true

# fuzz/ is a project of its own; its "fuzz" preset configures build/fuzz.
if [ ! -f build/fuzz/build.ninja ]; then
  (cd fuzz && nice -n 19 cmake --preset fuzz >/dev/null)
fi
nice -n 19 cmake --build build/fuzz -j1

targets=${*:-$(ls fuzz/targets | sed 's/\.cc$//')}
mkdir -p build/fuzz/findings
status=0
for target in $targets; do
  mkdir -p "build/fuzz/corpus/$target"
  printf '%s: ' "$target"
  if nice -n 19 "build/fuzz/fuzz_$target" -runs="$runs" -max_len=4096 -timeout=10 -close_fd_mask=1 \
      -artifact_prefix="build/fuzz/findings/$target-" \
      "build/fuzz/corpus/$target" "fuzz/corpus/$target" >"build/fuzz/$target.log" 2>&1; then
    grep -E '^Done [0-9]+ runs' "build/fuzz/$target.log" | tail -1
  else
    echo "FAILED (see build/fuzz/$target.log)"
    status=1
  fi
done
exit $status
