# shellcheck shell=bash disable=SC2034,SC2153  # the VT_* variables are the session's, shared by
# its parts and read by the scripts that source it: set in one part, read in another
# Screenshots, the figures judged in them, and the program's text judged glyph by glyph
# (sourced by scripts/x-session.sh).
#
# Screenshots and their figures
#   vt_shot FILE                  screenshot of the whole screen
#   vt_next_shot                  the next screenshot in the logs ($VT_LOGS/shotN.png, N counted
#                                 in VT_SHOTS); sets VT_SHOT
#   vt_poll_shot SECONDS WHAT CHECK [ARGS...]
#                                 vt_poll of a new screenshot each try (vt_next_shot), judged
#                                 by CHECK ARGS... FILE; VT_SHOT is the last one
#   vt_wait_shot SECONDS WHAT CHECK [ARGS...]
#                                 new screenshots (vt_next_shot) until CHECK ARGS... FILE holds
#                                 while the program runs; VT_SHOT is the last one. Fails, with
#                                 VT_WAIT_ERROR naming WHAT, the bound and the last figures,
#                                 once the program has ended or after SECONDS (vt_wait_for)
#   vt_mean FILE WxH+X+Y          mean grey level (0..1) of a rectangle of a screenshot
#   vt_bright_fraction FILE WxH+X+Y [PERCENT]
#                                 fraction of the rectangle's pixels above PERCENT (30) grey
#   vt_diff_pixels FILE1 FILE2 WxH+X+Y
#                                 number of pixels that differ between two screenshots (in
#                                 any colour channel by more than 5%)
#   vt_gray_levels FILE WxH+X+Y COUNT [OPERATOR...]
#                                 the grey levels (0..1) of a rectangle after ImageMagick's
#                                 OPERATORs (e.g. -threshold 20% -scale 1x100!), one a line,
#                                 row by row; fails, saying so on stderr, unless there are
#                                 COUNT of them
# The program's text, judged glyph by glyph (the text probe, tests/e2e/text_probe.cpp:
# TOOLS e2e_text_probe); each check judges a new screenshot of the window VT_WIN
#   vt_text_probe PROBE           the text probe the checks below use
#   vt_message_shows TEXT         the message line shows TEXT, every glyph of it
#   vt_message_refused TEXT       the last screenshot's (VT_SHOT) message line does not show
#                                 TEXT, a near miss of what it shows (the probe could look)
#   vt_help_shows, vt_help_gone   every line of the help screen shows, or none
#   vt_frame_rate_shows OFFSET MIN
#                                 the frame counter OFFSET px left of the right edge shows
#                                 "NNN Frame/Sec" with a rate of MIN or more
#   vt_text_judge FILE COMMAND... the probe's judgement of FILE (message TEXT, help, rate
#                                 OFFSET); sets VT_TEXT_READ; 0 shows, 1 not, 2 could not look

VT_SHOT=""
VT_SHOTS=0

vt_shot() { import -window root "$1" || vt_fail "screenshot $1 failed"; }

vt_next_shot() {
  VT_SHOT="$VT_LOGS/shot$VT_SHOTS.png"; VT_SHOTS=$(( VT_SHOTS + 1 ))
  vt_shot "$VT_SHOT"
}


vt_poll_shot() {
  local limit=$1 what=$2; shift 2
  vt_poll "$limit" "$what" vt_judge_shot "$@"
}

# A new screenshot judged by CHECK ARGS... FILE; VT_SEEN names the screenshot too.
vt_judge_shot() {
  local status=0
  vt_next_shot
  "$@" "$VT_SHOT" || status=$?
  VT_SEEN="${VT_SEEN:-no figures}; $VT_SHOT"
  return "$status"
}

# The pictures are judged by figures that ImageMagick computes itself (-format with
# %[fx:...]) or by raw samples of a fixed depth and byte order (gray:-), never by parsing
# its txt: listing or a metric's printout, which differ between ImageMagick 6 (Debian 12)
# and 7 (Debian 13): the same screenshot gives the same numbers on both.
vt_mean() { convert "$1" -crop "$2" +repage -colorspace Gray -format '%[fx:mean]' info:; }

vt_bright_fraction() {
  convert "$1" -crop "$2" +repage -colorspace Gray -threshold "${3:-30}%" -format '%[fx:mean]' info:
}

