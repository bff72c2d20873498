#!/usr/bin/env bash
# Start-up as a user meets it: one full-screen window titled "Vornelt", redrawn
# continuously with the title sliding down; nothing printed, no file written;
# Escape fades out and ends the program with status 0.
set -euo pipefail
source "$(dirname "$0")/../../scripts/x-session.sh"
program=$1
font=nofont; [[ -f "$(dirname "$program")/font.bmp" ]] && font=font

vt_clock_control
vt_start "$program" "$font"
vt_wait_window

# Exactly one top-level window with that title.
count=$(xwininfo -root -children | grep -c '"Vornelt"' || true)
[[ "$count" == 1 ]] || vt_fail "expected one top-level window titled Vornelt, found $count"

# Full screen: the window takes the screen's size, at (0,0) or (1,1) without a window manager.
vt_screen_size
full_screen() {
  vt_window_geometry
  VT_SEEN="window ${VT_WIN_W}x${VT_WIN_H} at ($VT_WIN_X,$VT_WIN_Y) on a ${VT_SCREEN_W}x${VT_SCREEN_H} screen"
  [[ "$VT_WIN_W x $VT_WIN_H" == "$VT_SCREEN_W x $VT_SCREEN_H" && ( "$VT_WIN_X,$VT_WIN_Y" == 0,0 || "$VT_WIN_X,$VT_WIN_Y" == 1,1 ) ]]
}
vt_poll 30 "full-screen window" full_screen

# Row (0..height-1) where the title column is brightest: the title "Vornelt" is drawn
# from x = 5% of the width in 40-pixel glyphs; the rows under the message line (and a
# glyph's height of room under it: the program's figures, vt_figures) are used.
vt_figures
below=$(( VT_MESSAGE_BOTTOM + VT_MESSAGE_GLYPH ))
title_row() {
  local h=$(( VT_SCREEN_H - below )) levels
  levels=$(vt_gray_levels "$1" "150x$h+$(( VT_SCREEN_W * 5 / 100 ))+$below" "$h" -scale "1x$h!") || return 1
  # A column without any light has no title row: nothing is printed.
  awk -v below="$below" '$1 > best { best = $1; row = NR - 1 } END { if (best > 0) print row + below }' <<<"$levels"
}

# Continuous redraws: the title slides down by an eighth of the height a second. The
# program's clock is held at 1 s, then at 4 s: the title must have moved down from about
# an eighth to about half of the height, and the picture changed.
title_near() {  # LOW HIGH FILE: the title's row lies between LOW and HIGH
  local row
  row=$(title_row "$3") || { VT_SEEN="the pixels of $3 could not be read"; return 1; }
  VT_SEEN="title row ${row:-none (no light in the title column)} (wanted $1..$2)"
  [[ -n "$row" ]] && (( row >= $1 && row <= $2 ))
}
vt_clock 1 1
vt_poll_shot 60 "title at one second" title_near "$below" $(( VT_SCREEN_H / 8 + 20 ))
first=$VT_SHOT
vt_clock 1 4
vt_poll_shot 60 "title at four seconds" title_near $(( VT_SCREEN_H / 2 - 60 )) $(( VT_SCREEN_H / 2 + 20 ))
d=$(vt_diff_pixels "$first" "$VT_SHOT" "${VT_SCREEN_W}x${VT_SCREEN_H}+0+0")
VT_SEEN="$d pixels changed between $first and $VT_SHOT"
(( ${d%.*} > 200 )) || vt_fail "the picture did not change between one and four seconds"
vt_note "$VT_SEEN"

# Escape: a fade-out of about two seconds, then exit status 0 and nothing printed.
vt_quit_and_check
vt_note "ended with status 0, $VT_QUIT_SECONDS s after Escape"
# The fade lasts about two seconds; the program cannot end much sooner than that.
awk -v t="$VT_QUIT_SECONDS" 'BEGIN { exit !(t >= 1.0) }' || vt_fail "ended $VT_QUIT_SECONDS s after Escape: no fade-out"
echo "PASS"
