#!/usr/bin/env bash
# A short look at Vornelt on the current display: runs it, saves four screenshots, each
# taken once the picture shows what its name says, then ends it with Escape and checks
# that it exits with status 0 and printed nothing:
#   1-start.png          the first picture drawn: the first message, on black (the title
#                        is still above the top edge: it slides down into view over the
#                        first ten seconds; the cloud comes after two)
#   2-cloud.png          the particle cloud lit and spread around the screen's centre
#   3-help.png           the help screen's text ("?")
#   4-frame-counter.png  the frame counter at the top right ("?" again, then "c")
# Screenshots are taken until the picture shows it, within a bound each: on a loaded
# machine the program starts and draws slowly. A picture not seen in time is saved as
# the last screenshot taken, with a line saying so, and the demo ends with status 1.
# Usage: demo.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/x-session.sh"
program=$1 out=$2
mkdir -p "$out"
rm -f "$out"/*.png
vt_screen_size
W=$VT_SCREEN_W H=$VT_SCREEN_H

# Where each picture is judged (px). The cloud: a square around the centre, right of the
# column where the title slides down. The help screen: its column of key names, along
# the left edge below the message line, where the cloud does not reach and the title
# lights a few per mille at most. The frame counter: "NN Frame/Sec", 120 px from the
# right edge in the top line.
side=$(( H * 400 / 768 ))
centre=${side}x${side}+$(( (W - side) / 2 ))+$(( (H - side) / 2 ))
help_column=160x$(( H * 8 / 10 ))+0+$(( H * 9 / 100 ))
counter=140x32+$(( W - 140 ))+0

# Checks (for vt_wait_shot): each judges a screenshot FILE by the fraction of its pixels
# above a grey level in a rectangle, and leaves that fraction in VT_SEEN.
lit_above() {  # GEOM PERCENT LOW FILE: the lit fraction of GEOM is above LOW
  local f
  f=$(vt_bright_fraction "$4" "$1" "$2")
  VT_SEEN="lit fraction $f of $1"
  awk -v f="$f" -v lo="$3" 'BEGIN { exit !(f > lo) }'
}
first_picture() { lit_above "${W}x${H}+0+0" 30 0.0002 "$1"; }
# The cloud spread out, not the small clump it starts as: lit pixels in at least half of
# the centre's 8 x 8 cells.
cloud_lit() {
  local cells
  lit_above "$centre" 20 0.005 "$1" || return 1
  cells=$(vt_gray_levels "$1" "$centre" 64 -threshold 20% -scale '8x8!' | awk '$1 > 0.001' | wc -l) ||
    return 1
  VT_SEEN+=", lit in $cells of its 64 cells"
  (( cells >= 32 ))
}
help_shown() { lit_above "$help_column" 30 0.015 "$1"; }
counter_drawn() {  # and the help screen gone again
  local seen
  help_shown "$1" && { VT_SEEN+=" (the help screen is still up)"; return 1; }
  seen=$VT_SEEN
  lit_above "$counter" 30 0.02 "$1" || { VT_SEEN+="; $seen"; return 1; }
}

missed=()
# shoot NAME SECONDS WHAT CHECK: OUTPUT_FOLDER/NAME is the first screenshot that CHECK
# passes within SECONDS, or else the last one taken.
shoot() {
  local name=$1 limit=$2 what=$3 check=$4
  if vt_wait_shot "$limit" "$what" "$check"; then
    cp "$VT_SHOT" "$out/$name"
    echo "demo: $name: $what (${VT_SEEN%; /*})"
    return 0
  fi
  vt_alive || vt_fail "$VT_WAIT_ERROR"
  [[ -z "$VT_SHOT" ]] || cp "$VT_SHOT" "$out/$name"
  echo "demo: $name does NOT show $what: $VT_WAIT_ERROR; it holds the last screenshot" >&2
  missed+=("$name")
}

vt_start "$program"
vt_wait_window
shoot 1-start.png 60 "first picture (the first message)" first_picture
shoot 2-cloud.png 60 "lit cloud, spread out" cloud_lit
vt_key question
shoot 3-help.png 30 "help screen's text" help_shown
vt_key question c
shoot 4-frame-counter.png 30 "frame counter (the help screen gone)" counter_drawn
vt_quit_and_check
echo "demo: Vornelt ran and exited with status 0, $VT_QUIT_SECONDS s after Escape; screenshots:"
ls -1 "$out"/*.png
if (( ${#missed[@]} > 0 )); then
  echo "demo: ${#missed[@]} picture(s) do not show what they name: ${missed[*]}" >&2
  exit 1
fi
