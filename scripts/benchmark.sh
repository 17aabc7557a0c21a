#!/usr/bin/env bash
# The guard's cost under Wine against real windows, for each Windows build this host runs: the
# 32-bit StudyFence.exe where it runs 32-bit programs, then the 64-bit StudyFence-x64.exe
# (BENCH_BUILDS="win64" or "win" measures one), each with its own programs:
# - one unlock check (median and slowest) and the keyboard hook's answer per key (median and 99th
#   percentile, with the UI thread idle and busy in unlock checks);
# - one enforcement tick (median and 99th percentile; with the parent's record off, on, and on with
#   an event at every tick), on one monitor and on two;
# - the CPU use of the guard over BENCH_SECONDS (60) of normal running beside a bare program that
#   only runs a 200 ms timer making the same window-manager calls, on one monitor and on two;
# - how long Task Manager, and another program's window, stays in front before it is put away, over
#   trials across the tick, with the window events Windows sends and by the tick alone;
# - how long a killed guard leaves the meeting window unpinned before the service's next guard
#   pins it again;
# - Wine server requests per timer tick of the guard's main thread and of the bare timer's, over
#   BENCH_TRACE_SECONDS (10), traced after the timed runs (the tracing server slows what it traces).
# Then each build's goals, each with its figure and "met" or "MISSED", beside the window-manager
# calls per tick (tick_bench's, and host_tick_budget_test's from the host build), and one summary
# line. It exits non-zero when a goal is missed, a figure cannot be read or a step fails.
# Wine reports no CPU time for other processes, so the CPU figures come from the Linux side
# (/proc/PID/task/*/schedstat, in nanoseconds).
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
seconds=${BENCH_SECONDS:-60}
ticks=${BENCH_TICKS:-10000}
trace_seconds=${BENCH_TRACE_SECONDS:-10}

source scripts/steps.sh
source scripts/builds.sh
source scripts/wine-env.sh
source scripts/server-trace.sh

# The goals, the same for every build: what, the highest figure that meets it, its unit.
goal_keys=(cpu1 cpu2 tick1_off tick1_on tick2_off tick2_on events_taskmgr events_other)
declare -A goal_what=(
  [cpu1]="CPU ratio to the bare timer, one monitor"
  [cpu2]="CPU ratio to the bare timer, two monitors"
  [tick1_off]="EnforceTick median, one monitor, record off"
  [tick1_on]="EnforceTick median, one monitor, record on"
  [tick2_off]="EnforceTick median, two monitors, record off"
  [tick2_on]="EnforceTick median, two monitors, record on"
  [events_taskmgr]="Task Manager in front, with events, p95"
  [events_other]="another program in front, with events, p95"
)
declare -A goal_limit=([cpu1]=1.3 [cpu2]=1.3 [tick1_off]=0.5 [tick1_on]=0.5 [tick2_off]=0.7
  [tick2_on]=0.7 [events_taskmgr]=30 [events_other]=30)
declare -A goal_unit=([cpu1]="" [cpu2]="" [tick1_off]=" ms" [tick1_on]=" ms" [tick2_off]=" ms"
  [tick2_on]=" ms" [events_taskmgr]=" ms" [events_other]=" ms")

declare -A figure  # [build:key]: a goal's figure, once read
declare -A notes   # [build]: the lines shown beside its goals
failed_steps=()
wine_roots=()

stop_all() {
  server_trace_stop
  local r
  for r in "${wine_roots[@]}"; do WINE_ROOT=$r wine_stop; done
}
trap stop_all EXIT

note() {  # the current build's line beside its goals
  notes[$build]+="  $1"$'\n'
}

# A benchmark program run to its end, its output kept in LOG and shown; a failure is reported as
# every script's step is, and counted.
bench_step() {  # what, log, command...
  local what=$1 log=$2
  shift 2
  timeout -k 10 900 "$@" >"$log" 2>&1
  local status=$?
  cat "$log"
  [[ $status -eq 0 ]] && return 0
  step_failed "$what ($(build_title "$build"))" \
    "the program's output is above and in $log; run scripts/benchmark.sh again, and if it fails again mend the program or the test bed" \
    "$status" "$log" "$*"
  failed_steps+=("$what ($(build_title "$build"))")
  return "$status"
}

# A goal's figure from the first line of LOG that sed's EXPRESSION prints.
read_figure() {  # key, log, expression, line looked for
  local value
  value=$(sed -nE "$3" "$2" | head -n 1)
  if [[ -n $value ]]; then
    figure[$build:$1]=$value
    return
  fi
  {
    echo
    echo "FAILED: reading \"${goal_what[$1]}\" ($(build_title "$build"))"
    echo "  no line like \"$4\" in $2"
    echo "  what to do:  if the program's output changed, mend the pattern in scripts/benchmark.sh"
  } >&2
}

