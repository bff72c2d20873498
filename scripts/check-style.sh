#!/usr/bin/env bash
# The house habits, checked:
#  - layout: every C and C++ file of the tree as .clang-format says, by clang-format 19
#    (clang-format-19: Debian 12 and Debian 13 both have it; other versions lay some
#    lines out otherwise, so the check names the one whose verdict counts);
#  - clang-tidy: the checks of .clang-tidy pass, warnings as errors, on every file of a
#    build's compilation database, by clang-tidy 19 (clang-tidy-19, on both releases:
#    Debian 12's default, 14, lacks checks that 19 runs, so the check names one);
#  - shellcheck: no finding (.shellcheckrc) in any shell script of the tree: *.sh,
#    *.sh.in and every file whose first line is a sh or bash "#!" line;
#  - layers: every include of the source folders runs down the layers of layers.txt
#    (scripts/check-layers.sh);
#  - end-to-end scripts: every tests/e2e/*.sh is run by a vornelt_e2e_test line of
#    tests/e2e/CMakeLists.txt, and every such line has its script (scripts/check-e2e-tests.sh).
# The tree's files are git's tracked files where the root is a repository's, and
# elsewhere (a release tarball, a machine without git) every file below the root but
# .git and the build folders (build*/ and out/ as .gitignore has them, and any folder
# holding a CMakeCache.txt). Each check fails when it finds no file to check.
# Usage: check-style.sh [BUILD_DIR]  (default build-clang; a configured build:
# CMakeLists.txt writes compile_commands.json). Exits non-zero on any finding.
#        check-style.sh --no-tidy  (every check but clang-tidy, which needs the clang
# build and takes minutes; the quick loop, scripts/test.sh quick, runs this)
# To fix the layout of a file: clang-format-19 -i FILE.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd -P)
cd "$root"
tidy=1
if [[ ${1:-} == --no-tidy ]]; then
  tidy=0
  shift
fi
build=${1:-build-clang}

tree_files() {
  if command -v git >/dev/null 2>&1 &&
    [[ $(git rev-parse --show-toplevel 2>/dev/null) == "$root" ]]; then
    git ls-files
  else
    find . \( -path ./.git -o -path './build*' -o -path ./out \
      -o -type d -exec test -e '{}/CMakeCache.txt' ';' \) -prune \
      -o -type f -print | sed 's|^\./||'
  fi | LC_ALL=C sort
}

is_shell_script() {
  case $1 in *.sh | *.sh.in) return 0 ;; esac
  local first=""
  IFS= read -r -n 80 first <"$1" 2>/dev/null || [[ -n $first ]] || return 1
  [[ $first =~ ^#!.*[/\ ](ba)?sh([[:space:]]|$) ]]
}

listing=$(tree_files)
[[ -n $listing ]] || { echo "check-style: no file found below $root" >&2; exit 1; }
sources=() scripts=()
while IFS= read -r file; do
  [[ -f $file ]] || continue # tracked, but deleted in the work tree
  case $file in
    *.c | *.cpp | *.h) sources+=("$file") ;;
    *) if is_shell_script "$file"; then scripts+=("$file"); fi ;;
  esac
done <<<"$listing"

status=0
clang_format=clang-format-19
echo "== layout ($clang_format): ${#sources[@]} files"
if ! command -v "$clang_format" >/dev/null 2>&1; then
  echo "check-style: $clang_format is not installed (bash scripts/install-deps.sh test)" >&2
  status=1
elif ((${#sources[@]} == 0)); then
  echo "check-style: no C or C++ file to check the layout of" >&2
  status=1
elif ! "$clang_format" --dry-run -Werror "${sources[@]}"; then
  echo "check-style: layout differs from .clang-format (see above; $clang_format -i FILE fixes it)" >&2
  status=1
fi

echo "== shell scripts (shellcheck): ${#scripts[@]} files"
if ! command -v shellcheck >/dev/null 2>&1; then
  echo "check-style: shellcheck is not installed (bash scripts/install-deps.sh test)" >&2
  status=1
elif ((${#scripts[@]} == 0)); then
  echo "check-style: no shell script to check" >&2
  status=1
elif ! shellcheck "${scripts[@]}"; then
  echo "check-style: shellcheck reported findings (above: fix each, or disable it on its" \
    "line with the reason why the fix would be wrong)" >&2
  status=1
fi

echo "== layers (scripts/check-layers.sh, layers.txt)"
if ! bash scripts/check-layers.sh "$root"; then
  echo "check-style: an include runs up a layer (above; layers.txt lists the layers and the" \
    "exceptions kept on purpose)" >&2
  status=1
fi

echo "== end-to-end scripts (scripts/check-e2e-tests.sh, tests/e2e/CMakeLists.txt)"
if ! bash scripts/check-e2e-tests.sh "$root"; then
  echo "check-style: an end-to-end script that never runs, or a test without its script" \
    "(above: add its vornelt_e2e_test line, or remove the script)" >&2
  status=1
fi

if ((tidy == 0)); then
  echo "== clang-tidy: left out (--no-tidy; the test command runs it on the clang build)"
  exit $status
fi
echo "== clang-tidy on $build/compile_commands.json"
database=$build/compile_commands.json
entries=0
[[ -f $database ]] && entries=$(grep -c '"file"' "$database" || true)
if [[ ! -f $database ]]; then
  echo "check-style: no $database" >&2
  status=1
elif ((entries == 0)); then
  echo "check-style: $database lists no file" >&2
  status=1
else
  log=$(mktemp)
  if ! run-clang-tidy-19 -quiet -p "$build" -j2 -clang-tidy-binary "$(command -v clang-tidy-19)" >"$log" 2>&1; then
    grep -E '(warning|error): ' "$log" | sort -u >&2 || cat "$log" >&2
    echo "check-style: clang-tidy reported findings (above)" >&2
    status=1
  else
    echo "clang-tidy: no findings in $entries files"
  fi
  rm -f "$log"
fi
exit $status
