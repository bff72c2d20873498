#!/usr/bin/env bash
# Hyperspace on a screen wider than the largest texture the GL driver makes (run on a
# 17000 x 300 virtual screen; the software driver's limit is 16384): the program goes
# full screen, Space turns hyperspace on, and the picture keeps its particles and their
# trails, never a white wash, with no GL error.
# Usage: huge_screen.sh PROGRAM SCREEN_GRAB
set -euo pipefail
source "$(dirname "$0")/../../scripts/x-session.sh"
program=$1 grab=$2

# The driver reports every GL error on stderr, naming the call that raised it; the
# program's own error line may be hidden by the very fault it reports.
export MESA_DEBUG=1

vt_screen_size
(( VT_SCREEN_W > 16384 )) || vt_fail "the screen is ${VT_SCREEN_W}x${VT_SCREEN_H}; this test wants one wider than 16384 (VORNELT_XVFB_SCREEN)"
half=$(( VT_SCREEN_W / 2 ))

# ImageMagick refuses pictures over 16K wide: the screen is read in two halves and each
# measured on its own. Sets white and lit: the fractions of the screen that are white
# (grey above 90%) and lit (above 20%).
measure() {
  local left="$VT_LOGS/shot$VT_SHOTS-left.ppm" right="$VT_LOGS/shot$VT_SHOTS-right.ppm"
  VT_SHOTS=$(( VT_SHOTS + 1 ))
  "$grab" "${half}x${VT_SCREEN_H}+0+0" "$left" || vt_fail "cannot read the left half of the screen"
  "$grab" "${half}x${VT_SCREEN_H}+${half}+0" "$right" || vt_fail "cannot read the right half of the screen"
  local whole="${half}x${VT_SCREEN_H}+0+0"
  read -r white lit < <(awk -v wl="$(vt_bright_fraction "$left" "$whole" 90)" \
      -v wr="$(vt_bright_fraction "$right" "$whole" 90)" -v ll="$(vt_bright_fraction "$left" "$whole" 20)" \
      -v lr="$(vt_bright_fraction "$right" "$whole" 20)" 'BEGIN { printf "%.6f %.6f\n", (wl + wr) / 2, (ll + lr) / 2 }')
  [[ -n "$lit" ]] || vt_fail "no figures from $left and $right"
  VT_SHOT=$left
}
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }
mesa_errors() { grep -c 'Mesa: User error' "$VT_LOGS/stderr" || true; }
# A washed-out screen fails at once, with the driver's first complaint if it made one.
# The wash covers nearly the whole screen; the trails of hyperspace whiten the cloud's
# band more with every second (a few per cent of the screen within the test), so the
# line is drawn at half the screen.
judge() {
  local white=$1 lit=$2 what=$3
  above "$white" 0.5 && vt_fail "$what: $white of the screen is white, a wash (lit $lit; stderr: $(head -c 400 "$VT_LOGS/stderr"))"
  (( $(mesa_errors) == 0 )) || vt_fail "$what: GL errors: $(head -c 400 "$VT_LOGS/stderr")"
  return 0
}
# A new picture, judged (a wash fails at once): holds once more than LIMIT of the screen
# is lit.
lit_above() {  # LIMIT WHAT
  measure
  judge "$white" "$lit" "$2"
  VT_SEEN="lit $lit, white $white"
  above "$lit" "$1"
}

vt_start "$program"
vt_wait_window
vt_wait_size "$VT_SCREEN_W" "$VT_SCREEN_H" 60
vt_note "full screen at ${VT_SCREEN_W}x${VT_SCREEN_H}"

# The cloud first, plainly drawn: some lit pixels, no white wash.
vt_poll 60 "cloud" lit_above 0.0002 "before hyperspace"
plain=$lit

# Hyperspace: the trails pile up until the lit part has at least tripled; every
# picture on the way, and a few after, must be free of the wash.
vt_key space
vt_poll 60 "trails (lit at least three times $plain)" lit_above "$(awk -v p="$plain" 'BEGIN { print 3 * p }')" \
  "in hyperspace"
for i in 1 2 3; do
  measure
  judge "$white" "$lit" "in hyperspace, picture $i after the trails"
  vt_note "later picture $i: lit $lit, white $white"
done

vt_quit_and_check 60
echo "PASS"
