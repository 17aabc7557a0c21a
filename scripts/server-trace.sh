# Sourced after wine-env.sh, not run: Wine server requests per timer tick, counted in the trace of a
# wineserver started with -d1, which writes a line for every request and reply, each prefixed
# with the calling thread's id:
#   0124: get_window_children( desktop=0000, ... )        a request
#   0124: get_window_children() = 0 { count=24, ... }     its reply
# The count is the hidden cost of a Win32 call under Wine: each request is a round trip to the
# server, whose CPU time is not the calling process's.
#   server_trace_start LOG    ends the prefix's wineserver and all its programs, and starts one that
#                             traces into LOG
#   server_trace_at LOG       the position in LOG now: where a measured stretch starts or ends
#   server_trace_stop         ends that wineserver and all its programs
#   server_requests_per_tick LOG FROM TO PID
#                             requests of the first thread of the process with Linux pid PID per
#                             timer tick it received between the positions FROM and TO, and the
#                             number of those ticks ("37.0 50"); fails where it finds neither. A
#                             tick is a WM_TIMER, or a wait for messages and other handles that
#                             ended on one of the others (a timer the message loop waits for: the
#                             queue is the last handle of such a wait)

server_trace_start() {
  local log=$1
  wineserver -k >/dev/null 2>&1 || true
  timeout 30 wineserver -w >/dev/null 2>&1 || true
  wineserver -f -p -d1 2>"$log" &
  _trace_server=$!
  # A program started now would otherwise start an untraced server of its own.
  local _
  for _ in $(seq 50); do
    [[ -s $log ]] && break
    kill -0 "$_trace_server" 2>/dev/null || break
    sleep 0.1
  done
  wine cmd /c exit 0 >/dev/null 2>&1
  kill -0 "$_trace_server" 2>/dev/null && [[ -s $log ]]
}

server_trace_at() {
  stat -c %s "$1"
}

server_trace_stop() {
  [[ -n ${_trace_server:-} ]] || return 0
  wineserver -k >/dev/null 2>&1 || kill "$_trace_server" 2>/dev/null
  wait "$_trace_server" 2>/dev/null
  _trace_server=
}

server_requests_per_tick() {
  local log=$1 from=$2 to=$3 pid=$4 tid
  # The process's first request names its Linux pid; the line starts with its first thread's id.
  tid=$(awk -v pid="unix_pid=$pid," '$2 == "init_first_thread(" && $3 == pid {
    sub(/:$/, "", $1); print $1; exit }' "$log")
  [[ -n $tid ]] || return 1
  tail -c +"$((from + 1))" "$log" | head -c "$((to - from))" | awk -v tid="$tid:" '
    $1 != tid { next }
    $2 ~ /^[a-z0-9_]+\($/ { requests++ }
    $2 == "get_message()" && $3 == "=" && $4 == "0" && / msg=00000113,/ { ticks++ }
    $2 == "select(" {
      waited = 0
      if (match($0, /handles=\{[^}]*\}/)) waited = split(substr($0, RSTART + 9, RLENGTH - 10), h, ",")
    }
    # The ending of a wait: in the reply when it ended at once, else in the wakeup that follows.
    ($2 == "select()" && $4 != "PENDING") || $2 == "*wakeup*" {
      if (match($0, /signaled=[0-9]+/) && substr($0, RSTART + 9, RLENGTH - 9) + 0 < waited - 1) ticks++
    }
    END {
      if (ticks == 0) exit 1
      printf "%.1f %d\n", requests / ticks, ticks
    }'
}
