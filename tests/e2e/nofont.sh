#!/usr/bin/env bash
# Without font.bmp in the working directory the program still runs: text is drawn as
# filled rectangles, so the first message is a bright block at the top left; Escape
# still ends it with status 0, and it still prints nothing.
set -euo pipefail
source "$(dirname "$0")/../../scripts/x-session.sh"
program=$1

vt_start "$program" nofont
vt_wait_window

# "Press ? key for Help Screen": 27 glyphs, 9 pixels apart, from x = 10, rows 5..24.
block=230x16+14+7
deadline=$(( SECONDS + 30 ))
n=0
while :; do
  shot="$VT_LOGS/shot$n.png"; n=$((n + 1))
  vt_shot "$shot"
  mean=$(vt_mean "$shot" "$block")
  awk -v m="$mean" 'BEGIN { exit !(m > 0.9) }' && break
  (( SECONDS < deadline )) || vt_fail "no bright block where the first message goes (mean $mean)"
  sleep 0.1
done
vt_note "message block mean grey $mean"
# The block ends where the message ends: the rest of the line stays dark.
right=$(vt_mean "$shot" 200x16+300+7)
awk -v m="$right" 'BEGIN { exit !(m < 0.1) }' || vt_fail "the line right of the message is lit (mean $right)"

vt_key Escape
vt_wait_exit 30
(( VT_STATUS == 0 )) || vt_fail "exit status $VT_STATUS after Escape"
vt_check_quiet
echo "PASS"
