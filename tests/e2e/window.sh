#!/usr/bin/env bash
# The full-screen key: "f" leaves full screen for a 512 x 512 window, "f" again goes
# back to full screen, as often as the user likes; Escape still ends with status 0.
# Each time the window has become full screen, the pointer is at the mouse-look
# reference point (450, 350) of the window.
set -euo pipefail
source "$(dirname "$0")/../../scripts/x-session.sh"
program=$1

vt_start "$program"
vt_wait_window 60
vt_screen_size
sw=$VT_SCREEN_W sh=$VT_SCREEN_H

pointer_at_reference() {  # WHEN: waits until the pointer is at window (450, 350)
  local deadline=$(( SECONDS + 10 ))
  while :; do
    vt_pointer
    VT_SEEN="pointer at window ($VT_POINTER_X, $VT_POINTER_Y) $1"
    (( VT_POINTER_X == 450 && VT_POINTER_Y == 350 )) && break
    (( SECONDS < deadline )) || vt_fail "$VT_SEEN, expected (450, 350)"
    sleep 0.1
  done
  vt_note "$VT_SEEN"
}

vt_wait_size "$sw" "$sh"
pointer_at_reference "at start-up"
for round in 1 2; do
  vt_key f
  vt_wait_size 512 512
  vt_note "round $round: a 512x512 window"
  vt_key f
  vt_wait_size "$sw" "$sh"
  vt_note "round $round: full screen again (${sw}x${sh})"
  pointer_at_reference "in round $round"
done
vt_quit_and_check 30
echo "PASS"
