#!/usr/bin/env bash
# Installs what is missing, builds the host build and both Windows builds, runs every test (the
# Windows ones under Wine on a private display) and ends with one summary line:
# "N passed, N failed", and ", N skipped" when this host cannot run a suite.
# The 64-bit Windows suite always runs; the 32-bit one where this host runs 32-bit programs
# (STUDYFENCE_WIN64_ONLY=1 makes it behave as a host that does not).
set -uo pipefail
cd "$(dirname "$0")"
source scripts/steps.sh
source scripts/builds.sh
source scripts/wine-env.sh

passed=0
failed=0
skipped=0

summary() {
  echo
  if [[ $skipped -gt 0 ]]; then
    echo "$passed passed, $failed failed, $skipped skipped"
  else
    echo "$passed passed, $failed failed"
  fi
  [[ $failed -eq 0 ]]
}

# A set-up step that fails ends the run: it counts as one failure, after what it reported.
setup_failed() {
  failed=$((failed + 1))
  summary
  exit 1
}

scripts/deps.sh || setup_failed
# A full disk shows up late and far from its cause (a test's list that cannot be written, a
# wineboot that fails): say so first.
mkdir -p "$BUILD_ROOT"
free_mb=$(df -Pk "$BUILD_ROOT" | awk 'NR == 2 { print int($4 / 1024) }')
if [[ -n $free_mb && $free_mb -lt 3072 ]]; then
  echo "WARNING: only $free_mb MB are free for $BUILD_ROOT; a whole run keeps about 2.5 GB there (less what"
  echo "  an earlier run left). If a step fails with \"No space left on device\", free some space (df -h) or"
  echo "  set STUDYFENCE_BUILD_DIR to a folder on a larger disk."
fi
# Whether this host runs 32-bit programs decides the order of the builds (below).
wine_env "$(build_dir win)"
if [[ $WINE_RUNS_32BIT -eq 1 ]]; then
  first_builds=(host win win64)
  later_builds=()
else
  # Only the 64-bit suite runs here: it starts as soon as its build is there, and the host and
  # 32-bit builds are made while it runs, at a lower priority, for the suite's waits are timed.
  first_builds=(win64)
  later_builds=(host win)
fi
for build in "${first_builds[@]}"; do
  { build_configure "$build" && build_targets "$build"; } || setup_failed
done

run_ctest() {  # label, build dir, ctest args...
  local label=$1 dir=$2
  shift 2
  local log="$dir/ctest${STUDYFENCE_WINE_LANE:+-$STUDYFENCE_WINE_LANE}.log"
  echo "== $label tests"
  ctest --test-dir "$dir" --output-on-failure "$@" 2>&1 | tee "$log"
  local line
  line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
  if [[ $line =~ ([0-9]+)\ tests?\ failed\ out\ of\ ([0-9]+) ]]; then
    failed=$((failed + BASH_REMATCH[1]))
    passed=$((passed + BASH_REMATCH[2] - BASH_REMATCH[1]))
  else
    echo "FAILED: the $label tests did not run to the end; the output above, kept in $log, says where they stopped"
    failed=$((failed + 1))
  fi
}

count_tests() {  # build dir, ctest selection...
  local dir=$1
  shift
  local n
  n=$(ctest --test-dir "$dir" -N "$@" 2>/dev/null | sed -n 's/^Total Tests: //p')
  echo "${n:-0}"
}

# A Wine suite: the build's own display and prefixes, then its tests. A failing Wine test runs
# once more before it counts as failed: the X server and Wine's window-manager emulation now and
# then lose a race that no assertion is about. A real fault fails twice.
run_wine_suite() {  # label, build, prefixes...
  local label=$1 dir loader=
  dir=$(build_dir "$2")
  [[ $2 == win64 ]] && loader=64
  shift 2
  wine_env "$dir" $loader
  if ! wine_display; then
    failed=$((failed + 1))
    return
  fi
  local arch
  for arch in "$@"; do
    if ! wine_prefix "$arch"; then
      failed=$((failed + 1))
      wine_stop
      return
    fi
    wine_keep_server
  done
  # The tests that need two monitors have a display and a 64-bit prefix of their own.
  if ! (export STUDYFENCE_MONITORS=2 && wine_display && wine_prefix win64 && wine_keep_server); then
    failed=$((failed + 1))
    wine_stop
    return
  fi
  [[ ${STUDYFENCE_WINE_LANE:-1} == 1 ]] || wait_for_listing "$dir"
  run_ctest "$label" "$dir" --repeat until-pass:2 "${WINE_LANE_TESTS[@]}"
  wine_stop
}

