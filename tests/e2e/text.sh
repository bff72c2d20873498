#!/usr/bin/env bash
# Text a user reads: the first message, the help screen that "?" toggles, the
# confirmations of a few keys on the message line and the frame counter at the top
# right, read back from screenshots by text recognition. Recognised text is compared in
# lower case with everything but letters, digits and "/" dropped.
set -euo pipefail
source "$(dirname "$0")/../../scripts/x-session.sh"
program=$1
if [[ ! -f "$(dirname "$program")/font.bmp" ]]; then
  echo "SKIP: no font.bmp beside $program"; exit 77
fi

message_line=420x32+0+0      # from x = 10, glyph rows 5..24
rate_corner=140x32+884+0     # "NN Frame/Sec", 120 pixels from the right edge
help_block=560x620+0+50      # 31 lines below 9% of the height

# Checks that the text read in GEOM of a screenshot contains every FRAGMENT (and, with
# $want_re set, matches that regular expression); leaves what it read in $text.
# Usage: reads GEOM FRAGMENT... FILE
reads() {
  local geom=$1 file=${*: -1} f
  text=$(vt_ocr "$file" "$geom" | tr -d '\n')
  VT_SEEN="read \"$text\" in $geom"
  for f in "${@:2:$#-2}"; do [[ "$text" == *"$f"* ]] || return 1; done
  [[ -z "${want_re:-}" || "$text" =~ $want_re ]]
}
help_gone() {
  text=$(vt_ocr "$1" "$help_block" | tr -d '\n')
  VT_SEEN="read \"$text\" in $help_block"
  [[ "$text" != *specialcontrols* && "$text" != *toquit* ]]
}

# The program's clock is held at 1 s: the first message (shown for three seconds from
# start-up) stays up however long the screenshots take, and the sliding title is below it.
vt_clock_control
vt_start "$program"
vt_wait_window
vt_clock 1 1

# Shown for three seconds from start-up; the sliding title crosses the line at first.
vt_poll_shot 10 "first message" reads "$message_line" press key help screen

# Then on to 9 s, where the title has slid off the bottom edge and no longer crosses the
# help screen's lines, and "o" (restarting the cycle) takes the cloud away from behind
# the text: with the clock held, the cycle stays in its empty start.
vt_clock 1 9
vt_key o
vt_poll_shot 20 "confirmation of \"o\"" reads "$message_line" option bigbang
vt_key question
vt_poll_shot 20 "help screen" reads "$help_block" specialcontrols standardcontrols toquit toreturn
vt_key question
vt_poll_shot 20 "help screen hidden again after the second \"?\"" help_gone

# Key, then fragments of its confirmation on the message line.
while read -r key fragments; do
  vt_key "$key"
  # shellcheck disable=SC2086
  vt_poll_shot 20 "confirmation of \"$key\"" reads "$message_line" $fragments
done <<'KEYS'
c frame/secondclockon
p pausemotion
o option quenrel
KEYS

# The frame counter stays on: "NN Frame/Sec" at the top right. It counts the frames of
# one second of the program's clock, so that clock runs at a fifth of real time through
# the next two marks: even a program drawing 2 frames a second of real time (a sanitizer
# build on a loaded machine) then shows at least two digits, which text recognition
# reads (a lone digit before "Frame/Sec" it drops). A fast one shows four digits, and
# the line then runs one glyph past the right edge: "NNNN Frame/Se".
vt_clock 0.2 11
want_re='[0-9][0-9]+frame/se' vt_poll_shot 30 "frame counter" reads "$rate_corner" frame/se

vt_quit_and_check
echo "PASS"
