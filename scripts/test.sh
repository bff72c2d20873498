#!/usr/bin/env bash
# Installs what is missing, builds Vornelt and runs every test twice: in a normal build
# and in one with AddressSanitizer and UndefinedBehaviorSanitizer. In between it builds
# everything once more with clang and checks the layout and clang-tidy's checks
# (scripts/check-style.sh). Exits non-zero if any test or check fails.
#   test.sh quick  the quick loop: the normal build only, its tests labelled "quick"
#                  (unit, GL and style tests and the checks of the documents; no
#                  end-to-end or install test) and the style checks but clang-tidy
# VORNELT_BUILD_DIR, VORNELT_CLANG_BUILD_DIR and VORNELT_SANITIZE_BUILD_DIR choose the
# build folders (default: build, build-clang and build-sanitize).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
mode=${1:-all}
case $mode in
  all | quick) ;;
  *) echo "usage: test.sh [quick]" >&2; exit 2 ;;
esac
bash scripts/install-deps.sh test

build=${VORNELT_BUILD_DIR:-build}
clang_build=${VORNELT_CLANG_BUILD_DIR:-build-clang}
sanitize_build=${VORNELT_SANITIZE_BUILD_DIR:-build-sanitize}
ctest_args=(--output-on-failure -j2 --timeout 600)

status=0
summaries=()
run_ctest() {  # LABEL DIR [CTEST_OPTION...]
  local label=$1 dir=$2 log
  shift 2
  log=$(mktemp)
  set +e
  (cd "$dir" && ctest "${ctest_args[@]}" "$@") 2>&1 | tee "$log"
  local rc=${PIPESTATUS[0]}
  set -e
  summaries+=("$label: $(grep -E 'tests passed|tests failed' "$log" | tail -n1)")
  rm -f "$log"
  (( rc == 0 )) || status=1
}

echo "== normal build ($build)"
cmake -S . -B "$build" -DVORNELT_TESTS=ON -DVORNELT_BENCH=ON
cmake --build "$build" -j2

if [[ $mode == quick ]]; then
  # A label that names no test is a failure, not a pass.
  run_ctest "quick (ctest -L quick)" "$build" -L quick --no-tests=error
  echo "== style checks but clang-tidy"
  if bash scripts/check-style.sh --no-tidy; then
    summaries+=("style but clang-tidy: passed")
  else
    summaries+=("style but clang-tidy: failed")
    status=1
  fi
  echo "== summary of the quick loop ($SECONDS s; the whole run, bash scripts/test.sh, also"
  echo "   runs the end-to-end and install tests and the clang and sanitizer builds)"
  printf '%s\n' "${summaries[@]}"
  exit $status
fi
run_ctest normal "$build"

echo "== clang build ($clang_build), layout and clang-tidy"
cmake -S . -B "$clang_build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
cmake --build "$clang_build" -j2
if bash scripts/check-style.sh "$clang_build"; then
  summaries+=("clang build and style: passed")
else
  summaries+=("clang build and style: style checks failed")
  status=1
fi

echo "== sanitizer build ($sanitize_build)"
cmake -S . -B "$sanitize_build" -DVORNELT_SANITIZE=ON -DVORNELT_TESTS=ON -DVORNELT_BENCH=OFF
cmake --build "$sanitize_build" -j2
# The GL driver keeps allocations until exit: leak reports would be its, not ours.
ASAN_OPTIONS=detect_leaks=0:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_ctest sanitizer "$sanitize_build"

echo "== summary"
printf '%s\n' "${summaries[@]}"
exit $status
