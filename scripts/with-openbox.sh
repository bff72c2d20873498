#!/usr/bin/env bash
# Runs a command on a private virtual X display (scripts/with-xvfb.sh: 1024x768x24, or
# VORNELT_XVFB_SCREEN) that openbox already manages when the command starts: the session
# library's vt_start_manager openbox, which waits until openbox manages the screen and has
# loaded its theme. VORNELT_OPENBOX_RC names an openbox configuration (rc.xml) read instead of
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
source "$here/runner.sh"
# shellcheck disable=SC2317  # run by runner.sh
show_openbox_log() {
  [[ -n "$VT_MANAGER_PID" ]] && ! vt_pid_alive "$VT_MANAGER_PID" || return 0
  echo "with-openbox: openbox ended before the command did; its log:" >&2
  cat "$VT_MANAGER_HOME/log" >&2
}
trap runner_stop_command EXIT  # vt_start_manager puts openbox's end after it
runner_begin with-openbox show_openbox_log "$@"
VT_MANAGER_CONFIG=${VORNELT_OPENBOX_RC:-}
vt_start_manager openbox >&2
runner_run
