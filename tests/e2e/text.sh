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

n=0
# Polls screenshots until the text read in GEOM contains every FRAGMENT; fails after LIMIT s.
# With $want_re set, the text must also match that regular expression. Leaves what it
# read in $text.
wait_text() {
  local geom=$1 limit=$2; shift 2
  local deadline=$(( SECONDS + limit )) f ok
  while :; do
    shot="$VT_LOGS/shot$n.png"; n=$((n + 1))
    vt_shot "$shot"
    text=$(vt_ocr "$shot" "$geom" | tr -d '\n')
    ok=1
    for f in "$@"; do [[ "$text" == *"$f"* ]] || ok=0; done
    if [[ -n "${want_re:-}" && ! "$text" =~ $want_re ]]; then ok=0; fi
    if (( ok )); then vt_note "read \"$text\""; return 0; fi
    (( SECONDS < deadline )) || vt_fail "expected \"$*\" in $geom, read \"$text\" ($shot)"
    sleep 0.2
  done
}

vt_start "$program"
vt_wait_window

# Shown for three seconds from start-up; the sliding title crosses the line at first.
wait_text "$message_line" 10 press key help screen

vt_key question
wait_text "$help_block" 20 specialcontrols standardcontrols toquit toreturn
vt_key question
deadline=$(( SECONDS + 20 ))
while :; do
  shot="$VT_LOGS/shot$n.png"; n=$((n + 1)); vt_shot "$shot"
  text=$(vt_ocr "$shot" "$help_block" | tr -d '\n')
  [[ "$text" != *specialcontrols* && "$text" != *toquit* ]] && break
  (( SECONDS < deadline )) || vt_fail "the help screen stayed after the second \"?\" ($shot)"
  sleep 0.2
done
vt_note "help screen hidden again"

# Key, then fragments of its confirmation on the message line.
while read -r key fragments; do
  vt_key "$key"
  # shellcheck disable=SC2086
  wait_text "$message_line" 20 $fragments
done <<'KEYS'
c frame/secondclockon
p pausemotion
o option bigbang
KEYS

# The frame counter stays on: "NN Frame/Sec" at the top right.
want_re='[0-9]+frame/sec' wait_text "$rate_corner" 30 frame/sec

vt_key Escape
vt_wait_exit 30
(( VT_STATUS == 0 )) || vt_fail "exit status $VT_STATUS after Escape"
vt_check_quiet
echo "PASS"
