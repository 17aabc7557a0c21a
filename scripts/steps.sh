# Sourced, not run: one way for every script to run a step, so that none fails without a word.
#   step_run WHAT HINT LOG COMMAND...   runs COMMAND with its output in LOG; when it fails, says
#                                       what failed, the command, its exit status, the last lines
#                                       of LOG and what to do (HINT), and answers the status
#   step_failed WHAT HINT STATUS LOG COMMAND   the same report, for a step run some other way

step_run() {
  local what=$1 hint=$2 log=$3
  shift 3
  mkdir -p "$(dirname "$log")"
  "$@" >"$log" 2>&1
  local status=$?
  [[ $status -eq 0 ]] && return 0
  step_failed "$what" "$hint" "$status" "$log" "$*"
  return "$status"
}

step_failed() {
  local what=$1 hint=$2 status=$3 log=$4 command=$5
  {
    echo
    echo "FAILED: $what"
    echo "  command:     $command"
    echo "  exit status: $status$(_step_status_meaning "$status")"
    if [[ -s $log ]]; then
      echo "  last lines of $log:"
      tail -n 20 "$log" | sed 's/^/    | /'
    fi
    echo "  what to do:  $hint"
  } >&2
}

_step_status_meaning() {
  case $1 in
    124) echo " (it ran out of time)" ;;
    126) echo " (a program could not be executed: this machine cannot run it, for instance a" \
      "32-bit program on a kernel without 32-bit support)" ;;
    127) echo " (a command was not found: its package is missing)" ;;
    130 | 143) echo " (it was interrupted)" ;;
  esac
}