# The lanes list a build's tests into the same files as they start, and a lane that read a list
# another was still writing would leave tests out without a word. So the other lanes start their
# tests once lane 1 has started its own (its list is then written), or has ended.
wait_for_listing() {  # build dir
  local i
  for i in $(seq 1200); do
    grep -qE '^ *Start +[0-9]+:' "$1/ctest-1.log" 2>/dev/null && return 0
    [[ -f $1.suite-1.counts ]] && return 0
    sleep 0.5
  done
  echo "lane 1 listed no tests within 10 minutes: this lane lists them itself"
}

# The two Wine suites run side by side: each has its own displays, prefixes and wineservers, so
# they share nothing, and most of their time is spent waiting for windows. Each one's output is
# kept and shown whole when it ends; its counts come back through a file.
suite_pids=()
WINE_LANE_TESTS=()
start_wine_suite() {  # label, build, prefixes...
  local out
  out=$(build_dir "$2").suite${STUDYFENCE_WINE_LANE:+-$STUDYFENCE_WINE_LANE}
  echo "== $1 tests: started; their output follows when they end (also in $out.log)"
  (
    passed=0 failed=0
    trap wine_stop EXIT
    run_wine_suite "$@" >"$out.log" 2>&1
    echo "$passed $failed" >"$out.counts"
  ) &
  suite_pids+=("$!:$out")
}

finish_wine_suites() {
  local entry out counts
  for entry in "${suite_pids[@]}"; do
    wait "${entry%%:*}"
    out=${entry#*:}
    cat "$out.log"
    counts=($(cat "$out.counts" 2>/dev/null))
    if [[ ${#counts[@]} -eq 2 ]]; then
      passed=$((passed + counts[0]))
      failed=$((failed + counts[1]))
    else
      echo "FAILED: a Wine suite ended without a result; what it printed is above and in $out.log"
      failed=$((failed + 1))
    fi
  done
}

stop_everything() {
  local entry
  for entry in "${suite_pids[@]}"; do kill "${entry%%:*}" 2>/dev/null; done
  local root
  for build in win win64; do
    for root in "$(build_dir "$build")"/wine*/; do
      [[ -d $root ]] && WINE_ROOT=${root%/} wine_stop
    done
  done
  # A seed prefix whose boot was cut short.
  [[ -d ${WINE_SEEDS:-} ]] && WINE_ROOT=$WINE_SEEDS wine_stop
}
trap stop_everything EXIT

for build in win win64; do rm -f "$(build_dir "$build")".suite*.counts "$(build_dir "$build")"/ctest-*.log; done
wine_env "$(build_dir win)"
# Each suite runs in two lanes side by side, every other test in each: most of a Wine test's time
# is spent waiting for windows, and one lane a suite would take longer than the run may.
for lane in 1 2; do
  export STUDYFENCE_WINE_LANE=$lane
  WINE_LANE_TESTS=(-I "$lane,,2")
  start_wine_suite "Wine 64-bit, lane $lane of 2," win64 win64
  if [[ $WINE_RUNS_32BIT -eq 1 ]]; then
    start_wine_suite "Wine 32-bit, lane $lane of 2," win win64 win32
  fi
done
unset STUDYFENCE_WINE_LANE
WINE_LANE_TESTS=()

for build in "${later_builds[@]}"; do
  { build_configure "$build" && BUILD_NICE=1 build_targets "$build"; } || setup_failed
done

run_ctest host "$(build_dir host)" -j "$(nproc)"

finish_wine_suites

if [[ $WINE_RUNS_32BIT -ne 1 ]]; then
  # The same tests as the 64-bit suite, and the autostart ones once more in a 32-bit system.
  # Counted once that suite has ended: its tests are listed as they are discovered, when it runs.
  win64_dir=$(build_dir win64)
  n=$(($(count_tests "$win64_dir") + $(count_tests "$win64_dir" -L both_prefixes)))
  echo "== Wine 32-bit tests: skipped, $n tests: $WINE_NO_32BIT_REASON."
  echo "   The 32-bit StudyFence.exe was built ($(build_dir win)/bin) but cannot run here."
  skipped=$((skipped + n))
fi
summary
