#!/usr/bin/env bash
# Text a user reads: the first message, the help screen that "?" toggles, the
# confirmations of a few keys on the message line and the frame counter at the top
# right. Each is judged glyph by glyph in screenshots against what the program draws
# (the text probe, vt_message_shows and friends of the session library): the whole text,
# every glyph, and a near miss of it refused on the same screenshot.
# Usage: text.sh PROGRAM TEXT_PROBE
set -euo pipefail
source "$(dirname "$0")/../../scripts/x-session.sh"
program=$1
if [[ ! -f "$(dirname "$program")/font.bmp" ]]; then
  echo "SKIP: no font.bmp beside $program"; exit 77
fi
vt_text_probe "$2"

rate_offset=120  # px from the window's right edge to the frame counter ("NNN Frame/Sec")

# The program's clock is held at 1 s: the first message (shown for three seconds from
# start-up) stays up however long the screenshots take, and the sliding title is below it.
vt_clock_control
vt_start "$program"
vt_wait_window
vt_clock 1 1

# Shown for three seconds from start-up; the sliding title crosses the line at first.
vt_poll 10 "first message" vt_message_shows "Press ? key for Help Screen"
# One glyph off, on the same screenshot: the judge tells them apart.
vt_poll 0 "first message, not a near miss of it" vt_message_refused "Press ? key for Help Screan"

# Then on to 9 s, where the title has slid off the bottom edge and no longer crosses the
# help screen's lines, and "o" (restarting the cycle) takes the cloud away from behind
# the text: with the clock held, the cycle stays in its empty start.
vt_clock 1 9
vt_key o
vt_poll 20 "confirmation of \"o\"" vt_message_shows "Option 1/1: Big Bang"
vt_poll 0 "confirmation of \"o\", not the other option's" vt_message_refused "Option 0/1: Quenrel"
vt_key question
vt_poll 20 "help screen" vt_help_shows
vt_key question
vt_poll 20 "help screen hidden again after the second \"?\"" vt_help_gone

# Key, then its confirmation on the message line.
while read -r key text; do
  vt_key "$key"
  vt_poll 20 "confirmation of \"$key\"" vt_message_shows "$text"
done <<'KEYS'
c Frame/Second Clock On
p Pause Motion
o Option 0/1: Quenrel
KEYS

# The frame counter stays on: "NNN Frame/Sec" at the top right. It counts the frames of
# one second of the program's clock, so that clock runs at a fifth of real time through
# the next two marks: even a program drawing a frame a second of real time (a sanitizer
# build on a loaded machine) then counts some. A fast one shows four digits, and the line
# then runs one glyph past the right edge: "NNNN Frame/Se", judged as far as it shows.
vt_clock 0.2 11
vt_poll 30 "frame counter" vt_frame_rate_shows "$rate_offset" 1

vt_quit_and_check
echo "PASS"