monitors_name() {  # 1 or 2
  if [[ $1 == 2 ]]; then echo "two monitors"; else echo "one monitor"; fi
}

tick_figures() {  # monitors, log
  local n=$1 log=$2 what line
  for what in off on; do
    read_figure "tick${n}_$what" "$log" \
      "s/^$n monitor\(s\), record $what: EnforceTick over [0-9]+ ticks: median ([0-9.]+) ms.*/\1/p" \
      "$n monitor(s), record $what: EnforceTick over N ticks: median N ms"
  done
  while IFS= read -r line; do
    note "$line (tick_bench, $(monitors_name "$n"))"
  done < <(grep -F 'window-manager calls per tick' "$log")
}

fore_figure() {  # key, log, name as printed
  read_figure "$1" "$2" "s/^$3 +in front until minimised, .*, with events: .* p95 ([0-9.]+) ms.*/\1/p" \
    "$3 in front until minimised, N trials across the tick, with events: median N ms, p95 N ms"
}

# The one- or two-monitor test bed: its display and prefix, a server kept up and a stored password
# (normal running, not the first-run setup dialog).
test_bed() {  # monitors
  if [[ $1 == 2 ]]; then export STUDYFENCE_MONITORS=2; else unset STUDYFENCE_MONITORS; fi
  local what="the $1-monitor test bed ($(build_title "$build"))"
  if wine_display && wine_prefix win64 && wine_keep_server &&
    step_run "storing a password in $WINEPREFIX" "delete $WINE_ROOT and run again" \
      "$WINE_ROOT/password.log" \
      wine reg add 'HKLM\SOFTWARE\StudyFence' /v password /d 5EBE2294ECD0E0F08EAB7690D2A6EE69 /reg:64 /f; then
    return 0
  fi
  failed_steps+=("$what")
  return 1
}

# The meeting stand-in the guard pins, left running until its prefix's server ends.
start_meeting() {
  wine "$bin/meeting_standin.exe" >>"$logs/meeting_standin.log" 2>&1 &
  sleep 2
}

cpu_ns() {  # CPU time of all threads of a Linux process, in ns (finer than /proc/PID/stat's ticks)
  [[ -d /proc/$1/task ]] || return 1
  cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ sum += $1 } END { printf "%.0f", sum }'
}

# The guard and the bare timer side by side for $seconds; both are left running, as guard and bare.
cpu_ratio() {  # monitors
  local n=$1 g0 b0 g1 b1
  wine "$bin/$exe" >"$logs/guard-$n.log" 2>&1 &
  guard=$!
  wine "$bin/bare_timer.exe" >"$logs/bare_timer-$n.log" 2>&1 &
  bare=$!
  sleep 5  # start-up is not normal running
  if g0=$(cpu_ns "$guard") && b0=$(cpu_ns "$bare") && sleep "$seconds" &&
    g1=$(cpu_ns "$guard") && b1=$(cpu_ns "$bare"); then
    local line
    line=$(awk -v g=$((g1 - g0)) -v b=$((b1 - b0)) -v s="$seconds" -v exe="$exe" -v n="$n" 'BEGIN {
      gp = 100 * g / 1e9 / s; bp = 100 * b / 1e9 / s
      printf "%d monitor(s), CPU over %d s (%% of one core): %s %.3f %%, bare 200 ms timer %.3f %%", n, s, exe, gp, bp
      if (bp > 0) printf ", ratio %.2f", gp / bp
      printf "\n"
    }')
    echo "$line"
    if [[ $line =~ ratio\ ([0-9.]+)$ ]]; then
      figure[$build:cpu$n]=${BASH_REMATCH[1]}
    else
      echo "FAILED: the CPU ratio on $(monitors_name "$n") ($(build_title "$build")): the bare timer used no CPU time; run again" >&2
    fi
    return
  fi
  local what="the CPU times could not be read from /proc/PID/task/*/schedstat" pid= log=/dev/null status=1
  if ! kill -0 "$guard" 2>/dev/null; then
    what="$exe ended before the measurement did" pid=$guard log=$logs/guard-$n.log
  elif ! kill -0 "$bare" 2>/dev/null; then
    what="the bare timer ended before the measurement did" pid=$bare log=$logs/bare_timer-$n.log
  fi
  if [[ -n $pid ]]; then
    wait "$pid"
    status=$?
  fi
  step_failed "measuring the CPU use on $(monitors_name "$n") ($(build_title "$build"))" \
    "$what (a status of 143 or 137: something else on this machine ended it); run again" \
    "$status" "$log" "wine $bin/$exe & wine $bin/bare_timer.exe &"
  failed_steps+=("the CPU use on $(monitors_name "$n") ($(build_title "$build"))")
}

