#!/usr/bin/env bash
# Runs a command on a private virtual X display (1024x768x24), chosen by the server
# itself so that parallel runs never collide. Usage: with-xvfb.sh COMMAND [ARGS...]
# VORNELT_XVFB_SCREEN overrides the screen geometry (e.g. 800x600x24).
# Exits with the command's status (a failure says whether the server still ran, and
# shows its log only if it had ended); the server (and the command, if the runner is
# stopped early) is ended on the way out.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/x-session.sh"  # vt_pid_alive, vt_wait_for, vt_wait_line
source "$(dirname "${BASH_SOURCE[0]}")/runner.sh"
screen=${VORNELT_XVFB_SCREEN:-1024x768x24}
tmp=$(mktemp -d)
# shellcheck disable=SC2317  # run by the EXIT trap, which shellcheck does not follow past "exit"
cleanup() {
  runner_stop_command
  if [[ -n "${xvfb_pid:-}" ]]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$tmp"
}
# The server's state, for a command that failed or was stopped, and its log when the
# server itself ended: the log of a server that runs on says nothing about the failure.
# shellcheck disable=SC2317  # run by runner.sh
show_server_log() {
  [[ -n "${xvfb_pid:-}" && -n "${display:-}" ]] || return 0
  if server_alive; then
    echo "with-xvfb: the X server on :$display still runs (the failure is the command's)" >&2
  else
    echo "with-xvfb: the X server on :$display ended before the command did" >&2
    server_log
  fi
}
# Xvfb's log. With -displayfd it tries display numbers from 0 up and logs two lines for
# each one another server holds before it takes a free one: not an error.
# shellcheck disable=SC2317  # run by show_server_log
server_log() {
  echo "with-xvfb: the X server's log (the last 40 lines; a socket that could not be made" \
    "and \"server already running\" are its tries of display numbers already taken):" >&2
  tail -n 40 "$tmp/xvfb.log" >&2
}
trap cleanup EXIT
runner_begin with-xvfb show_server_log "$@"
# Starts a server and waits until a client can really connect to it; a server that
# reports a display and then goes away (a race with one shutting down on the same
# number) is replaced by a new one. -noreset: by default the server resets itself
# whenever its last client disconnects (here, the readiness check), and a client that
# connects while it does so is refused, which made a test's program fail now and then
# with "failed to open display".
start_xvfb() {
  rm -f "$tmp/display"
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset +extension GLX 3>"$tmp/display" 2>"$tmp/xvfb.log" &
  xvfb_pid=$!
  display=
  vt_wait_line 30 "display named by Xvfb" "$xvfb_pid" "$tmp/display" || return 1
  display=$VT_LINE
  vt_wait_for 15 "a client connected to :$display" "$xvfb_pid" accepts_clients
}
# shellcheck disable=SC2317  # called by vt_wait_for
accepts_clients() { xdpyinfo -display ":$display" >/dev/null 2>&1; }
# True while the server runs (kill -0 alone also succeeds on an ended, unreaped one).
# shellcheck disable=SC2317  # called by show_server_log
server_alive() { vt_pid_alive "$xvfb_pid"; }
started=0
for _ in 1 2 3; do
  if start_xvfb; then started=1; break; fi
  kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; xvfb_pid=
done
if (( started == 0 )); then
  echo "with-xvfb: Xvfb did not start: $VT_WAIT_ERROR" >&2; server_log; exit 1
fi
export DISPLAY=":$display"
vt_keys_do_not_repeat
runner_run
