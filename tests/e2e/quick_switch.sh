#!/usr/bin/env bash
# Quick pairs of "f" presses on a bare X server (no window manager) with a large screen and
# both cores busy: whatever the rhythm, the window ends in the state of the last "f". Each
# pair is pressed 0 to 150 ms apart (up to about three frames of a full-screen frame here
# under load) and judged once it has settled: the window's size and place, the cursor
# (hidden full screen, shown in a window) and the picture filling the window (the cloud lit
# in the window's central quarter, which a picture drawn for another size misses). Twenty pairs
# from full screen (a window, then full screen again), five from a window. The program's
# clock is held at 9 s (the cloud is there), so every frame draws the same picture.
# Usage: quick_switch.sh PROGRAM CURSOR_PROBE SCREEN_PROBE   (on a 3840 x 2160 screen)
set -euo pipefail
source "$(dirname "$0")/../../scripts/x-session.sh"
program=$1 cursor_probe=$2 screen_probe=$3

[[ -x "$cursor_probe" && -x "$screen_probe" ]] || vt_fail "no probes at $cursor_probe, $screen_probe"
vt_screen_size
vt_figures

# Two busy loops, each bounded in time and ended with the script.
load_pids=()
stop_load() {
  local pid
  for pid in "${load_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${load_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  load_pids=()
}
start_load() {

  for _ in 1 2; do
    bash -c 'end=$(( SECONDS + 600 )); while (( SECONDS < end )); do :; done' &
    load_pids+=("$!")
  done
}

# The state asked for: full|window. Each part is polled in turn; the size is read again
# at the end, so a resize the toolkit still had queued would be seen.
settled() {
  local want=$1 w h x y size visible lit
  if [[ $want == full ]]; then
    w=$VT_SCREEN_W h=$VT_SCREEN_H
  else
    w=$VT_WINDOWED_SIZE h=$VT_WINDOWED_SIZE
  fi
  vt_window_geometry
  VT_SEEN="window ${VT_WIN_W}x${VT_WIN_H}+${VT_WIN_X}+${VT_WIN_Y}"
  [[ "$VT_WIN_W x $VT_WIN_H" == "$w x $h" ]] || return 1
  vt_pointer
  read -r size visible < <("$cursor_probe")
  VT_SEEN+=", cursor $size with $visible visible pixels at window ($VT_POINTER_X, $VT_POINTER_Y)"
  (( VT_POINTER_X >= 0 && VT_POINTER_Y >= 0 && VT_POINTER_X < w && VT_POINTER_Y < h )) || return 1
  if [[ $want == full ]]; then (( visible == 0 )) || return 1; else (( visible >= 20 )) || return 1; fi
  # The central quarter of the window: lies wholly outside a picture drawn at the other
  # size (the windowed one sits in the corner of the screen), and holds the cloud whatever
  # the seed (its very centre can be dark).
  x=$(( VT_WIN_X + w / 4 )) y=$(( VT_WIN_Y + h / 4 ))
  lit=$("$screen_probe" lit "$(( w / 2 ))x$(( h / 2 ))+$x+$y" 5) ||
    { VT_SEEN+=", the central quarter dark ($lit lit)"; return 1; }
  VT_SEEN+=", lit fraction $lit in the central quarter"
  vt_window_geometry
  VT_SEEN+=", then ${VT_WIN_W}x${VT_WIN_H}"
  [[ "$VT_WIN_W x $VT_WIN_H" == "$w x $h" ]]
}

trap stop_load EXIT  # vt_start puts its own cleanup before it
vt_clock_control
VT_ROWS_START=$SECONDS
vt_start "$program"
vt_wait_window 60
vt_clock 1 9
vt_row "start-up: full screen" 60 settled full

start_load
pair=0
for _ in 1 2 3 4; do
  for gap in 0 20 50 100 150; do
    pair=$(( pair + 1 ))
    xdotool key --delay "$gap" f f
    vt_row "pair $pair from full screen, $gap ms apart: full screen" 30 settled full
  done
done
vt_key f
vt_row "one \"f\": a window" 30 settled window
for gap in 0 20 50 100 150; do
  pair=$(( pair + 1 ))
  xdotool key --delay "$gap" f f
  vt_row "pair $pair from a window, $gap ms apart: a window" 30 settled window
done
stop_load

vt_escape 60
vt_row "Escape: ends with status 0 about 2 s later, nothing printed" 0 vt_ended_quietly 1 10
vt_note "$(( SECONDS - VT_ROWS_START )) s from start to end"
vt_rows_verdict
