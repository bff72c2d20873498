#!/usr/bin/env bash
# A minimised window whose session bus is stuck (the bus's listener has a full queue and
# never accepts, as a hung bus daemon leaves it): the opening of the bus never ends, and
# while the window is hidden a timer moves the inhibitor along, a bounded number of
# times. So a few seconds after minimising, the program sleeps: its threads are switched
# in no more than a handful of times over two seconds (a pump every 100 ms would be twenty
# times). Restored, it plays on, and Escape ends it with status 0, printing nothing.
# Usage: hidden_stuck.sh PROGRAM INHIBIT_SERVICE   (on a screen openbox manages)
set -euo pipefail
source "$(dirname "$0")/../../scripts/x-session.sh"
program=$1 service=$2

work=$(mktemp -d /tmp/vornelt-hidden-stuck.XXXXXX)
trap 'vt_service_stop; rm -rf "$work"' EXIT
vt_service_start "$service" full-unix "$work/bus"

VT_WRAPPER=(env "DBUS_SESSION_BUS_ADDRESS=unix:path=$work/bus")
vt_start "$program"
vt_wait_window
vt_screen_size
vt_row "full screen on a stuck bus" 30 vt_wm_full_screen

# Context switches of all the program's threads: every wake-up counts one.
switches() {
  awk '/^(non)?voluntary_ctxt_switches:/ { n += $2 } END { print n + 0 }' \
    "/proc/$VT_PID"/task/*/status 2>/dev/null
}
iconic() {
  VT_SEEN="WM_STATE $(xprop -id "$VT_WIN" WM_STATE 2>&1 | awk '/window state:/ {print $3}')"
  [[ "$VT_SEEN" == "WM_STATE Iconic" ]]
}
asleep() {
  local before after
  vt_alive || { VT_SEEN="the program ended"; return 1; }
  before=$(switches)
  sleep 2  # the measurement's length itself, not a wait for something
  after=$(switches)
  VT_SEEN="$(( after - before )) context switches in 2 s"
  (( after - before <= 6 ))
}
shown() {
  VT_SEEN="map state $(xwininfo -id "$VT_WIN" | awk '/Map State:/ {print $3}')"
  [[ "$VT_SEEN" == "map state IsViewable" ]]
}

xdotool windowminimize "$VT_WIN"
vt_row "minimised" 20 iconic
vt_row "minimised: asleep within seconds, the stuck bus notwithstanding" 30 asleep
xdotool windowactivate "$VT_WIN"
vt_row "restored" 20 shown
vt_row "restored: full screen again" 20 vt_wm_full_screen
vt_escape
vt_row "Escape: status 0, nothing printed" 0 vt_ended_quietly
vt_rows_verdict
