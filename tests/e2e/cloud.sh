#!/usr/bin/env bash
# The particle cloud: bright, moving particles around the screen centre once the empty
# start of the cycle is over; "O" restarts the cycle, so the cloud is gone at once and
# a new one appears about two seconds later.
set -euo pipefail
source "$(dirname "$0")/../../scripts/x-session.sh"
program=$1
font=nofont; [[ -f "$(dirname "$program")/font.bmp" ]] && font=font

# The centre of a 1024x768 screen, right of the column where the title slides down.
centre=400x400+312+184
# Fraction of bright pixels (above 20% grey) in the centre: a few per mille with a cloud.
# Each check leaves the fraction it judged in VT_SEEN.
lit_between() {  # LOW HIGH FILE: the lit fraction is above LOW and below HIGH
  local f
  f=$(vt_bright_fraction "$3" "$centre" 20)
  VT_SEEN="lit fraction $f of the centre $centre"
  awk -v f="$f" -v lo="$1" -v hi="$2" 'BEGIN { exit !(f > lo && f < hi) }'
}
has_cloud() { lit_between 0.002 2 "$1"; }
is_empty() { lit_between -1 0.0001 "$1"; }

t_launch=$(vt_now)
vt_start "$program" "$font"
vt_wait_window

# The cycle starts with two empty seconds: a screenshot finished within 1.5 s of the
# launch was taken before the program's clock reached 1.5 s, so it must show no cloud.
VT_SHOT="$VT_LOGS/early.png"
vt_shot "$VT_SHOT"
if awk -v a="$(vt_now)" -v b="$t_launch" 'BEGIN { exit !(a - b < 1.5) }'; then
  is_empty "$VT_SHOT" || vt_fail "a cloud before the end of the empty start ($VT_SEEN)"
  vt_note "no cloud during the empty start ($VT_SEEN)"
else
  vt_note "first screenshot too late to see the empty start; not judged"
fi

vt_poll_shot 60 "cloud after the fade-in" has_cloud
first=$VT_SHOT
sleep 0.3
vt_poll_shot 30 "cloud again" has_cloud
moved=$(vt_diff_pixels "$first" "$VT_SHOT" "$centre")
VT_SEEN="$moved pixels of the centre changed between $first and $VT_SHOT"
(( ${moved%.*} > 100 )) || vt_fail "the cloud did not move between two screenshots"
vt_note "$VT_SEEN"

vt_key o
vt_poll_shot 20 "empty centre after O" is_empty
vt_poll_shot 60 "new cloud after O" has_cloud

vt_quit_and_check
echo "PASS"
