# shellcheck shell=bash
# The planted-fault tests' shared part (sourced): a check passes on the tree and fails,
# saying what it found, on a copy with a fault planted. Each case prints one line,
# "ok   | NAME | ..." or "FAIL | NAME | ..." (on stderr), and planted_verdict ends the
# test: status 1 if any case failed, else "PASS".
#   planted_folder PREFIX          a scratch folder /tmp/PREFIX.XXXXXX, removed on exit;
#                                  sets PLANTED_TMP
#   planted_sources PREFIX CXX SOURCE_ROOT
#                                  for the tests that compile planted copies of sources:
#                                  planted_folder PREFIX, and PLANTED_CXX (the compiler)
#                                  and PLANTED_ROOT (the tree, an absolute path) set
#   planted_fails NAME EXPECTED COMMAND...
#                                  COMMAND (the check on the planted copy) must fail and
#                                  say EXPECTED (stdout or stderr)
#   planted_passes NAME COMMAND... COMMAND (the check on the tree, or on a copy whose
#                                  change is no fault) must pass; returns 1 when not
#   planted_bad NAME WHY           a case that went wrong before its check ran (the fault
#                                  could not be planted)
#   planted_after FILE ANCHOR LINE LINE put after the one line of FILE holding ANCHOR; a
#                                  planting that does not take (no such line, or more
#                                  than one) is a case gone wrong: the test stops
#   planted_verdict

PLANTED_TMP="" PLANTED_FAILED=0

planted_folder() {
  PLANTED_TMP=$(mktemp -d "/tmp/$1.XXXXXX")
  trap 'rm -rf "$PLANTED_TMP"' EXIT
}

# shellcheck disable=SC2034 # set for the scripts that source this file
planted_sources() {
  planted_folder "$1"
  PLANTED_CXX=$2
  PLANTED_ROOT=$(cd "$3" && pwd)
}

planted_bad() {
  echo "FAIL | $1 | $2" >&2
  PLANTED_FAILED=1
}

planted_fails() {
  local name=$1 expected=$2 out
  shift 2
  if out=$("$@" 2>&1); then
    planted_bad "$name" "the check passed: $out"
  elif [[ $out != *"$expected"* ]]; then
    planted_bad "$name" "the check failed without saying \"$expected\": $out"
  else
    echo "ok   | $name | $(grep -F -- "$expected" <<<"$out" | head -n1)"
  fi
}

planted_passes() {
  local name=$1 out
  shift
  if out=$("$@" 2>&1); then
    echo "ok   | $name | passes"
    return 0
  fi
  planted_bad "$name" "the check fails: $out"
  return 1
}

planted_after() {
  local file=$1 anchor=$2 line=$3 count
  count=$(grep -cF -- "$anchor" "$file" || true)
  if [[ $count != 1 ]]; then
    planted_bad "$anchor" "on $count lines of $file, not one: the case cannot be planted"
    exit 1
  fi
  awk -v anchor="$anchor" -v line="$line" '{ print } index($0, anchor) { print line }' \
    "$file" >"$file.new"
  mv "$file.new" "$file"
  grep -qxF -- "$line" "$file" || { planted_bad "$line" "not planted in $file"; exit 1; }
}

planted_verdict() {
  ((PLANTED_FAILED == 0)) || exit 1
  echo "PASS"
}
