#!/usr/bin/env bash
# The program started before its window manager (an autostart, a kiosk's ".xinitrc" with
# "vornelt & exec openbox"): the toolkit finds no manager when it starts, and openbox
# arrives while the program runs. Whenever the manager comes, the window ends in the state
# last asked for and the keys reach it without a click. Two runs:
#   full screen: started, full screen on the bare server, then openbox: full screen with
#     _NET_WM_STATE_FULLSCREEN, the keyboard's focus, the first message on screen; Escape
#     ends it with status 0, nothing printed;
#   "f" first: a window of the windowed size on the bare server, then openbox: that
#     window, not full screen, with the focus and the first message at its top left; "f"
#     full screen under the late manager, "f" the window again, then Escape as above.
#   a manager gone before the start: openbox started and ended, its check window's name
#     left on the root (a kiosk whose manager crashed): the program still starts, full
#     screen on the bare server with the first message; Escape as above.
# Openbox is judged only once it manages the screen (its check window on the root).
# Usage: late_manager.sh PROGRAM TEXT_PROBE   (on a 1920 x 1080 screen)
set -euo pipefail
source "$(dirname "$0")/../../scripts/x-session.sh"
program=$1
vt_text_probe "$2"
first_message="Press ? key for Help Screen"

vt_screen_size
vt_figures

focused() {  # CHECK...: the library's window check holds and the window has the focus
  local status=0 focus
  "$@" || status=1
  focus=$(xdotool getwindowfocus 2>/dev/null || echo none)
  VT_SEEN+=", focus $focus (window $VT_WIN)"
  (( status == 0 )) && [[ "$focus" == "$VT_WIN" ]]
}
full_screen_focused() { focused vt_wm_full_screen; }
windowed_focused() { focused vt_wm_windowed; }  # the windowed size, wholly on screen
bare_size() {  # W H: the window's size on the bare server, before the manager
  vt_window_geometry
  VT_SEEN="window ${VT_WIN_W}x${VT_WIN_H}+${VT_WIN_X}+${VT_WIN_Y}"
  [[ "$VT_WIN_W x $VT_WIN_H" == "$1 x $2" ]]
}
stale_check() {  # the root names a check window that no longer exists
  local check id
  check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>&1 || true)
  id=${check##* }
  VT_SEEN="root: $check"
  [[ "$check" == *"window id"* ]] || return 1
  if xwininfo -id "$id" >/dev/null 2>&1; then
    VT_SEEN+=", and window $id exists"
    return 1
  fi
  VT_SEEN+=", and window $id is gone"
}
no_manager() {
  local check
  check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>&1 || true)
  VT_SEEN="root: $check"
  [[ "$check" != *"window id"* ]]
}

# --- A run: the program on the bare server, its clock held at 1 s (the first message
# shows), openbox started once the window has the size asked for there.
start_bare() {
  vt_row "$1: no window manager yet" 0 no_manager
  vt_clock_control
  vt_start "$program"
  vt_wait_window 60
  vt_clock 1 1
}
end_run() {
  vt_escape 30
  vt_row "$1: Escape: status 0 about 2 s later, nothing printed" 0 vt_ended_quietly 1 10
  vt_cleanup
  vt_stop_managers
  # Openbox leaves its check window's name on the root when it ends, and the toolkit's
  # own look for a manager at start fails on a name that leads nowhere.
  xprop -root -remove _NET_SUPPORTING_WM_CHECK
}

VT_ROWS_START=$SECONDS

start_bare "full screen"
vt_row "full screen: the screen's size on the bare server" 30 bare_size "$VT_SCREEN_W" "$VT_SCREEN_H"
vt_start_manager openbox
vt_row "full screen: openbox came: full screen, with the focus" 30 full_screen_focused
vt_row "full screen: the first message" 20 vt_message_shows "$first_message"
end_run "full screen"

start_bare "\"f\" first"
vt_key f
vt_row "\"f\" first: the windowed size on the bare server" 30 bare_size "$VT_WINDOWED_SIZE" "$VT_WINDOWED_SIZE"
vt_start_manager openbox
vt_row "\"f\" first: openbox came: a $VT_WINDOWED_SIZE x $VT_WINDOWED_SIZE window, with the focus" 30 windowed_focused
vt_row "\"f\" first: the first message at the window's top left" 20 vt_message_shows "$first_message"
vt_key f
vt_row "\"f\" first, \"f\" under the late manager: full screen, with the focus" 30 full_screen_focused
vt_key f
vt_row "\"f\" first, \"f\" again: the window, with the focus" 30 windowed_focused
end_run "\"f\" first"

vt_start_manager openbox
vt_stop_managers
vt_row "manager gone: its check window's name left on the root" 0 stale_check
vt_clock_control
vt_start "$program"
vt_wait_window 60
vt_clock 1 1
vt_row "manager gone: the screen's size on the bare server" 30 bare_size "$VT_SCREEN_W" "$VT_SCREEN_H"
vt_row "manager gone: the first message" 20 vt_message_shows "$first_message"
end_run "manager gone"

vt_note "$(( SECONDS - VT_ROWS_START )) s from start to end"
vt_rows_verdict
