#!/usr/bin/env bash
# The menu entry passes desktop-file-validate; the manual page passes mandoc's and
# groff's checks without a message, renders with man, and names every key the program
# handles (controls/keys.cpp) in its KEYS section; the manual page and docs/desktop.md
# name the idle inhibitor's routes (app/inhibit.cpp) as the program tries them.
# Usage: lint.sh SOURCE_DIR MANUAL_PAGE KEY_LIST FIGURES (the configured page,
# BUILD_DIR/packaging/vornelt.6, the key_list program built beside the tests, and the
# end-to-end tests' figures program, tests/e2e/figures.cpp, which lists the routes)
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

# The keys the program handles, by the names the documents use: key_list prints the
# program's own key tables (controls/keys.h), one key a line, then a tab and the table.
key_list=${3:?usage: lint.sh SOURCE_DIR MANUAL_PAGE KEY_LIST}
listed=$("$key_list") || fail "$key_list did not list the keys (its message is above)"
handled=$(cut -f1 <<<"$listed" | LC_ALL=C sort -u)

# Each document must name exactly the keys of the tables: none missing, none extra.
same_keys() {
  local document=$1 named=$2 missing extra
  missing=$(LC_ALL=C comm -23 <(echo "$handled") <(echo "$named") | paste -sd' ')
  extra=$(LC_ALL=C comm -13 <(echo "$handled") <(echo "$named") | paste -sd' ')
  [[ -z $missing ]] || fail "keys the program handles but $document does not list: $missing"
  [[ -z $extra ]] || fail "keys $document lists but the program does not handle: $extra"
}

# The tags of the manual page's KEYS section: ".B key" or ".BR key sep key ...", the
# keys in bold; "Mouse" is the one tag that is not a key.
tags=$(awk '/^\.SH/ { keys = ($2 == "KEYS") } keys && prev == ".TP" { print } { prev = $0 }' "$page")
documented=$(while read -r macro args; do
  if [[ $macro == .B ]]; then
    xargs printf '%s\n' <<<"$args" | head -n1
  else
    xargs printf '%s\n' <<<"$args" | awk 'NR % 2 == 1'
  fi
done <<<"$tags" | { grep -vx Mouse || true; } | LC_ALL=C sort -u)
same_keys "the manual page" "$documented"

# The first column of the README's Controls table: keys in backquotes ("`[` `]`"), or
# named keys apart from them ("Page Up / Page Down").
rows=$(awk '/^## / { controls = ($0 == "## Controls") } controls && /^\| / && !/^\| Key \|/' "$src/README.md")
in_readme=$(while IFS='|' read -r _ cell _; do
  if [[ $cell == *'`'* ]]; then
    grep -o "\`[^\`]*\`" <<<"$cell" | tr -d '`'
  else
    sed 's/^ *//; s/ *$//; s| / |\n|g' <<<"$cell"
  fi
done <<<"$rows" | LC_ALL=C sort -u)
same_keys "the README's Controls table" "$in_readme"
echo "-- manual page and README list the $(wc -l <<<"$handled") keys of the tables: $(paste -sd' ' <<<"$handled")"

# The idle inhibitor's routes, by bus name in the order the program tries them: the manual
# page's entry for DBUS_SESSION_BUS_ADDRESS and the screen-saver item of docs/desktop.md
# (its `NAME.Inhibit` calls) name exactly those, in that order.
figures=${4:?usage: lint.sh SOURCE_DIR MANUAL_PAGE KEY_LIST FIGURES}
routes=$("$figures" inhibit-routes) || fail "$figures did not list the routes (its message is above)"
same_routes() {  # DOCUMENT NAMED
  [[ $2 == "$routes" ]] ||
    fail "$1 names the routes $(paste -sd' ' <<<"$2"), the program tries $(paste -sd' ' <<<"$routes")"
}
entry=$(awk '/^\.(SH|TP)/ { on = 0 } on { print } prev == ".TP" && $0 == ".B DBUS_SESSION_BUS_ADDRESS" { on = 1 } { prev = $0 }' "$page")
same_routes "the manual page's DBUS_SESSION_BUS_ADDRESS" "$(grep -o 'org\.[A-Za-z0-9_.]*[A-Za-z0-9_]' <<<"$entry" || true)"
item=$(awk '/^- \*\*/ { on = index($0, "**Screen saver.**") > 0 } on' "$src/docs/desktop.md")
tick=$(printf '\x60')  # the backquote around code in Markdown
same_routes "docs/desktop.md's screen-saver item" \
  "$(grep -o "${tick}org\.[A-Za-z0-9_.]*\.Inhibit${tick}" <<<"$item" | sed "s/^$tick//; s/\.Inhibit$tick\$//" || true)"
echo "-- manual page and docs/desktop.md name the $(wc -l <<<"$routes") routes: $(paste -sd' ' <<<"$routes")"

# The software-centre listing: appstreamcli finds nothing to say about it offline but
# what scripts/check-listing.sh allows, with its reasons (no error, warning or hint
# besides: as --strict, any but the pedantic ones fail), its file is named by its id, and
# the desktop id it launches is the menu entry that is installed.
listings=("$src"/packaging/*.metainfo.xml)
if ((${#listings[@]} != 1)) || [[ ! -f ${listings[0]} ]]; then
  fail "not one packaging/*.metainfo.xml: ${listings[*]}"
fi
listing=${listings[0]}
out=$(bash "$src/scripts/check-listing.sh" "$listing" 2>&1) || fail "appstreamcli validate: $out"
id=$(sed -n 's|^ *<id>\(.*\)</id> *$|\1|p' "$listing")
[[ $(basename "$listing") == "$id.metainfo.xml" ]] || fail "$(basename "$listing") is not named by its id \"$id\""
launchable=$(sed -n 's|^ *<launchable type="desktop-id">\(.*\)</launchable> *$|\1|p' "$listing")
[[ -n $launchable && -f $src/packaging/$launchable ]] ||
  fail "the listing launches \"$launchable\", not a menu entry in packaging/"
grep -q "^share/applications/$launchable\$" "$src/tests/install/expected_files.txt" ||
  fail "the listing launches $launchable, which is not installed"
echo "-- listing $id valid ($(tail -n 1 <<<"$out")), launches $launchable"
echo "PASS"
