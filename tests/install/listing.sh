#!/usr/bin/env bash
# The listing's validation (scripts/check-listing.sh, run by the lint and by
# scripts/package.sh) passes on the listing and fails, naming the finding, on a copy with
# a fault planted: a finding of each severity, and an unknown tag besides the one it
# allows, so that what it allows stays that narrow.
# Usage: listing.sh SOURCE_ROOT
set -euo pipefail
source "$(dirname "$0")/../style/planted.sh"
root=$(cd "$1" && pwd)
check=$root/scripts/check-listing.sh
listing=$root/packaging/org.example.vornelt.metainfo.xml
planted_folder vornelt-listing

planted_passes "the listing itself" bash "$check" "$listing" || exit 1

# planted NAME EXPECTED SED_SCRIPT: on a copy of the listing edited by SED_SCRIPT, the
# check must fail and say EXPECTED.
planted() {
  local name=$1 expected=$2 copy=$PLANTED_TMP/org.example.vornelt.metainfo.xml
  sed "$3" "$listing" >"$copy"
  if cmp -s "$copy" "$listing"; then
    planted_bad "$name" "the fault did not take (\"$3\" changed nothing)"
  else
    planted_fails "$name" "$expected" bash "$check" "$copy"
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
planted_fails "a listing that is not there" "no listing" bash "$check" "$PLANTED_TMP/absent.metainfo.xml"

planted_verdict
