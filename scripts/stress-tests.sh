#!/bin/sh
# Runs every test program whole, N times (default 20), each time in a new
# random order (GoogleTest's --gtest_shuffle with its own seed), to find
# tests that pass only in one order, leave a listener, source, window or
# process-wide state behind, or race. The lanes run side by side in one
# private session (scripts/with-session.sh); the keyring tests are left out,
# as in the sanitizer shards. GLib warnings fail their test in every program.
#
#   ./scripts/stress-tests.sh [RUNS] [PROGRAM...]
#
# VORN_STRESS_BUILD (default build/default), VORN_STRESS_LANES (default 2),
# VORN_STRESS_SEED (the first seed; default from the clock). A failing run
# prints its program, its seed and the end of its output; re-run it with
#   build/default/bin/PROGRAM --gtest_shuffle --gtest_random_seed=SEED
set -eu
cd "$(dirname "$0")/.."

runs=${1:-20}
[ $# -gt 0 ] && shift
programs=${*:-"engine_tests app_tests standin_tests runner_tests"}
build=${VORN_STRESS_BUILD:-build/default}
lanes=${VORN_STRESS_LANES:-2}
seed=${VORN_STRESS_SEED:-$(( $(date +%s) % 90000 + 1 ))}
keyring=$(sed -n 's/^set(VORN_KEYRING_TESTS "\(.*\)")$/\1/p' tests/CMakeLists.txt)
logs="$build/stress"
rm -rf "$logs"
mkdir -p "$logs"

# The work, one "program seed" line each. The runner tests use the stand-in's
# fixed ports, so they all go to the first lane, one after another.
i=0
for program in $programs; do
  [ -x "$build/bin/$program" ] || { echo "no $build/bin/$program: build it first" >&2; exit 2; }
  n=0
  while [ $n -lt "$runs" ]; do
    if [ "$program" = runner_tests ]; then lane=0; else lane=$((i % lanes)); i=$((i + 1)); fi
    echo "$program $((seed + n))" >>"$logs/lane-$lane.todo"
    n=$((n + 1))
  done
done

echo "== $runs shuffled runs of: $programs (seeds $seed to $((seed + runs - 1)), $lanes lanes)"
start=$(date +%s)
# All lanes share one session and display, as the tests do under ctest -j:
# windows of one program may take the focus from another's.
./scripts/with-session.sh sh -c '
  run_lane() {
    while read -r program seed; do
      log="$1/$program-$seed.log"
      if "$2/bin/$program" --gtest_shuffle --gtest_random_seed="$seed" --gtest_filter="-$3" >"$log" 2>&1; then
        echo "$program $seed" >>"$1/passed"
      else
        echo "$program $seed" >>"$1/failed"
        echo "FAILED: $program with seed $seed ($log):"
        grep -E "^\[  FAILED  \]|HUNG|skip NOT allowed|: Failure$|GLib (warning|critical)" "$log" | head -20
      fi
    done <"$1/lane-$4.todo"
  }
  lane=0
  while [ "$lane" -lt "$4" ]; do
    [ -f "$1/lane-$lane.todo" ] && run_lane "$1" "$2" "$3" "$lane" &
    lane=$((lane + 1))
  done
  wait' lanes "$logs" "$build" "$keyring" "$lanes"

passed=$(cat "$logs/passed" 2>/dev/null | wc -l)
failed=$(cat "$logs/failed" 2>/dev/null | wc -l)
echo "== took $(( $(date +%s) - start )) s; logs in $logs"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
