#!/usr/bin/env bash
# The end-to-end scripts' check (scripts/check-e2e-tests.sh) passes on the tree and fails,
# naming the script or the test, on a copy of tests/e2e with a fault planted: a script no
# vornelt_e2e_test line runs, a test line whose script is gone (one named literally and
# one of a foreach loop), and a test line commented out.
# Usage: e2e_scripts.sh SOURCE_ROOT
set -euo pipefail
source "$(dirname "$0")/planted.sh"
root=$(cd "$1" && pwd)
check=$root/scripts/check-e2e-tests.sh
planted_folder vornelt-e2e-scripts

planted_passes "the tree itself" bash "$check" "$root" || exit 1

# planted NAME EXPECTED_MESSAGE COMMAND...: on a fresh copy, COMMAND (run in the copy's
# tests/e2e) plants the fault; the check must fail and say EXPECTED_MESSAGE.
planted() {
  local name=$1 expected=$2 copy=$PLANTED_TMP/copy
  shift 2
  rm -rf "$copy"
  mkdir -p "$copy/scripts" "$copy/tests/e2e"
  cp "$check" "$copy/scripts/"
  cp "$root/tests/e2e/CMakeLists.txt" "$root"/tests/e2e/*.sh "$copy/tests/e2e/"
  bash "$copy/scripts/check-e2e-tests.sh" "$copy" >/dev/null 2>&1 || {
    planted_bad "$name" "the check fails on the unchanged copy"
    return
  }
  (cd "$copy/tests/e2e" && "$@")
  planted_fails "$name" "$expected" bash "$copy/scripts/check-e2e-tests.sh" "$copy"
}

planted "a script that no test line runs" \
  'tests/e2e/forgotten.sh is run by no vornelt_e2e_test line' \
  bash -c 'printf "#!/usr/bin/env bash\necho PASS\n" >forgotten.sh'
planted "a test line whose script is gone" \
  'vornelt_e2e_test(NAME identity) in tests/e2e/CMakeLists.txt has no tests/e2e/identity.sh' \
  rm identity.sh
planted "a test of a foreach loop whose script is gone" \
  'vornelt_e2e_test(NAME nofont) in tests/e2e/CMakeLists.txt has no tests/e2e/nofont.sh' \
  rm nofont.sh
planted "a test line commented out" \
  'tests/e2e/memcheck.sh is run by no vornelt_e2e_test line' \
  sed -i 's/^vornelt_e2e_test(NAME memcheck /# &/' CMakeLists.txt

planted_verdict
