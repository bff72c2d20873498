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
lit() { vt_bright_fraction "$1" "$centre" 20; }
has_cloud() { awk -v f="$(lit "$1")" 'BEGIN { exit !(f > 0.002) }'; }
is_empty() { awk -v f="$(lit "$1")" 'BEGIN { exit !(f < 0.0001) }'; }

# Polls screenshots until CONDITION holds for one; fails after SECONDS.
n=0
wait_picture() {
  local condition=$1 limit=$2 what=$3 deadline=$(( SECONDS + $2 ))
  while :; do
    shot="$VT_LOGS/shot$n.png"; n=$((n + 1))
    vt_shot "$shot"
    if $condition "$shot"; then vt_note "$what (lit fraction $(lit "$shot"), $shot)"; return 0; fi
    (( SECONDS < deadline )) || vt_fail "no $what within $limit s (lit fraction $(lit "$shot"))"
    sleep 0.2
  done
}

t_launch=$(vt_now)
vt_start "$program" "$font"
vt_wait_window

# The cycle starts with two empty seconds: a screenshot finished within 1.5 s of the
# launch was taken before the program's clock reached 1.5 s, so it must show no cloud.
vt_shot "$VT_LOGS/early.png"
if awk -v a="$(vt_now)" -v b="$t_launch" 'BEGIN { exit !(a - b < 1.5) }'; then
  is_empty "$VT_LOGS/early.png" || vt_fail "a cloud before the end of the empty start (lit fraction $(lit "$VT_LOGS/early.png"))"
  vt_note "no cloud during the empty start"
else
  vt_note "first screenshot too late to see the empty start; not judged"
fi

wait_picture has_cloud 60 "cloud after the fade-in"
first=$shot
sleep 0.3
wait_picture has_cloud 30 "cloud again"
moved=$(vt_diff_pixels "$first" "$shot" "$centre")
(( ${moved%.*} > 100 )) || vt_fail "the cloud did not move between two screenshots ($moved pixels changed)"
vt_note "$moved pixels of the centre changed between two screenshots"

vt_key o
wait_picture is_empty 20 "empty centre after O"
wait_picture has_cloud 60 "new cloud after O"

vt_key Escape
vt_wait_exit 30
(( VT_STATUS == 0 )) || vt_fail "exit status $VT_STATUS after Escape"
vt_check_quiet
echo "PASS"
