# shellcheck shell=bash
# The runners' shared part (sourced by with-xvfb.sh, with-openbox.sh and with-mutter.sh):
# the command run on the display the runner made, and what is said when it fails or the
# runner is stopped.
#   runner_begin NAME REPORT COMMAND [ARGS...]
#       from now on a TERM or an INT says so ("NAME: stopped (TERM) while running: ..."),
#       runs REPORT (a function printing on stderr what the runner knows: a server's
#       log, whether its manager still runs) and exits with 143 or 130. Call it before
#       starting anything the report reads.
#   runner_run
#       runs COMMAND ARGS... with the runner's standard input, waits for it and exits
#       with its status; a status other than 0 is said, then REPORT runs.
#   runner_stop_command
#       ends the command if it still runs (for the runner's EXIT trap).

RUNNER_NAME="" RUNNER_REPORT="" RUNNER_COMMAND=() RUNNER_PID=""

runner_begin() {
  RUNNER_NAME=$1 RUNNER_REPORT=$2
  shift 2
  RUNNER_COMMAND=("$@")
  trap 'runner_stopped TERM 143' TERM
  trap 'runner_stopped INT 130' INT
}

# shellcheck disable=SC2317  # run by the traps of runner_begin
runner_stopped() {
  local what=stopped
  [[ $1 == INT ]] && what=interrupted
  [[ $1 == INT ]] || what+=" (TERM)"
  echo "$RUNNER_NAME: $what while running: ${RUNNER_COMMAND[*]}" >&2
  "$RUNNER_REPORT"
  exit "$2"
}

runner_run() {
  local status
  # In the background so that a stop signal reaches the traps at once.
  "${RUNNER_COMMAND[@]}" <&0 &
  RUNNER_PID=$!
  set +e
  wait "$RUNNER_PID"
  status=$?
  RUNNER_PID=""
  if (( status != 0 )); then
    echo "$RUNNER_NAME: the command ended with status $status: ${RUNNER_COMMAND[*]}" >&2
    "$RUNNER_REPORT"
  fi
  exit "$status"
}

runner_stop_command() {
  [[ -n "$RUNNER_PID" ]] || return 0
  kill "$RUNNER_PID" 2>/dev/null || true
  wait "$RUNNER_PID" 2>/dev/null || true
  RUNNER_PID=""
}
