#!/usr/bin/env bash
# The house habits, checked: every tracked C and C++ file laid out as .clang-format says,
# and clang-tidy's checks (.clang-tidy) passing with warnings as errors on every file of a
# build's compilation database. Usage: check-style.sh [BUILD_DIR]  (default build-clang;
# a configured build: CMakeLists.txt writes compile_commands.json). Exits non-zero on any
# finding. To fix the layout of a file: clang-format -i FILE.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
build=${1:-build-clang}

status=0
mapfile -t sources < <(git ls-files '*.c' '*.cpp' '*.h')
echo "== layout (clang-format): ${#sources[@]} files"
if ! clang-format --dry-run -Werror "${sources[@]}"; then
  echo "check-style: layout differs from .clang-format (see above; clang-format -i FILE fixes it)" >&2
  status=1
fi

echo "== clang-tidy on $build/compile_commands.json"
[[ -f "$build/compile_commands.json" ]] || { echo "check-style: no $build/compile_commands.json" >&2; exit 1; }
log=$(mktemp)
if ! run-clang-tidy -quiet -p "$build" -j2 >"$log" 2>&1; then
  grep -E '(warning|error): ' "$log" | sort -u >&2 || cat "$log" >&2
  echo "check-style: clang-tidy reported findings (above)" >&2
  status=1
else
  echo "clang-tidy: no findings in $(grep -c '"file"' "$build/compile_commands.json") files"
fi
rm -f "$log"
exit $status
