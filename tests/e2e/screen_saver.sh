#!/usr/bin/env bash
# The X server's screen saver and the program: while the window is full screen the saver
# is held off, in a window it comes on as usual. The saver is set to come on after 3 s
# without input (xset s 3 0); the program is started and left alone (a key press is
# input, and would start the saver's count again), and the saver's state is read through
# MIT-SCREEN-SAVER every half second (vt_holds):
#   full screen: "off" for 10 s, while the time since the last input passes 9 s;
#   "f" (a window): "on" within 15 s;
#   "f" again (full screen), and "v" for the automatic camera: "off" for 10 s, the idle
#   time past 9 s again;
#   Escape: ends with status 0 about two seconds later, nothing printed.
# The program runs on a private session bus without an inhibit service, so that it never
# reaches the machine's own. Rows (vt_row): each printed with its figures,
# the test fails at the end if any did.
# Usage: screen_saver.sh PROGRAM SAVER_PROBE
set -euo pipefail
source "$(dirname "$0")/../../scripts/x-session.sh"
program=$1 saver_probe=$2

[[ -x "$saver_probe" ]] || vt_fail "no saver probe at $saver_probe"
command -v xset >/dev/null || vt_fail "no xset (scripts/install-deps.sh test installs it)"
trap vt_bus_stop EXIT
vt_bus_start
vt_screen_size

# The saver "off" at every sample for SECONDS (vt_holds), and the idle time, read at the
# last sample, past SECONDS - 1: the saver was held off, not kept off by input.
stays_off() {  # SECONDS
  vt_holds "$1" "the saver off" vt_saver_off "$saver_probe" && (( VT_SAVER_IDLE >= ($1 - 1) * 1000 ))
}

xset s 3 0
VT_ROWS_START=$SECONDS
VT_WRAPPER=(env "DBUS_SESSION_BUS_ADDRESS=$VT_BUS_ADDRESS")
vt_start "$program"
vt_wait_window 60
vt_row "start-up: full screen" 30 vt_full_screen_size
# The count starts here, with the window full screen (a slow start-up may have let the
# saver come on before the program could hold it).
xset s reset
vt_row "full screen: the saver stays off for 10 s" 0 stays_off 10

vt_key f
vt_row "\"f\": a window" 30 vt_windowed_size
vt_row "\"f\": the saver comes on within 15 s" 15 vt_saver_on "$saver_probe"

# Back in full screen the manual camera is on: it warps the pointer back to the window's
# reference point after every pointer report, and every warp is reported again, which
# is input to the X server that keeps the saver off by itself. "v" gives the automatic
# camera again, which leaves the pointer alone. The key presses are input: the saver
# goes off, and the count starts again from the last of them.
vt_key f
vt_row "\"f\" again: full screen" 30 vt_full_screen_size
vt_key v
vt_row "\"f\" again, then \"v\" (automatic camera): the saver stays off for 10 s" 0 stays_off 10

vt_escape 30
vt_row "Escape: ends with status 0 about 2 s later, nothing printed" 0 vt_ended_quietly 1 10

vt_note "$(( SECONDS - VT_ROWS_START )) s from start to end"
vt_rows_verdict
