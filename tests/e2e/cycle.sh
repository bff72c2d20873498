#!/usr/bin/env bash
# The cloud's cycle on the test's own clock (vt_clock_control):
#  - four times as slow: held at 1 s, the first frames (the first message is up) show no
#    cloud; run on, the cloud appears after the empty start;
#  - four times as fast: the cloud disappears at the end of its cycle, about fifty
#    seconds in, and a new one appears by itself.
# Usage: cycle.sh PROGRAM SCREEN_PROBE
set -euo pipefail
source "$(dirname "$0")/../../scripts/x-session.sh"
program=$(realpath "$1") probe=$(realpath "$2")
font=nofont; [[ -f "$(dirname "$program")/font.bmp" ]] && font=font

centre=400x400+312+184
message=240x18+12+6

wait_for() {  # lit|dark GEOMETRY SECONDS WHAT
  local fraction status=0
  fraction=$("$probe" "$1" "$2" "$3") || status=$?
  VT_SEEN="lit fraction $fraction of $2 (screen_probe $1, status $status)"
  (( status == 0 )) || vt_fail "no $4 within $3 s"
  vt_note "$4 ($VT_SEEN)"
}

finish() {
  vt_quit_and_check 60
  vt_cleanup
}

vt_note "slow clock (x0.25)"
vt_clock_control
vt_start "$program" "$font"
vt_wait_window
vt_clock 0.25 1
wait_for lit "$message" 60 "first message drawn"
# Held at 1 s of the program's time, within the empty start.
wait_for dark "$centre" 60 "empty centre while the first message is up"
vt_clock 0.25
wait_for lit "$centre" 120 "cloud after the empty start"
finish

vt_note "fast clock (x4)"
vt_clock_control
vt_start "$program" "$font"
vt_wait_window
vt_clock 4
wait_for lit "$centre" 60 "first cloud"
wait_for dark "$centre" 300 "end of the cycle"
wait_for lit "$centre" 120 "next cloud"
finish
echo "PASS"
