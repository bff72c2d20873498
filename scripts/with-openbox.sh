#!/usr/bin/env bash
# Runs a command on a private virtual X display (scripts/with-xvfb.sh: 1024x768x24, or
# VORNELT_XVFB_SCREEN) that openbox already manages when the command starts: the session
# library's vt_start_openbox, which waits until openbox manages the screen and has loaded
# its theme. VORNELT_OPENBOX_RC names an openbox configuration (rc.xml) read instead of
# the default one (e.g. rules for windows by class). Usage: with-openbox.sh COMMAND [ARGS...]
# Exits with the command's status; openbox ends with it, and the server after that.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [[ -z "${VORNELT_OPENBOX_ON_XVFB:-}" ]]; then
  # First the display, then (this script again, on it) the manager.
  VORNELT_OPENBOX_ON_XVFB=1 exec "$here/with-xvfb.sh" "$here/with-openbox.sh" "$@"
fi
unset VORNELT_OPENBOX_ON_XVFB
source "$here/x-session.sh"
# shellcheck disable=SC2317  # run by the EXIT trap
stop_command() {
  if [[ -n "${cmd_pid:-}" ]]; then kill "$cmd_pid" 2>/dev/null || true; wait "$cmd_pid" 2>/dev/null || true; fi
}
trap stop_command EXIT  # vt_start_openbox puts openbox's end after it
trap 'echo "with-openbox: stopped (TERM) while running: $*" >&2; exit 143' TERM
trap 'echo "with-openbox: interrupted while running: $*" >&2; exit 130' INT
vt_start_openbox "${VORNELT_OPENBOX_RC:-}" >&2
# In the background so that a stop signal reaches the traps at once.
"$@" <&0 &
cmd_pid=$!
set +e
wait "$cmd_pid"
status=$?
cmd_pid=
if (( status != 0 )); then
  echo "with-openbox: the command ended with status $status: $*" >&2
  vt_pid_alive "$VT_WM_PID" || { echo "with-openbox: openbox ended before the command did; its log:" >&2; cat "$VT_WM_HOME/log" >&2; }
fi
exit $status
