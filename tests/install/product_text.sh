#!/usr/bin/env bash
# The product text is written once, in packaging/description.txt (the package's long
# description); its first sentence stands word for word in the README, the manual page
# and the software-centre listing, and the cycle those describe is the program's own:
# "about fifty seconds" for the whole cycle, and the manual page's "two seconds of empty
# space", "about 45 seconds of motion" and "two-second fade" for its phases.
# Usage: product_text.sh SOURCE_DIR MANUAL_PAGE CYCLE_FIGURES (the configured page,
# BUILD_DIR/packaging/vornelt.6, and the cycle_figures program built beside the tests)
set -euo pipefail
src=$1 page=$2 cycle_figures=$3
fail() { echo "FAIL: $*" >&2; exit 1; }

# Words only, one space between them: layout, line breaks and markup do not count.
words() { tr -s '[:space:]' ' ' | sed 's/^ //; s/ $//'; }
source_text=$(words <"$src/packaging/description.txt")
sentence=${source_text%%. *}.
[[ ${#sentence} -gt 40 ]] || fail "no first sentence in packaging/description.txt"
echo "-- the product sentence: \"$sentence\""

declare -A text
text[README]=$(words <"$src/README.md")
# Rendered in the C locale on one long line: plain hyphens, no hyphenation, no bold.
text[manual page]=$(LC_ALL=C MANWIDTH=400 man -l "$page" 2>/dev/null | sed 's/.\x08//g' | words) ||
  fail "man -l $page failed"
text[listing]=$(sed 's/<[^>]*>/ /g' "$src/packaging/org.example.vornelt.metainfo.xml" | words)
for document in README "manual page" listing; do
  [[ ${text[$document]} == *"$sentence"* ]] ||
    fail "the $document lacks the product sentence of packaging/description.txt"
done
echo "-- the README, the manual page and the listing carry it word for word"

read -r _ empty _ run _ fade _ whole < <("$cycle_figures") || fail "$cycle_figures printed nothing"
declare -A spelled=([2]=two [40]=forty [45]=forty-five [50]=fifty [60]=sixty)
[[ -n ${spelled[$whole]+x} && -n ${spelled[$empty]+x} && -n ${spelled[$fade]+x} ]] ||
  fail "no spelling for the cycle's figures (empty $empty, fade $fade, whole $whole s): add one"
expect() {  # DOCUMENT PHRASE
  [[ ${text[$1]} == *"$2"* ]] ||
    fail "the $1 lacks \"$2\" (the program's cycle: empty $empty s, motion $run s, fade $fade s, whole $whole s)"
}
for document in README "manual page" listing; do expect "$document" "cycles of about ${spelled[$whole]} seconds"; done
expect "manual page" "${spelled[$empty]} seconds of empty space"
expect "manual page" "about $run seconds of motion"
expect "manual page" "${spelled[$fade]}-second fade"
echo "-- the cycle they describe is the program's: empty $empty s, motion $run s, fade $fade s, whole $whole s"
echo "PASS"
