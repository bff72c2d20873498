#!/usr/bin/env bash
# The listing's validation (scripts/check-listing.sh, run by the lint and by
# scripts/package.sh) passes on the listing and fails, naming the finding, on a copy with
# a fault planted: a finding of each severity, and an unknown tag besides the one it
# allows, so that what it allows stays that narrow.
# Usage: listing.sh SOURCE_ROOT
set -euo pipefail
root=$(cd "$1" && pwd)
check=$root/scripts/check-listing.sh
listing=$root/packaging/org.example.vornelt.metainfo.xml
tmp=$(mktemp -d /tmp/vornelt-listing.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
failed=0

bash "$check" "$listing" || { echo "FAIL: the check fails on the listing itself" >&2; exit 1; }

# planted NAME EXPECTED SED_SCRIPT: on a copy of the listing edited by SED_SCRIPT, the
# check must fail and say EXPECTED.
planted() {
  local name=$1 expected=$2 copy=$tmp/org.example.vornelt.metainfo.xml out
  sed "$3" "$listing" >"$copy"
  if cmp -s "$copy" "$listing"; then
    echo "FAIL | $name | the fault did not take (\"$3\" changed nothing)" >&2
    failed=1
  elif out=$(bash "$check" "$copy" 2>&1); then
    echo "FAIL | $name | the check passed: $out" >&2
    failed=1
  elif [[ $out != *"$expected"* ]]; then
    echo "FAIL | $name | the check failed without saying \"$expected\": $out" >&2
    failed=1
  else
    echo "ok   | $name | $(grep -F "$expected" <<<"$out" | head -n1)"
  fi
}

planted "malformed XML (error)" "error: xml-markup-invalid" 's|</summary>|</summary|'
planted "no licence the validator knows (error)" "metadata-license-invalid" \
  's|<metadata_license>CC0-1.0<|<metadata_license>Mine<|'
planted "a summary ending with a dot (info)" "info: summary-has-dot-suffix" \
  's|glowing particles</summary>|glowing particles.</summary>|'
planted "an unknown tag besides <developer> (info)" "unknown-tag homepage" \
  's|^  <launchable |  <homepage>none</homepage>\n&|'
planted "no content rating" "content-rating-missing" '/<content_rating /d'
out=$(bash "$check" "$tmp/absent.metainfo.xml" 2>&1) && {
  echo "FAIL | a listing that is not there | the check passed: $out" >&2
  failed=1
}

((failed == 0)) || exit 1
echo "PASS"
