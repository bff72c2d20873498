#!/usr/bin/env bash
# The settings table's compile-time check (controls/settings.cpp) holds for any number of
# fields: on copies of controls/settings.h and settings.cpp with flags planted after
# showFrameRate, a field with its row compiles, with an odd and with an even number of
# fields (the record's padding differs), and a field without its row stops the build at
# the check, saying so.
# Usage: setting_rows.sh CXX SOURCE_ROOT
set -euo pipefail
source "$(dirname "$0")/planted.sh"
planted_sources vornelt-setting-rows "$1" "$2"
cxx=$PLANTED_CXX root=$PLANTED_ROOT tmp=$PLANTED_TMP
message='every field of SimSettings has its row in settingRows'

# plant FILE ANCHOR LINE: LINE put after the one line of controls/FILE holding ANCHOR.
plant() { planted_after "$tmp/controls/$1" "$2" "$3"; }
field() {  # NAME: a flag after showFrameRate in the list of fields
  plant settings.h 'FIELD(int,   showFrameRate)' "    FIELD(int,   $1)  /* flag */ \\"
}
row() {  # NAME: its row after showFrameRate's
  plant settings.cpp 'flag  ("showFrameRate"' "    flag  (\"$1\", &SimSettings::$1, 0),"
}

# case_ NAME EXPECTED(builds|stops) PLANTINGS...: each planting is "field NAME" or "row NAME",
# put straight after showFrameRate's line, so the last one planted comes first.
case_() {
  local name=$1 expected=$2 fields
  shift 2
  rm -rf "$tmp/controls"
  mkdir -p "$tmp/controls"
  cp "$root/controls/settings.h" "$root/controls/settings.cpp" "$tmp/controls/"
  local planting
  for planting in "$@"; do
    # shellcheck disable=SC2086 # a planting is a function name and its argument
    $planting
  done
  fields=$(grep -c '^    FIELD(' "$tmp/controls/settings.h")
  local compile=("$cxx" -std=c++17 -fsyntax-only -Wall -Wextra -Werror -I "$tmp" -I "$root"
    "$tmp/controls/settings.cpp")
  if [[ $expected == builds ]]; then
    planted_passes "$name ($fields fields): builds" "${compile[@]}" || true
  else
    planted_fails "$name ($fields fields): stops at the check" "$message" "${compile[@]}"
  fi
}

case_ "the tree as it is" builds
case_ "a flag with its row" builds "field extraFlag" "row extraFlag"
case_ "two flags with their rows" builds \
  "field secondFlag" "field extraFlag" "row secondFlag" "row extraFlag"
case_ "a flag without its row" stops "field extraFlag"
case_ "two flags, one without its row" stops "field secondFlag" "field extraFlag" "row extraFlag"
case_ "two flags with their rows out of order" stops \
  "field secondFlag" "field extraFlag" "row extraFlag" "row secondFlag"

planted_verdict
