#!/usr/bin/env bash
# The guard's cost under Wine against real windows: one enforcement tick (median and 99th
# percentile; with the parent's record off, on, and on with an event at every tick), one unlock check (median and slowest), the keyboard hook's answer per key (median
# and 99th percentile, with the UI thread idle and busy in unlock checks), then the CPU use of
# StudyFence.exe over a minute of normal running beside a bare program that only runs a 200 ms
# timer making the same window-manager calls, and last how long Task Manager stays in front before
# it is minimised, over trials across the tick, reported by window events as Windows does beside
# the tick alone, and the same for another program's window; and last how long a guard killed
# leaves the meeting window unpinned before the system service's next guard pins it again.
# Wine reports no CPU time for other processes, so the CPU figures come from the Linux side
# (/proc/PID/task/*/schedstat, in nanoseconds).
set -euo pipefail
cd "$(dirname "$0")/.."
root=${STUDYFENCE_BUILD_DIR:-build}
seconds=${BENCH_SECONDS:-60}
ticks=${BENCH_TICKS:-10000}

source scripts/steps.sh
source scripts/builds.sh
source scripts/wine-env.sh
scripts/deps.sh
wine_env "$root/bench"
build=$(wine_build)
exe=$(program_exe "$build")
build_configure "$build"
build_targets "$build" StudyFence meeting_standin tick_bench bare_timer foreground_bench restart_bench
bin=$(build_dir "$build")/bin
echo "benchmark: $exe of the $(build_title "$build")"
wine_display
trap 'wine_stop' EXIT
wine_prefix win64
wine_keep_server
# A stored password: normal running, not the first-run setup dialog.
wine reg add 'HKLM\SOFTWARE\StudyFence' /v password /d 5EBE2294ECD0E0F08EAB7690D2A6EE69 /reg:64 /f >/dev/null

# The unlock check: it runs on the UI thread, and the guard waits for it.
build_targets "$build" check_bench
wine "$bin/check_bench.exe" "${BENCH_CHECKS:-20}"

# The keyboard hook answers every key on its own thread, whatever the UI thread is doing: Windows
# takes away a hook that answers late.
build_targets "$build" key_bench
wine "$bin/key_bench.exe" "${BENCH_KEYS:-10000}"

wine "$bin/meeting_standin.exe" &
sleep 2
wine "$bin/tick_bench.exe" "$ticks"
# The same tick on two monitors, the second one covered: their own display and prefix.
(
  export STUDYFENCE_MONITORS=2
  wine_display && wine_prefix win64 && wine_keep_server
  wine "$bin/meeting_standin.exe" &
  sleep 2
  wine "$bin/tick_bench.exe" "$ticks"
)

cpu_ns() {  # CPU time of all threads of a Linux process, in ns (finer than /proc/PID/stat's ticks)
  cat /proc/"$1"/task/*/schedstat | awk '{ sum += $1 } END { printf "%.0f", sum }'
}
pid_of() {
  local pid
  for _ in $(seq 50); do
    pid=$(pgrep -f "$1" | head -n 1) && [[ -n $pid ]] && { echo "$pid"; return; }
    sleep 0.1
  done
  echo "benchmark: $1 did not start" >&2
  return 1
}

wine "$bin/$exe" &
wine "$bin/bare_timer.exe" &
guard=$(pid_of "${exe//./\\.}")
bare=$(pid_of 'bare_timer\.exe')
sleep 5  # start-up is not normal running
g0=$(cpu_ns "$guard")
b0=$(cpu_ns "$bare")
sleep "$seconds"
g1=$(cpu_ns "$guard")
b1=$(cpu_ns "$bare")

awk -v g=$((g1 - g0)) -v b=$((b1 - b0)) -v s="$seconds" -v exe="$exe" 'BEGIN {
  gp = 100 * g / 1e9 / s; bp = 100 * b / 1e9 / s
  printf "CPU over %d s (%% of one core): %s %.3f %%, bare 200 ms timer %.3f %%", s, exe, gp, bp
  if (bp > 0) printf ", ratio %.2f", gp / bp
  printf "\n"
}'

# With the guard still running; the trials start their own stand-ins in place of the meeting one.
# The bare timer minimises Task Manager too, and would halve the times of the tick alone.
kill "$bare"
wine "$bin/foreground_bench.exe" --announce
wine "$bin/foreground_bench.exe"
# Another program's window is put away as Task Manager is.
wine "$bin/foreground_bench.exe" --announce --other
wine "$bin/foreground_bench.exe" --other

# The service's guard in place of the one started by hand: the service starts its own.
kill "$guard" 2>/dev/null || true
wine "$bin/restart_bench.exe" "$exe" "${BENCH_RESTARTS:-20}"
