#!/usr/bin/env bash
# The cloud's cycle on a virtual clock (virtual_clock.so, LD_PRELOAD):
#  - four times as slow: the first frames (the first message is up) show no cloud, and
#    the cloud appears after the empty start;
#  - four times as fast: the cloud disappears at the end of its cycle, about fifty
#    seconds in, and a new one appears by itself.
# Usage: cycle.sh PROGRAM VIRTUAL_CLOCK_SO SCREEN_PROBE
set -euo pipefail
source "$(dirname "$0")/../../scripts/x-session.sh"
program=$(realpath "$1") shim=$(realpath "$2") probe=$(realpath "$3")
font=nofont; [[ -f "$(dirname "$program")/font.bmp" ]] && font=font
# A sanitizer runtime has to come first in LD_PRELOAD (see CMakeLists.txt).
preload="${E2E_PRELOAD_FIRST:+$E2E_PRELOAD_FIRST:}$shim"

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
t_launch=$(vt_now)
VT_WRAPPER="env LD_PRELOAD=$preload VORNELT_CLOCK_RATE=0.25" vt_start "$program" "$font"
vt_wait_window
wait_for lit "$message" 30 "first message drawn"
# Read within 6 real seconds of the launch, the program's clock is below 1.5 s.
fraction=$("$probe" dark "$centre" 0) || vt_fail "a cloud during the empty start (lit fraction $fraction of $centre)"
since=$(awk -v a="$(vt_now)" -v b="$t_launch" 'BEGIN { print a - b }')
awk -v t="$since" 'BEGIN { exit !(t < 6) }' || vt_fail "too slow to judge the empty start ($since s)"
vt_note "no cloud while the first message is up"
wait_for lit "$centre" 120 "cloud after the empty start"
finish

vt_note "fast clock (x4)"
VT_WRAPPER="env LD_PRELOAD=$preload VORNELT_CLOCK_RATE=4" vt_start "$program" "$font"
vt_wait_window
wait_for lit "$centre" 60 "first cloud"
wait_for dark "$centre" 300 "end of the cycle"
wait_for lit "$centre" 120 "next cloud"
finish
echo "PASS"
