#!/usr/bin/env bash
# Starts an installed Vornelt as a user would, through PREFIX/bin/vornelt from the root
# folder, on the current (virtual) display, and checks:
#  - the display reaches the program only through the "-display" argument (its own
#    environment has no DISPLAY): without it the toolkit cannot start;
#  - the program runs in the data folder, PREFIX/share/vornelt, whose glyph sheet is the
#    tree's assets/font.bmp;
#  - the first message (or, if it is gone before a screenshot shows it, a key's
#    confirmation) shows, every glyph of it, as the text renderer draws it with that
#    sheet (TEXT_PROBE, tests/e2e/text_probe.cpp): not the solid bars drawn without the
#    sheet, not another text;
#  - Escape ends it with status 0, and it prints nothing.
# Usage: run_installed.sh PREFIX TEXT_PROBE
set -euo pipefail
source "$(dirname "$0")/../../scripts/x-session.sh"
(($# == 2)) || { echo "usage: run_installed.sh PREFIX TEXT_PROBE" >&2; exit 2; }
vt_text_probe "$2"
prefix=$(realpath "$1")
launcher=$prefix/bin/vornelt
[[ -x $launcher ]] || vt_fail "no launcher at $launcher"

# Without the argument the program has no display to open.
set +e
(cd / && env -u DISPLAY "$launcher" </dev/null >/dev/null 2>&1)
status=$?
set -e
((status != 0)) || vt_fail "started without a display (status 0)"
vt_note "no -display, no DISPLAY: status $status"

vt_start_command / env -u DISPLAY "$launcher" -display "$DISPLAY"
vt_wait_window
vt_note "window on $DISPLAY, reached through -display"

cwd=$(readlink "/proc/$VT_PID/cwd")
[[ $cwd == "$prefix/share/vornelt" ]] || vt_fail "working directory $cwd, expected $prefix/share/vornelt"

# The probe judges the program's glyphs against the sheet the program reads: that is the
# tree's own, or the judgement would prove nothing.
sheet=$(dirname "$0")/../../assets/font.bmp
cmp -s "$cwd/font.bmp" "$sheet" || vt_fail "the installed glyph sheet $cwd/font.bmp is not $sheet"

# The first message lasts three seconds from start-up; on a busy machine it can be gone
# before a screenshot shows it. Whenever the message line is empty (a line of blanks
# shows: no glyph of the sheet explains any of its cells better; so is a screenshot
# before the first frame), "p" is pressed, and from then on its confirmation, drawn by
# the same renderer, is judged as well: "Pause Motion", or "Continue Motion" after a
# second press.
first_message="Press ? key for Help Screen"
blank_line=$(printf '%*s' ${#first_message} '')
wanted=("$first_message")
last_text=""  # the probe's reading of the line's last text that did not show, and where
message_legible() {
  local text status seen="" reading=""
  vt_next_shot
  for text in "${wanted[@]}"; do
    status=0
    vt_text_judge "$VT_SHOT" message "$text" || status=$?
    ((status == 0)) && return 0
    ((status == 1)) || vt_fail "the text probe could not look: $VT_SEEN"
    seen+="\"$text\": $VT_TEXT_READ; "
    reading=${reading:-$VT_TEXT_READ}
  done
  if vt_text_judge "$VT_SHOT" message "$blank_line"; then
    vt_key p
    wanted=("$first_message" "Pause Motion" "Continue Motion")
    seen+="message line empty: p pressed"
  else
    last_text="$reading in $VT_SHOT"
    seen+="a text on the line"
  fi
  VT_SEEN="$seen; last text not shown: ${last_text:-none}"
  return 1
}
vt_poll 60 "legible message" message_legible

vt_quit_and_check
vt_note "ended $VT_QUIT_SECONDS s after Escape"
echo "PASS"
