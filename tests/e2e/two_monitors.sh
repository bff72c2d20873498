#!/usr/bin/env bash
# The program on a desktop with two monitors side by side (mutter, two 1920 x 1080
# monitors: a 3840 x 1080 X screen): full screen on the first monitor with the pointer
# at the mouse-look reference point (450, 350) of the window; "f" gives a 512 x 512
# window; "f" again full screen on that monitor with the pointer at the reference point;
# Escape ends it with status 0 about two seconds later, with nothing printed. The
# full-screen size there is a monitor's, not the screen's, so a program that waits for
# the screen's size to arrive before it puts the pointer in place never does.
#
# One table of rows, each polled until it holds or its time is up; every row is printed
# with the figures it saw, and the test fails at the end if any row did.
# Usage: two_monitors.sh PROGRAM   (under scripts/with-mutter.sh)
set -euo pipefail
source "$(dirname "$0")/../../scripts/x-session.sh"
program=$1

vt_screen_size
monitors=$(xrandr --listmonitors)
# " 0: +*XWAYLAND0 1920/508x1080/286+0+0  XWAYLAND0" -> 1920x1080+0+0
first=$(awk '$1 == "0:" { g = $3; gsub(/\/[0-9]+/, "", g); print g }' <<<"$monitors")
[[ "$(head -n1 <<<"$monitors")" == "Monitors: 2" && "$first" == 1920x1080+0+0 &&
  "$VT_SCREEN_W x $VT_SCREEN_H" == "3840 x 1080" ]] ||
  vt_fail "not two 1920 x 1080 monitors on a 3840 x 1080 screen: screen ${VT_SCREEN_W}x${VT_SCREEN_H}, $monitors"
vt_note "screen ${VT_SCREEN_W}x${VT_SCREEN_H}, the first of two monitors at $first"

window_state() { xprop -id "$VT_WIN" _NET_WM_STATE | sed 's/.*= *//; s/.*not found.*//'; }
full_screen_on_first() {
  vt_window_geometry
  local state
  state=$(window_state)
  VT_SEEN="window ${VT_WIN_W}x${VT_WIN_H}+${VT_WIN_X}+${VT_WIN_Y}, state \"$state\""
  [[ "$state" == *_NET_WM_STATE_FULLSCREEN* && "${VT_WIN_W}x${VT_WIN_H}+${VT_WIN_X}+${VT_WIN_Y}" == "$first" ]]
}
windowed() {
  vt_window_geometry
  local state
  state=$(window_state)
  VT_SEEN="window ${VT_WIN_W}x${VT_WIN_H}+${VT_WIN_X}+${VT_WIN_Y}, state \"$state\""
  [[ "$state" != *_NET_WM_STATE_FULLSCREEN* && "${VT_WIN_W}x${VT_WIN_H}" == 512x512 ]]
}
pointer_at_reference() {
  vt_pointer
  VT_SEEN="pointer at window ($VT_POINTER_X, $VT_POINTER_Y); window at +$VT_WIN_X+$VT_WIN_Y"
  (( VT_POINTER_X == 450 && VT_POINTER_Y == 350 ))
}
pointer_elsewhere() {
  vt_pointer
  VT_SEEN="pointer at window ($VT_POINTER_X, $VT_POINTER_Y)"
  (( VT_POINTER_X != 450 || VT_POINTER_Y != 350 ))
}

failed=()
# row NAME SECONDS CHECK [ARGS...]: CHECK polled until it holds, failing once a try that
# started SECONDS or more after the first fails too. Prints the row with its figures.
row() {
  local name=$1 limit=$2
  shift 2
  local deadline=$(( SECONDS + limit )) started
  while :; do
    started=$SECONDS
    VT_SEEN=""
    if "$@"; then
      echo "row ok   | $name | $VT_SEEN | at $(( SECONDS - started_at )) s"
      return 0
    fi
    (( started < deadline )) || break
    sleep 0.2
  done
  echo "row FAIL | $name | $VT_SEEN | at $(( SECONDS - started_at )) s"
  failed+=("$name")
}

started_at=$SECONDS
vt_start "$program"
vt_wait_window 60

row "start-up: full screen on the first monitor" 30 full_screen_on_first
row "start-up: pointer at window (450, 350)" 10 pointer_at_reference

vt_key f
row "\"f\": a 512 x 512 window" 30 windowed
# Here the pointer keeps its place in the window when the window moves, so it is moved
# off the reference point first: only a warp puts it back there. A relative move, as
# absolute XTEST motion can bring Xwayland down.
xdotool mousemove_relative -- 40 30
row "\"f\": pointer moved off the reference point" 10 pointer_elsewhere

vt_key f
row "\"f\" again: full screen on the first monitor" 30 full_screen_on_first
row "\"f\" again: pointer at window (450, 350)" 10 pointer_at_reference

t_key=$(vt_now)
vt_key Escape
vt_wait_exit 30
quit_seconds=$(awk -v a="$(vt_now)" -v b="$t_key" 'BEGIN { printf "%.2f", a - b }')
quiet() {
  VT_SEEN="status $VT_STATUS $quit_seconds s after Escape; printed $(cat "$VT_LOGS/stdout" "$VT_LOGS/stderr" | wc -c) bytes"
  (( VT_STATUS == 0 )) && [[ ! -s "$VT_LOGS/stdout" && ! -s "$VT_LOGS/stderr" ]] &&
    awk -v t="$quit_seconds" 'BEGIN { exit !(t >= 1.0 && t <= 10.0) }'
}
row "Escape: ends with status 0 about 2 s later, nothing printed" 0 quiet

vt_note "$(( SECONDS - started_at )) s from start to end"
if (( ${#failed[@]} > 0 )); then
  vt_fail "${#failed[@]} row(s) failed: $(printf '%s; ' "${failed[@]}")"
fi
echo "PASS"
