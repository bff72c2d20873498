#!/usr/bin/env bash
# A window manager replaced by another while the program runs (a desktop's manager
# restarted, or swapped with "--replace"): the window keeps the state last asked for,
# full screen at the screen's geometry or the window of the windowed size, and the
# keyboard comes back to it without a click, so that Escape ends it with status 0,
# nothing printed. The manager that left also leaves its WM_STATE and _NET_WM_STATE on
# the window, which says nothing of whether the new one has taken it yet.
# One case a line of the table: openbox there at the program's start (the toolkit's own
# full screen) or arriving 2 s after it (the program's own route), full screen or after
# "f" (a window), then openbox or xfwm4 started with --replace 3 s after the program (or
# once the state before holds, if later). Each pairing of two of the three (start, state,
# new manager) is in one case; "a window, openbox at start, replaced by openbox" is the
# case that left the focus nowhere. Each case has a bare server of its own. The keys are
# real key events to whichever window has the focus: the test never clicks and never
# sets the focus itself.
# Usage: manager_replaced.sh PROGRAM   (on a 1920 x 1080 screen)
set -euo pipefail
source "$(dirname "$0")/../../scripts/x-session.sh"
program=$1

vt_screen_size  # the runner's screen; each case gets a server of the same size
vt_figures
screen="${VT_SCREEN_W}x${VT_SCREEN_H}x24"
late_seconds=2     # s after the program's start: the late manager
replace_seconds=3  # s after the program's start: the new manager
quit_limit=10      # s from Escape to the end (the fade-out takes about 2)

# CASE: first manager's arrival (start|late), the state (full|window), the new manager.
cases=(
  "start full xfwm4"
  "start window openbox"
  "late full openbox"
  "late window xfwm4"
)

held_state() {  # full|window: that state, with the keyboard's focus
  if [[ $1 == full ]]; then vt_focused vt_wm_full_screen; else vt_focused vt_wm_windowed; fi
}
ended_after_escape() {
  if [[ -z "$VT_STATUS" ]]; then
    VT_SEEN="still running $quit_limit s after Escape"
    return 1
  fi
  vt_ended_quietly 1 "$quit_limit"
}
VT_ROWS_START=$SECONDS
for case_line in "${cases[@]}"; do
  read -r arrival state replacer <<<"$case_line"
  name="$([[ $state == full ]] && echo "full screen" || echo "a window"),"
  name+=" openbox $([[ $arrival == start ]] && echo "at the start" || echo "${late_seconds} s late"),"
  name+=" replaced by $replacer"
  vt_start_xvfb "$screen"
  if [[ $arrival == start ]]; then
    vt_start_manager openbox >/dev/null
  else
    vt_launch_manager openbox new "$late_seconds"
  fi
  vt_clock_control  # Escape's fade-out judged on the program's own clock (vt_press_escape)
  vt_start "$program"
  t0=$EPOCHREALTIME
  vt_clock 1
  if [[ $arrival == late ]]; then
    vt_manager_at "$t0"  # a moment of the case
    vt_wait_manager
  fi
  # The window as the program shows it; no focus given by the test (vt_wait_window would).
  vt_wait_for 60 "a window of class Vornelt of process $VT_PID was mapped" "$VT_PID" vt_found_window ||
    vt_fail "$name: $VT_WAIT_ERROR"
  vt_row "$name: before, full screen with the focus" 30 held_state full
  if [[ $state == window ]]; then
    vt_key f
    vt_row "$name: before, \"f\": the window with the focus" 30 held_state window
  fi
  vt_launch_manager "$replacer" replace "$replace_seconds"
  vt_manager_at "$t0"  # a moment of the case
  vt_wait_manager
  vt_row "$name: $replacer took over: the state kept, with the focus" 30 held_state "$state"
  vt_press_escape
  vt_ended_within "$quit_limit" || true
  vt_row "$name: Escape: status 0 about 2 s later, nothing printed" 0 ended_after_escape
  vt_cleanup
  vt_stop_xvfb
done

vt_note "$(( SECONDS - VT_ROWS_START )) s from start to end"
vt_rows_verdict
