#!/usr/bin/env bash
# The full-screen key: "f" leaves full screen for a window of the windowed size, "f"
# again goes back to full screen, as often as the user likes; Escape still ends with
# status 0. Each time the window has become full screen, the pointer is at the
# mouse-look reference point of the window (both figures the program's own, vt_figures).
set -euo pipefail
source "$(dirname "$0")/../../scripts/x-session.sh"
program=$1

vt_start "$program"
vt_wait_window 60
vt_screen_size
vt_figures
reference="pointer at the reference point ($VT_POINTER_REF_X, $VT_POINTER_REF_Y)"

pointer_at_reference() {
  vt_pointer
  VT_SEEN="pointer at window ($VT_POINTER_X, $VT_POINTER_Y)"
  (( VT_POINTER_X == VT_POINTER_REF_X && VT_POINTER_Y == VT_POINTER_REF_Y ))
}

vt_wait_size "$VT_SCREEN_W" "$VT_SCREEN_H"
vt_poll 10 "$reference at start-up" pointer_at_reference
for round in 1 2; do
  vt_key f
  vt_wait_size "$VT_WINDOWED_SIZE" "$VT_WINDOWED_SIZE"
  vt_note "round $round: a ${VT_WINDOWED_SIZE}x$VT_WINDOWED_SIZE window"
  vt_key f
  vt_wait_size "$VT_SCREEN_W" "$VT_SCREEN_H"
  vt_note "round $round: full screen again (${VT_SCREEN_W}x${VT_SCREEN_H})"
  vt_poll 10 "$reference in round $round" pointer_at_reference
done
vt_quit_and_check 30
echo "PASS"
