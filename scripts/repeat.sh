#!/usr/bin/env bash
# Runs a set of tests several times in a row and counts each test's failures, so that a
# test that fails now and then shows as one; then prints, for every end-to-end row and
# poll seen (vt_row, vt_poll), its slowest wait against its bound, nearest the edge first
# (a row of one look, bound 0, last), and the seconds from Escape to the end of each quit
# row.
# Usage: repeat.sh [--busy N] [--logs DIR] TIMES BUILD_DIR [CTEST_ARGS...]
#   repeat.sh 5 build -R '^e2e\.'              the end-to-end group five times
#   repeat.sh --busy 2 5 build -R '^e2e\.'     the same with both cores kept busy
#   repeat.sh 20 build -R '^e2e\.window_manager$'
# CTEST_ARGS choose the tests (-R, -L, -E; all by default) and go to ctest after
# --output-on-failure --timeout 600. --busy N: N busy loops beside the tests, from the
# first run to the last. --logs DIR: where each run's ctest log is kept, as run-K.log
# (by default a new folder under /tmp). A sanitizer build wants the environment the test
# command gives it (the ASAN_OPTIONS and UBSAN_OPTIONS of scripts/test.sh).
# Exits 1 if any run failed.
set -euo pipefail
busy=0 logs=""
while [[ ${1:-} == --* ]]; do
  case $1 in
    --busy) busy=$2; shift 2 ;;
    --logs) logs=$2; shift 2 ;;
    *) echo "repeat.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
if (( $# < 2 )) || ! [[ $1 =~ ^[1-9][0-9]*$ && $busy =~ ^[0-9]+$ ]]; then
  echo "usage: repeat.sh [--busy N] [--logs DIR] TIMES BUILD_DIR [CTEST_ARGS...]" >&2
  exit 2
fi
times=$1 build=$2
shift 2
[[ -f "$build/CTestTestfile.cmake" ]] || { echo "repeat.sh: no tests in $build (configure it with -DVORNELT_TESTS=ON)" >&2; exit 2; }
logs=${logs:-$(mktemp -d /tmp/vornelt-repeat.XXXXXX)}
mkdir -p "$logs"

loops=()
# shellcheck disable=SC2317  # run by the EXIT trap
stop_loops() { (( ${#loops[@]} == 0 )) || kill "${loops[@]}" 2>/dev/null || true; }
trap stop_loops EXIT
for (( i = 0; i < busy; i++ )); do
  bash -c 'while :; do :; done' &
  loops+=($!)
done

declare -A failures=()
failed_runs=0
for (( run = 1; run <= times; run++ )); do
  start=$SECONDS
  set +e
  # Verbose: every test's output, each line led by its number, in the run's own log (the
  # build folder's LastTest.log is shared with any other ctest run on it).
  ctest --test-dir "$build" -V --timeout 600 "$@" >"$logs/run-$run.log" 2>&1
  status=$?
  set -e
  # "The following tests FAILED:" then one line each: "	 35 - e2e.window_manager (Failed)"
  names=$(awk '/The following tests FAILED:/ { on = 1; next } on && $2 == "-" { printf "%s ", $3 }' "$logs/run-$run.log")
  for name in $names; do failures[$name]=$(( ${failures[$name]:-0} + 1 )); done
  (( status == 0 )) || failed_runs=$(( failed_runs + 1 ))
  echo "run $run of $times: $(grep -E 'tests passed|tests failed' "$logs/run-$run.log" | tail -n1)" \
    "in $(( SECONDS - start )) s, load average $(cut -d' ' -f1-3 /proc/loadavg)${names:+; failed: $names}"
done

echo "== failures in $times runs (logs in $logs)"
if (( ${#failures[@]} == 0 )); then echo "none"; fi
for name in "${!failures[@]}"; do echo "$name: ${failures[$name]} of $times"; done | sort

# "Start K: NAME" names test K, whose output lines are led by "K: ": each line's test
# into "test", the line without its lead into $0, for the awk programs below.
# shellcheck disable=SC2016  # awk's fields, not the shell's
by_test='
  match($0, /^ *Start [0-9]+: /) { split(substr($0, RSTART, RLENGTH), f, /[ :]+/); name[f[3]] = $3; next }
  match($0, /^[0-9]+: /) { test = name[substr($0, 1, RLENGTH - 2)]; $0 = substr($0, RLENGTH + 1) }
'

echo "== slowest wait of each row and poll against its bound (s), nearest the edge first"
# Rows end "| waited W of L s", polls read "-- WHAT (waited W of L s; ...)".
awk "$by_test"'
  /^row (ok|FAIL) / && match($0, /\| waited [0-9.]+ of [0-9]+ s$/) {
    split($0, part, " [|] "); what = part[2]; w = substr($0, RSTART + 9)
  }
  /^-- .* \(waited [0-9.]+ of [0-9]+ s[;)]/ {
    match($0, / \(waited [0-9.]+ of [0-9]+ s[;)]/); what = substr($0, 4, RSTART - 4)
    w = substr($0, RSTART + 9)
  }
  w != "" {
    split(w, f, " "); key = test " | " what
    n[key]++
    if (!(key in slow) || f[1] + 0 > slow[key]) slow[key] = f[1] + 0
    bound[key] = f[3]; w = ""
  }
  END {
    for (key in n) {
      if (bound[key] > 0)
        printf "%.3f\t%s | %d runs | %.2f of %d s | margin %.2f s\n", slow[key] / bound[key], key,
          n[key], slow[key], bound[key], bound[key] - slow[key]
      else  # one look, no wait
        printf "-1\t%s | %d runs | one look, %.2f s at most\n", key, n[key], slow[key]
    }
  }' "$logs"/run-*.log | sort -t$'\t' -k1,1gr | cut -f2-

echo "== seconds from Escape to the end, fewest first (the quit rows' bounds are their own)"
# A quit row's figures read "status S T s after Escape".
awk "$by_test"'
  /^row (ok|FAIL) / && match($0, / [0-9.]+ s after Escape/) {
    split($0, part, " [|] "); key = test " | " part[2]; t = substr($0, RSTART + 1, RLENGTH - 15) + 0
    n[key]++
    if (!(key in lo) || t < lo[key]) lo[key] = t
    if (!(key in hi) || t > hi[key]) hi[key] = t
  }
  END { for (key in n) printf "%.2f\t%s | %d runs | %.2f to %.2f s\n", lo[key], key, n[key], lo[key], hi[key] }
  ' "$logs"/run-*.log | sort -t$'\t' -k1,1g | cut -f2-
(( failed_runs == 0 ))