# The guard the trials need, started again if it is gone (the CPU step said why).
guard_running() {
  kill -0 "$guard" 2>/dev/null && return
  echo "benchmark: $exe is no longer running; starting it again for the trials"
  wine "$bin/$exe" >>"$logs/guard-1.log" 2>&1 &
  guard=$!
  sleep 5
}

# Wine server requests per tick: a tracing server of its own, after the timed runs.
server_requests() {
  local trace=$WINE_ROOT/wineserver-trace.log
  if ! server_trace_start "$trace"; then
    server_trace_stop
    local line="Wine server requests per tick: not measured (a wineserver with -d1 did not start; see $trace)"
    echo "$line"
    note "$line"
    return
  fi
  start_meeting
  wine "$bin/$exe" >"$logs/guard-traced.log" 2>&1 &
  local traced_guard=$!
  wine "$bin/bare_timer.exe" >"$logs/bare_timer-traced.log" 2>&1 &
  local traced_bare=$!
  sleep 5
  local from to
  from=$(server_trace_at "$trace")
  sleep "$trace_seconds"
  to=$(server_trace_at "$trace")
  kill "$traced_guard" "$traced_bare" 2>/dev/null
  server_trace_stop
  local g b line
  g=$(per_tick "$trace" "$from" "$to" "$traced_guard")
  b=$(per_tick "$trace" "$from" "$to" "$traced_bare")
  line="Wine server requests per tick, main thread, over $trace_seconds s: $exe $g, bare 200 ms timer $b"
  echo "$line"
  note "$line"
}

per_tick() {  # trace, from, to, pid
  local out
  if out=$(server_requests_per_tick "$@"); then
    echo "${out% *} (${out#* } ticks)"
  else
    echo "not read (no first thread or no timer tick of pid $4 in the trace)"
  fi
}

