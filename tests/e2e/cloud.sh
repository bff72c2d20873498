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

changed_from() {  # FIRST FILE: the cloud is there and has moved since FIRST
  has_cloud "$2" || return 1
  local moved
  moved=$(vt_diff_pixels "$1" "$2" "$centre")
  VT_SEEN+="; $moved pixels of the centre changed since $1"
  (( ${moved%.*} > 100 ))
}

# The program's clock is held at the moments judged: 1 s (the empty start), 5 s (a cloud,
# spawned at 2 s, after the fade-in), 6 s (moved on), then after O a new empty start and,
# about two seconds later, a new cloud.
vt_clock_control
vt_start "$program" "$font"
vt_wait_window

vt_clock 1 1
vt_poll_shot 60 "no cloud during the empty start" is_empty
vt_clock 1 5
vt_poll_shot 60 "cloud after the fade-in" has_cloud
first=$VT_SHOT
vt_clock 1 6
vt_poll_shot 60 "cloud moved on" changed_from "$first"

vt_key o
vt_poll_shot 30 "empty centre after O" is_empty
vt_clock 1 10
vt_poll_shot 60 "new cloud after O" has_cloud

vt_quit_and_check
echo "PASS"