# Both pictures in sRGB first: a screenshot that is all black is saved as a grey PNG, and
# ImageMagick 7 compares a one-channel picture with a three-channel one otherwise.
vt_diff_pixels() {
  convert "$1" "$2" -crop "$3" +repage -colorspace sRGB -compose difference -composite \
    -separate -evaluate-sequence max -threshold 5% -precision 12 -format '%[fx:round(mean * w * h)]' info:
}

vt_gray_levels() {
  local file=$1 geom=$2 count=$3 levels n
  shift 3
  levels=$(convert "$file" -crop "$geom" +repage -colorspace Gray "$@" -depth 16 -endian MSB gray:- |
    od -An -v -tu2 --endian=big -w2 | awk '{ printf "%.6f\n", $1 / 65535 }')
  n=$(grep -c . <<<"$levels" || true)
  if [[ "$n" != "$count" ]]; then
    echo "vt_gray_levels: $n grey levels read from $file ($geom $*), not $count" >&2
    return 1
  fi
  echo "$levels"
}

vt_wait_shot() {
  local limit=$1 what=$2
  shift 2
  [[ -n "$VT_PID" ]] || vt_fail "vt_wait_shot without a program"
  vt_wait_for "$limit" "$what" "$VT_PID" vt_judge_shot "$@" && return 0
  VT_WAIT_ERROR+=" (last seen: ${VT_SEEN:-no figures})"
  return 1
}

# The program's text, judged glyph by glyph. The text probe (tests/e2e/text_probe.cpp,
# built from the program's headers) lays the expected text out as the program does, with
# the glyph sheet the program reads (font.bmp in its working folder), and judges every
# glyph cell of the window in a screenshot: the text shows when each cell's own glyph fits
# the pixels there and explains them better than any other glyph of the sheet. The cloud
# behind a letter only adds light, so a star never makes the right text misread, and one
# wrong glyph is enough to fail.

VT_TEXT_PROBE=""  # the text probe's file, named by vt_text_probe
VT_TEXT_READ=""   # what the probe read in the last judgement

vt_text_probe() {
  [[ -x $1 ]] || vt_fail "no text probe at $1"
  VT_TEXT_PROBE=$1
}

# The probe's judgement of the window VT_WIN in FILE; sets VT_TEXT_READ and VT_SEEN.
# Returns 0 when the text shows, 1 when it does not, 2 when the probe could not look (no
# program, no glyph sheet, an unreadable screenshot).
vt_text_judge() {
  local file=$1 geometry status=0
  shift
  [[ -n $VT_TEXT_PROBE ]] || vt_fail "vt_text_judge without a text probe (vt_text_probe PROBE)"
  if ! vt_alive; then
    VT_SEEN="the program has ended: no glyph sheet to judge with"
    return 2
  fi
  vt_window_geometry
  geometry="${VT_WIN_W}x${VT_WIN_H}+${VT_WIN_X}+${VT_WIN_Y}"
  VT_TEXT_READ=$("$VT_TEXT_PROBE" "$file" "$geometry" "/proc/$VT_PID/cwd/font.bmp" "$@" 2>&1) || status=$?
  VT_SEEN="${VT_TEXT_READ:-the probe printed nothing} (window $geometry of $file)"
  return "$status"
}

# Checks (for vt_row and vt_poll; each puts what the probe read into VT_SEEN). Each but
# vt_message_refused judges a new screenshot.
vt_message_shows() { vt_next_shot && vt_text_judge "$VT_SHOT" message "$1"; }
# The last screenshot's message line does not show TEXT (a near miss of what it shows),
# and the probe could look.
vt_message_refused() {
  local status=0
  vt_text_judge "$VT_SHOT" message "$1" || status=$?
  VT_SEEN="\"$1\" refused: $VT_SEEN"
  (( status == 1 ))
}
vt_help_shows() { vt_next_shot && vt_text_judge "$VT_SHOT" help; }
vt_help_gone() {
  local status=0
  vt_next_shot
  vt_text_judge "$VT_SHOT" help || status=$?
  (( status == 1 )) && [[ $VT_TEXT_READ == "help: 0 of "* ]]
}
# The frame counter OFFSET px left of the window's right edge shows a rate of at least MIN.
vt_frame_rate_shows() {
  vt_next_shot
  vt_text_judge "$VT_SHOT" rate "$1" || return 1
  [[ $VT_TEXT_READ =~ rate\ ([0-9]+)$ ]] && (( BASH_REMATCH[1] >= $2 ))
}
