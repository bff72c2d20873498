#!/usr/bin/env bash
# The compile-time checks of two tables: the idle routes (app/inhibit.cpp, one row for each
# InhibitRoute, in its order) and the X atoms (app/atoms.cpp, every field of XAtoms named
# once). On copies of the files with routes, rows, fields and names planted, the tree and
# a route or a field with its row compile; a route without its row, rows out of order, a
# field without its name and a field named twice stop the build at the check, saying so.
# Usage: table_rows.sh CXX SOURCE_ROOT
set -euo pipefail
source "$(dirname "$0")/planted.sh"
planted_sources vornelt-table-rows "$1" "$2"
cxx=$PLANTED_CXX root=$PLANTED_ROOT tmp=$PLANTED_TMP
read -ra dbus_flags <<<"$(pkg-config --cflags dbus-1)"

# A route planted after the session manager's, as org.freedesktop.PowerManagement would be.
route() { planted_after "$tmp/app/inhibit.h" 'sessionManager,  //' '    powerManagement,'; }
power_row='    {InhibitRoute::powerManagement, "org.freedesktop.PowerManagement", "/org/freedesktop/PowerManagement/Inhibit", "org.freedesktop.PowerManagement.Inhibit", "Inhibit", InhibitArguments::applicationReason, "UnInhibit"},'
row() { planted_after "$tmp/app/inhibit.cpp" '"Uninhibit"},' "$power_row"; }
row_first() { planted_after "$tmp/app/inhibit.cpp" 'constexpr Route routes[] = {' "$power_row"; }
# A field planted after netWmPid, and its name; a row naming a field already named.
field() { planted_after "$tmp/app/atoms.h" 'Atom netWmPid = None;' '    Atom netWmName = None;'; }
name() { planted_after "$tmp/app/atoms.cpp" '{"_NET_WM_PID", &XAtoms::netWmPid},' '    {"_NET_WM_NAME", &XAtoms::netWmName},'; }
named_twice() {
  sed -i 's|{"_NET_WM_PID", &XAtoms::netWmPid},|{"_NET_WM_PID", \&XAtoms::netActiveWindow},|' "$tmp/app/atoms.cpp"
  grep -qF '{"_NET_WM_PID", &XAtoms::netActiveWindow},' "$tmp/app/atoms.cpp" ||
    { planted_bad "named twice" "not planted in atoms.cpp"; exit 1; }
}

# case_ NAME FILE EXPECTED(builds|stops) MESSAGE PLANTINGS...: FILE (inhibit.cpp or
# atoms.cpp) compiled on fresh copies of the two tables' files with the plantings made.
case_() {
  local name=$1 file=$2 expected=$3 message=$4 planting
  shift 4
  rm -rf "$tmp/app"
  mkdir -p "$tmp/app"
  cp "$root"/app/{inhibit,atoms}.{h,cpp} "$tmp/app/"
  for planting in "$@"; do $planting; done
  local compile=("$cxx" -std=c++17 -fsyntax-only -Wall -Wextra -Werror -I "$tmp" -I "$root"
    "${dbus_flags[@]}" "$tmp/app/$file")
  if [[ $expected == builds ]]; then
    planted_passes "$name: builds" "${compile[@]}" || true
  else
    planted_fails "$name: stops at the check" "$message" "${compile[@]}"
  fi
}

routes='every InhibitRoute has its row in routes, in its order'
atoms='every field of XAtoms has its name in atomNames, once'
case_ "the routes as they are" inhibit.cpp builds ""
case_ "a route with its row" inhibit.cpp builds "" route row
case_ "a route without its row" inhibit.cpp stops "$routes" route
case_ "a route with its row first, out of order" inhibit.cpp stops "$routes" route row_first
case_ "the atoms as they are" atoms.cpp builds ""
case_ "a field with its name" atoms.cpp builds "" field name
case_ "a field without its name" atoms.cpp stops "$atoms" field
case_ "a field named twice, another not at all" atoms.cpp stops "$atoms" named_twice

planted_verdict
