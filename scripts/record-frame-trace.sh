#!/usr/bin/env bash
# Records the frame trace's checksums again (gl.test_frame_trace,
# tests/gl/test_frame_trace.cpp) after a deliberate change of what the frames compute or
# draw: builds and runs the test, writes each checksum that its failure names as changed
# into the source in the place of the old value, says which stretches of the run changed,
# then builds and runs the test again, which must now pass. Exits 1, and changes nothing,
# when the test fails otherwise (a crash, its other checks).
# Usage: record-frame-trace.sh [BUILD_DIR]   (default: VORNELT_BUILD_DIR, or build; a
# build configured with the tests, as the quick loop leaves it)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
build=${1:-${VORNELT_BUILD_DIR:-build}}
source=tests/gl/test_frame_trace.cpp
log=$(mktemp)
trap 'rm -f "$log"' EXIT

# Builds the test and runs it; its output in $log.
run_trace() {
  cmake --build "$build" --target gl_test_frame_trace -j2 >"$log" 2>&1 ||
    { cat "$log" >&2; echo "record-frame-trace: the test did not build" >&2; exit 1; }
  ctest --test-dir "$build" -R '^gl\.test_frame_trace$' --output-on-failure --no-tests=error >"$log" 2>&1
}

if run_trace; then
  echo "record-frame-trace: gl.test_frame_trace passes: every checksum stands, nothing to record"
  exit 0
fi
# One line for each checksum that differs: frame trace: "STRETCH" KIND checksum 0xOLDull
# is now 0xNEWull.
pattern='frame trace: "([^"]*)" (state|GL call) checksum 0x([0-9a-f]+)ull is now 0x([0-9a-f]+)ull'
changes=() stretches=()
declare -A named=()
while IFS= read -r line; do
  [[ $line =~ $pattern ]] || continue
  changes+=("${BASH_REMATCH[3]}"$'\t'"${BASH_REMATCH[4]}"$'\t'"${BASH_REMATCH[2]}"$'\t'"${BASH_REMATCH[1]}")
  [[ -n ${named[${BASH_REMATCH[1]}]:-} ]] || stretches+=("${BASH_REMATCH[1]}")
  named[${BASH_REMATCH[1]}]=1
done <"$log"
failures=$(grep -c ': Failure$' "$log" || true)
if (( ${#changes[@]} == 0 || failures != ${#changes[@]} )); then
  cat "$log" >&2
  echo "record-frame-trace: the test failed otherwise than by changed checksums" \
    "(${#changes[@]} changed of $failures failures): nothing recorded" >&2
  exit 1
fi
for change in "${changes[@]}"; do
  IFS=$'\t' read -r old _ <<<"$change"
  count=$(grep -c "0x${old}ull" "$source" || true)
  if (( count != 1 )); then
    echo "record-frame-trace: 0x${old}ull stands $count times in $source, not once: nothing recorded" >&2
    exit 1
  fi
done
for change in "${changes[@]}"; do
  IFS=$'\t' read -r old new kind what <<<"$change"
  sed -i "s/0x${old}ull/0x${new}ull/" "$source"
  echo "record-frame-trace: \"$what\": $kind checksum 0x${old}ull -> 0x${new}ull"
done
echo "record-frame-trace: ${#stretches[@]} stretch(es) changed; a stretch starts from the state" \
  "the one before left, so the first changed one is where the run now differs: ${stretches[0]}"
if ! run_trace; then
  cat "$log" >&2
  echo "record-frame-trace: gl.test_frame_trace still fails with the new values in $source" >&2
  exit 1
fi
echo "record-frame-trace: gl.test_frame_trace passes with the new values; $source holds them" \
  "(git diff $source shows them)"
