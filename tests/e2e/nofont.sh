#!/usr/bin/env bash
# Without font.bmp in the working directory the program still runs: text is drawn as
# filled rectangles, so the first message is a bright block at the top left; Escape
# still ends it with status 0, and it still prints nothing.
set -euo pipefail
source "$(dirname "$0")/../../scripts/x-session.sh"
program=$1

# The program's clock is held at 1 s: the first message (shown for three seconds from
# start-up) stays up however long the screenshots take, and the sliding title is below it.
vt_clock_control
vt_start "$program" nofont
vt_wait_window
vt_clock 1 1

# "Press ? key for Help Screen": 27 glyphs, 9 pixels apart, from x = 10, rows 5..24.
block=230x16+14+7
bright_block() {
  local mean
  mean=$(vt_mean "$1" "$block")
  VT_SEEN="mean grey $mean of $block"
  awk -v m="$mean" 'BEGIN { exit !(m > 0.9) }'
}
vt_poll_shot 30 "bright block where the first message goes" bright_block
# The block ends where the message ends: the rest of the line stays dark.
right=$(vt_mean "$VT_SHOT" 200x16+300+7)
VT_SEEN="mean grey $right of 200x16+300+7"
awk -v m="$right" 'BEGIN { exit !(m < 0.1) }' || vt_fail "the line right of the message is lit"

vt_quit_and_check
echo "PASS"
