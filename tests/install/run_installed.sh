#!/usr/bin/env bash
# Starts an installed Vornelt as a user would, through PREFIX/bin/vornelt from the root
# folder, on the current (virtual) display, and checks:
#  - the display reaches the program only through the "-display" argument (its own
#    environment has no DISPLAY): without it the toolkit cannot start;
#  - the program runs in the data folder, PREFIX/share/vornelt;
#  - the first message (or, if it is gone before the first screenshot, a key's
#    confirmation) is drawn with the glyph sheet: legible text, not the solid bars
#    drawn without it;
#  - Escape ends it with status 0, and it prints nothing.
# Usage: run_installed.sh PREFIX
set -euo pipefail
source "$(dirname "$0")/../../scripts/x-session.sh"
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

# Text on the message line, from x = 10, glyph rows 5..24. Without the glyph sheet each
# glyph is a solid bar, so the first glyphs' block is almost white (mean above 0.9);
# with it the strokes light a small part of it. The first message, "Press ? key for
# Help Screen", lasts three seconds from start-up; on a busy machine it can be gone
# before the first screenshot, and then the confirmation of "p" ("Pause Motion" or
# "Continue Motion"), drawn by the same text renderer, is read instead.
message_line=420x32+0+0
block=100x16+14+7
want='*press*help*screen*'
deadline=$((SECONDS + 60))
n=0
while :; do
  shot="$VT_LOGS/shot$n.png"; n=$((n + 1))
  vt_shot "$shot"
  text=$(vt_ocr "$shot" "$message_line" | tr -d '\n')
  mean=$(vt_mean "$shot" "$block")
  # shellcheck disable=SC2053
  if [[ $text == $want ]] && awk -v m="$mean" 'BEGIN { exit !(m > 0.02 && m < 0.6) }'; then
    break
  fi
  ((SECONDS < deadline)) || vt_fail "no legible message: read \"$text\", block mean $mean ($shot)"
  if awk -v m="$mean" 'BEGIN { exit !(m < 0.005) }'; then
    vt_note "message line empty (read \"$text\"): pressing p"
    want='*motion*'
    vt_key p
  fi
done
vt_note "read \"$text\" (block mean grey $mean)"

vt_quit_and_check
vt_note "ended $VT_QUIT_SECONDS s after Escape"
echo "PASS"
