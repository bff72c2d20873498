#!/usr/bin/env bash
# The menu entry passes desktop-file-validate; the manual page passes mandoc's and
# groff's checks without a message, renders with man, and names every key the program
# handles (controls/keys.cpp) in its KEYS section.
# Usage: lint.sh SOURCE_DIR MANUAL_PAGE (the configured page, BUILD_DIR/packaging/vornelt.6)
set -euo pipefail
src=$1
page=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

out=$(desktop-file-validate "$src/packaging/vornelt.desktop" 2>&1) || fail "desktop-file-validate: $out"
[[ -z $out ]] || fail "desktop-file-validate: $out"
echo "-- desktop entry valid"

out=$(mandoc -Tlint "$page" 2>&1) || fail "mandoc -Tlint: $out"
[[ -z $out ]] || fail "mandoc -Tlint: $out"
out=$(groff -ww -z -man "$page" 2>&1) || fail "groff -ww: $out"
[[ -z $out ]] || fail "groff -ww: $out"
rendered=$(MANWIDTH=80 man -l "$page" 2>&1) || fail "man -l: $rendered"
for heading in NAME SYNOPSIS DESCRIPTION KEYS ENVIRONMENT FILES "EXIT STATUS" NOTES; do
  grep -q "^$heading\$" <<<"$rendered" || fail "no $heading section in the rendered page"
done
echo "-- manual page: no lint message, renders with every section"

# The keys the program handles, by the names the page uses.
handled=$(
  sed -n "s/^ *case '\\(.\\)':.*/\\1/p" "$src/controls/keys.cpp" | tr '[:upper:]' '[:lower:]' | sed 's/^ $/Space/'
  grep -q 'case 27:' "$src/controls/keys.cpp" && echo Escape
  # The table of setting keys: {'-', '=', false, ...} and {GLUT_KEY_END, GLUT_KEY_HOME, true, ...}.
  sed -n "s/^ *{'\\(.\\)', '\\(.\\)', false,.*/\\1\\n\\2/p" "$src/controls/keys.cpp"
  {
    sed -n 's/^ *case GLUT_KEY_\([A-Z_]*\):.*/\1/p' "$src/controls/keys.cpp"
    sed -n 's/^ *{GLUT_KEY_\([A-Z_]*\), GLUT_KEY_\([A-Z_]*\), true,.*/\1\n\2/p' "$src/controls/keys.cpp"
  } | sed 's/^PAGE_UP$/Page Up/; s/^PAGE_DOWN$/Page Down/' |
    awk '{ print toupper(substr($0, 1, 1)) tolower(substr($0, 2)) }' | sed 's/ down$/ Down/; s/ up$/ Up/'
)
handled=$(LC_ALL=C sort -u <<<"$handled")
# The tags of the KEYS section: ".B key" or ".BR key sep key ...", the keys in bold.
tags=$(awk '/^\.SH/ { keys = ($2 == "KEYS") } keys && prev == ".TP" { print } { prev = $0 }' "$page")
documented=$(while read -r macro args; do
  if [[ $macro == .B ]]; then
    xargs printf '%s\n' <<<"$args" | head -n1
  else
    xargs printf '%s\n' <<<"$args" | awk 'NR % 2 == 1'
  fi
done <<<"$tags" | LC_ALL=C sort -u)
missing=$(LC_ALL=C comm -23 <(echo "$handled") <(echo "$documented"))
[[ -z $missing ]] || fail "keys the program handles but the manual page does not list: ${missing//$'\n'/ }"
[[ $(wc -l <<<"$handled") -ge 30 ]] || fail "found only $(wc -l <<<"$handled") keys in keys.cpp: ${handled//$'\n'/ }"
echo "-- manual page lists all $(wc -l <<<"$handled") keys: ${handled//$'\n'/ }"
echo "PASS"
