#!/usr/bin/env bash
# The program on a desktop with two monitors side by side (mutter, two 1920 x 1080
# monitors: a 3840 x 1080 X screen): full screen on the first monitor with the pointer
# at the mouse-look reference point of the window; "f" gives a window of the windowed
# size, its title bar outside it; "f" again full screen on that monitor with the pointer
# at the reference point; "f" a third time the windowed size again; Escape ends it with
# status 0 about two seconds later, with nothing printed. The full-screen size there is
# a monitor's, not the screen's, so a program that waits for the screen's size to arrive
# before it puts the pointer in place never does.
#
# The reference point and the windowed size are the program's own (vt_figures).
# One table of rows (vt_row), each polled until it holds or its time is up; every row is printed
# with the figures it saw, and the test fails at the end if any row did.
# Usage: two_monitors.sh PROGRAM   (under scripts/with-mutter.sh)
set -euo pipefail
source "$(dirname "$0")/../../scripts/x-session.sh"
program=$1

vt_screen_size
vt_figures
monitors=$(xrandr --listmonitors)
# " 0: +*XWAYLAND0 1920/508x1080/286+0+0  XWAYLAND0" -> 1920x1080+0+0
first=$(awk '$1 == "0:" { g = $3; gsub(/\/[0-9]+/, "", g); print g }' <<<"$monitors")
[[ "$(head -n1 <<<"$monitors")" == "Monitors: 2" && "$first" == 1920x1080+0+0 &&
  "$VT_SCREEN_W x $VT_SCREEN_H" == "3840 x 1080" ]] ||
  vt_fail "not two 1920 x 1080 monitors on a 3840 x 1080 screen: screen ${VT_SCREEN_W}x${VT_SCREEN_H}, $monitors"
vt_note "screen ${VT_SCREEN_W}x${VT_SCREEN_H}, the first of two monitors at $first"

# Full screen on the first monitor (vt_wm_full_screen "$first"), the windowed size with
# the title bar on (vt_wm_windowed framed: mutter 48 takes the title bar out of the
# window's size at first) and the pointer at the reference point are the library's checks.
pointer_elsewhere() {
  vt_pointer
  VT_SEEN="pointer at window ($VT_POINTER_X, $VT_POINTER_Y)"
  (( VT_POINTER_X != VT_POINTER_REF_X || VT_POINTER_Y != VT_POINTER_REF_Y ))
}

VT_ROWS_START=$SECONDS
vt_start "$program"
vt_wait_window 60

vt_row "start-up: full screen on the first monitor" 30 vt_wm_full_screen "$first"
vt_row "start-up: pointer at window ($VT_POINTER_REF_X, $VT_POINTER_REF_Y)" 10 vt_focused vt_pointer_at_reference

# The keys go to the window with the keyboard's focus: the rows before each "f" ask that
# the window has it, so that a key lost to another window fails there, by name.
vt_key f
vt_row "\"f\": a $VT_WINDOWED_SIZE x $VT_WINDOWED_SIZE window" 30 vt_focused vt_wm_windowed framed
# Here the pointer keeps its place in the window when the window moves, so it is moved
# off the reference point first: only a warp puts it back there. A relative move, as
# absolute XTEST motion can bring Xwayland down.
xdotool mousemove_relative -- 40 30
vt_row "\"f\": pointer moved off the reference point" 10 vt_focused pointer_elsewhere

vt_key f
vt_row "\"f\" again: full screen on the first monitor" 30 vt_wm_full_screen "$first"
vt_row "\"f\" again: pointer at window ($VT_POINTER_REF_X, $VT_POINTER_REF_Y)" 10 vt_focused vt_pointer_at_reference

# Once more: the size mutter 48 restores now is the one it gave the last time, whichever
# size the first "f" happened to end at.
vt_key f
vt_row "\"f\" a third time: a $VT_WINDOWED_SIZE x $VT_WINDOWED_SIZE window again" 30 vt_wm_windowed framed

vt_escape 30
vt_row "Escape: ends with status 0 about 2 s later, nothing printed" 0 vt_ended_quietly 1 10

vt_note "$(( SECONDS - VT_ROWS_START )) s from start to end"
vt_rows_verdict