bench_build() {
  build=$1
  local loader=
  [[ $build == win64 ]] && loader=64
  wine_env "$BUILD_ROOT/bench/$build" $loader
  wine_roots+=("$WINE_ROOT")
  bin=$(build_dir "$build")/bin
  exe=$(program_exe "$build")
  logs=$WINE_ROOT/logs
  mkdir -p "$logs"
  rm -f "$logs"/*.log
  echo
  echo "== benchmark: $exe of the $(build_title "$build")"
  test_bed 1 || return

  # The unlock check: it runs on the UI thread, and the guard waits for it.
  bench_step "the unlock check benchmark" "$logs/check_bench.log" \
    wine "$bin/check_bench.exe" "${BENCH_CHECKS:-20}"
  # The keyboard hook answers every key on its own thread, whatever the UI thread is doing:
  # Windows takes away a hook that answers late.
  bench_step "the keyboard hook benchmark" "$logs/key_bench.log" \
    wine "$bin/key_bench.exe" "${BENCH_KEYS:-10000}"

  start_meeting
  bench_step "the tick benchmark on one monitor" "$logs/tick_bench-1.log" \
    wine "$bin/tick_bench.exe" "$ticks" && tick_figures 1 "$logs/tick_bench-1.log"
  cpu_ratio 1

  # With the guard still running; the trials start their own stand-ins in place of the meeting
  # one. The bare timer minimises Task Manager too, and would halve the times of the tick alone.
  kill "$bare" 2>/dev/null
  guard_running
  bench_step "the Task Manager trials with events" "$logs/fore-taskmgr-events.log" \
    wine "$bin/foreground_bench.exe" --announce &&
    fore_figure events_taskmgr "$logs/fore-taskmgr-events.log" "Task Manager"
  bench_step "the Task Manager trials by the tick alone" "$logs/fore-taskmgr-tick.log" \
    wine "$bin/foreground_bench.exe"
  # Another program's window is put away as Task Manager is.
  bench_step "the other program trials with events" "$logs/fore-other-events.log" \
    wine "$bin/foreground_bench.exe" --announce --other &&
    fore_figure events_other "$logs/fore-other-events.log" "Another program"
  bench_step "the other program trials by the tick alone" "$logs/fore-other-tick.log" \
    wine "$bin/foreground_bench.exe" --other

  # The service's guard in place of the one started by hand: the service starts its own.
  kill "$guard" 2>/dev/null
  bench_step "the restart trials" "$logs/restart_bench.log" \
    wine "$bin/restart_bench.exe" "$exe" "${BENCH_RESTARTS:-20}"

  # The same tick and CPU use on two monitors, the second one covered.
  if test_bed 2; then
    start_meeting
    bench_step "the tick benchmark on two monitors" "$logs/tick_bench-2.log" \
      wine "$bin/tick_bench.exe" "$ticks" && tick_figures 2 "$logs/tick_bench-2.log"
    cpu_ratio 2
    kill "$guard" "$bare" 2>/dev/null
    wineserver -k >/dev/null 2>&1
  fi

  test_bed 1 && server_requests
  wine_stop
}

# The host build's count of window-manager calls per tick, from its test program.
host_budget() {
  local dir target=host_tick_budget_test
  dir=$(build_dir host)
  if ! build_configure host; then
    failed_steps+=("configuring the host build for $target")
    return
  fi
  if ! cmake --build "$dir" --target help 2>/dev/null | grep -q "^$target:"; then
    host_lines="  the host build has no $target yet: its calls per tick are not shown"
    return
  fi
  if ! build_targets host "$target"; then
    failed_steps+=("building $target")
    return
  fi
  local program log=$dir/$target.log
  program=$(find "$dir" -type f -name "$target" -perm -u+x -print -quit)
  if [[ -z $program ]]; then
    echo "FAILED: $target was built but is nowhere in $dir" >&2
    failed_steps+=("finding $target")
    return
  fi
  if ! step_run "running $target" "its output is in $log; mend what it reports" "$log" "$program"; then
    failed_steps+=("running $target")
  fi
  host_lines=$(grep '^window-manager calls per tick' "$log" | sed 's/^/  /')
  [[ -n $host_lines ]] || host_lines="  $target printed no \"window-manager calls per tick\" lines"
}

scripts/deps.sh || exit 1

# The builds to measure: each one this host runs, or those asked for.
wine_env "$BUILD_ROOT/bench/win64"
builds=()
skipped=
: "${BENCH_BUILDS:=win win64}"
for b in ${BENCH_BUILDS//,/ }; do
  case $b in
    win)
      if [[ $WINE_RUNS_32BIT -eq 1 ]]; then
        builds+=(win)
      else
        skipped="the 32-bit build (StudyFence.exe) was skipped: $WINE_NO_32BIT_REASON"
        echo "benchmark: $skipped; only the 64-bit build is measured."
      fi
      ;;
    win64) builds+=(win64) ;;
    *)
      echo "benchmark: no build named $b in BENCH_BUILDS (win, win64)" >&2
      exit 2
      ;;
  esac
done
if [[ ${#builds[@]} -eq 0 ]]; then
  echo "benchmark: nothing to measure: $skipped"
  exit 1
fi

# Everything built before anything is timed: the compiler would slow the measured runs.
for b in "${builds[@]}"; do
  { build_configure "$b" && build_targets "$b" StudyFence meeting_standin tick_bench bare_timer \
    foreground_bench restart_bench check_bench key_bench; } || exit 1
done
host_lines=
host_budget

for b in "${builds[@]}"; do bench_build "$b"; done

# The goals of each build with their figures, then the summary line.
count=0
missed=()
for build in "${builds[@]}"; do
  echo
  echo "== Goals, $(build_title "$build") ($(program_exe "$build"))"
  for key in "${goal_keys[@]}"; do
    count=$((count + 1))
    limit=${goal_limit[$key]}
    unit=${goal_unit[$key]}
    value=${figure[$build:$key]:-}
    if [[ -z $value ]]; then
      verdict="MISSED (not read)"
      shown="-"
    elif awk -v v="$value" -v l="$limit" 'BEGIN { exit !(v <= l) }'; then
      verdict=met
      shown=$value$unit
    else
      verdict=MISSED
      shown=$value$unit
    fi
    printf '  %-46s %-10s %-12s %s\n' "${goal_what[$key]}" "<= $limit$unit" "$shown" "$verdict"
    if [[ $verdict != met ]]; then
      missed+=("$(build_title "$build" | cut -d' ' -f1) ${goal_what[$key]}: ${value:-not read}")
    fi
  done
  printf '%s' "${notes[$build]:-}"
done
echo
echo "== Window-manager calls per tick in the host build (host_tick_budget_test)"
echo "$host_lines"
echo

case "${builds[*]}" in
  "win win64") measured="32-bit and 64-bit builds" ;;
  *) measured="$(build_title "${builds[0]}" | sed 's/ Windows//')" ;;
esac
[[ -n $skipped ]] && measured+="; $skipped"
summary="benchmark: "
if [[ ${#missed[@]} -eq 0 ]]; then
  summary+="all $count goals met ($measured)"
else
  summary+="${#missed[@]} of $count goals MISSED ($measured): $(printf '%s; ' "${missed[@]}")"
  summary=${summary%; }
fi
if [[ ${#failed_steps[@]} -gt 0 ]]; then
  summary+="; ${#failed_steps[@]} step(s) FAILED: $(printf '%s; ' "${failed_steps[@]}")"
  summary=${summary%; }
fi
echo "$summary"
[[ ${#missed[@]} -eq 0 && ${#failed_steps[@]} -eq 0 ]]
