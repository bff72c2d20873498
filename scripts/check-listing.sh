#!/usr/bin/env bash
# Validates a software-centre listing offline with appstreamcli as its --strict does
# (every error, warning and info fails; pedantic hints do not), the same on AppStream
# 0.16 (Debian 12) and 1.0 (Debian 13), except for the findings allowed below, each for
# its reason. The one listing serves both releases, and each validator has one thing to
# say of it that the other has not.
# Usage: check-listing.sh LISTING. Prints the validator's verdict and any finding it
# allowed; exits non-zero, naming each finding, on any other.
set -euo pipefail
listing=${1:?usage: check-listing.sh LISTING}

# A finding allowed is "TAG" (with any hint) or "TAG HINT" (with that hint only).
allowed=(
  # AppStream 1.0 warns when a listing names no homepage. Vornelt has none yet, and an
  # address made up for it would send every software centre's visitors nowhere: once
  # one exists, name it with <url type="homepage"> and drop this line.
  "url-homepage-missing"
  # AppStream 0.16 predates <developer id><name>, which 1.0 asks for in place of the
  # <developer_name> it deprecates: 0.16 calls that tag unknown (info) and its readers
  # skip it. That tag only: any other unknown tag still fails.
  "unknown-tag developer"
)

# appstreamcli says nothing and succeeds on a file that is not there.
[[ -f $listing && -r $listing ]] || { echo "check-listing: no listing $listing" >&2; exit 1; }
command -v appstreamcli >/dev/null 2>&1 ||
  { echo "check-listing: appstreamcli is not installed (appstream)" >&2; exit 1; }
version=$(appstreamcli --version | sed -n 's/^AppStream[^0-9]*\([0-9][0-9.]*\).*/\1/p' | head -n 1)

# The validator's own verdict first; only a failure is read finding by finding, from the
# YAML report (0.16 passes any YAML report, --strict or not, so it cannot be the verdict).
status=0
verdict=$(appstreamcli validate --no-net --strict "$listing" 2>&1) || status=$?
if ((status == 0)); then
  echo "check-listing: $(basename "$listing") valid, no finding (AppStream $version)"
  exit 0
fi
report=$(appstreamcli validate --no-net --format yaml "$listing" 2>&1) || true

# The report's findings, one a line: SEVERITY TAB TAG [HINT] (the hint's first line,
# unquoted).
findings=$(awk '
  function flush() { if (tag != "") print severity "\t" tag (hint != "" ? " " hint : "") }
  /^- tag: / { flush(); tag = substr($0, 8); severity = ""; hint = ""; next }
  tag != "" && /^  severity: / { severity = substr($0, 13); next }
  tag != "" && /^  hint: / {
    hint = substr($0, 9)
    if (hint ~ /^["\047]/) { hint = substr(hint, 2); sub(/["\047]$/, "", hint) }
    next
  }
  END { flush() }' <<<"$report")
if [[ -z $findings ]]; then
  echo "check-listing: appstreamcli failed (status $status), but its report names no finding:" >&2
  echo "$verdict" >&2
  echo "$report" >&2
  exit 1
fi

failed=0
while IFS=$'\t' read -r severity finding; do
  [[ $severity != pedantic ]] || continue
  ok=""
  for entry in "${allowed[@]}"; do
    if [[ $finding == "$entry" || ($entry != *" "* && $finding == "$entry "*) ]]; then ok=1; fi
  done
  if [[ -n $ok ]]; then
    echo "check-listing: allowed $severity: $finding (AppStream $version)"
  else
    echo "check-listing: $severity: $finding" >&2
    failed=1
  fi
done <<<"$findings"
if ((failed)); then
  echo "check-listing: $(basename "$listing") fails AppStream $version's validation (above)" >&2
  exit 1
fi
echo "check-listing: $(basename "$listing") valid but for the findings allowed above"
