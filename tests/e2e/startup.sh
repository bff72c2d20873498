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
sw=$VT_SCREEN_W sh=$VT_SCREEN_H
deadline=$(( SECONDS + 30 ))
while :; do
  vt_window_geometry
  x=$VT_WIN_X y=$VT_WIN_Y w=$VT_WIN_W h=$VT_WIN_H
  VT_SEEN="window ${w}x${h} at ($x,$y) on a ${sw}x${sh} screen"
  [[ "$w" == "$sw" && "$h" == "$sh" && ( "$x,$y" == 0,0 || "$x,$y" == 1,1 ) ]] && break
  (( SECONDS < deadline )) || vt_fail "window is ${w}x${h} at ($x,$y), screen is ${sw}x${sh}"
  sleep 0.1
done
vt_note "window ${w}x${h} at ($x,$y) on a ${sw}x${sh} screen"

# Row (0..height-1) where the title column is brightest: the title "Vornelt" is drawn
# from x = 5% of the width in 40-pixel glyphs; the rows under the message line are used.
title_row() {
  convert "$1" -crop "150x$((sh - 40))+$((sw * 5 / 100))+40" +repage -colorspace Gray -scale "1x$((sh - 40))!" \
    -depth 16 txt:- | awk -F'[,: ]+' 'NR > 1 { v = $0; sub(/.*gray\(/, "", v); sub(/[%)].*/, "", v); if (v + 0 > best) { best = v + 0; row = $2 } } END { print row + 40 }'
}

# Continuous redraws: the title slides down by an eighth of the height a second. The
# program's clock is held at 1 s, then at 4 s: the title must have moved down from about
# an eighth to about half of the height, and the picture changed.
title_near() {  # LOW HIGH FILE: the title's row lies between LOW and HIGH
  local row
  row=$(title_row "$3")
  VT_SEEN="title row $row (wanted $1..$2)"
  (( row >= $1 && row <= $2 ))
}
vt_clock 1 1
vt_poll_shot 60 "title at one second" title_near 40 $(( sh / 8 + 20 ))
first=$VT_SHOT
vt_clock 1 4
vt_poll_shot 60 "title at four seconds" title_near $(( sh / 2 - 60 )) $(( sh / 2 + 20 ))
d=$(vt_diff_pixels "$first" "$VT_SHOT" "${sw}x${sh}+0+0")
VT_SEEN="$d pixels changed between $first and $VT_SHOT"
(( ${d%.*} > 200 )) || vt_fail "the picture did not change between one and four seconds"
vt_note "$VT_SEEN"

# Escape: a fade-out of about two seconds, then exit status 0 and nothing printed.
vt_quit_and_check
vt_note "ended with status 0, $VT_QUIT_SECONDS s after Escape"
# The fade lasts about two seconds; the program cannot end much sooner than that.
awk -v t="$VT_QUIT_SECONDS" 'BEGIN { exit !(t >= 1.0) }' || vt_fail "ended $VT_QUIT_SECONDS s after Escape: no fade-out"
echo "PASS"
