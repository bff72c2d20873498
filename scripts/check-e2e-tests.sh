#!/usr/bin/env bash
# Checks that every end-to-end script runs: each tests/e2e/NAME.sh has a
# vornelt_e2e_test(NAME NAME ...) line in tests/e2e/CMakeLists.txt, and each such line
# has its script. A NAME may be a loop's variable (foreach(name a b c) on one line, then
# vornelt_e2e_test(NAME ${name} ...)); comments are not lines.
# Usage: check-e2e-tests.sh [ROOT]   (default: the repository this script is in)
set -euo pipefail
root=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
dir=$root/tests/e2e
list=$dir/CMakeLists.txt
[[ -f $list ]] || { echo "check-e2e-tests: no $list" >&2; exit 1; }

code=$(sed 's/#.*//' "$list")
declare -A named=() loops=()
while read -r variable words; do
  loops[$variable]=$words
done < <(sed -nE 's/^[[:space:]]*foreach\(([A-Za-z_][A-Za-z0-9_]*)[[:space:]]+([^)]*)\).*/\1 \2/p' <<<"$code")
status=0
while read -r name; do
  if [[ $name =~ ^\$\{([A-Za-z_][A-Za-z0-9_]*)\}$ ]]; then
    variable=${BASH_REMATCH[1]}
    if [[ -z ${loops[$variable]+x} ]]; then
      echo "check-e2e-tests: $list: NAME $name, but no foreach($variable ...) on one line" >&2
      status=1
      continue
    fi
    for word in ${loops[$variable]}; do named[$word]=1; done
  else
    named[$name]=1
  fi
done < <(grep -oE 'vornelt_e2e_test\([[:space:]]*NAME[[:space:]]+[^[:space:])]+' <<<"$code" | awk '{print $NF}')
((${#named[@]} > 0)) || { echo "check-e2e-tests: no vornelt_e2e_test line in $list" >&2; exit 1; }

scripts=0
for script in "$dir"/*.sh; do
  [[ -e $script ]] || continue
  scripts=$((scripts + 1))
  name=$(basename "$script" .sh)
  [[ -n ${named[$name]+x} ]] && continue
  echo "check-e2e-tests: tests/e2e/$name.sh is run by no vornelt_e2e_test line of tests/e2e/CMakeLists.txt" >&2
  status=1
done
((scripts > 0)) || { echo "check-e2e-tests: no script in $dir" >&2; exit 1; }
for name in "${!named[@]}"; do
  [[ -f $dir/$name.sh ]] && continue
  echo "check-e2e-tests: vornelt_e2e_test(NAME $name) in tests/e2e/CMakeLists.txt has no tests/e2e/$name.sh" >&2
  status=1
done
((status == 0)) && echo "check-e2e-tests: ${#named[@]} tests, each with its script, and $scripts scripts, each run"
exit $status
