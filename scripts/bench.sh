#!/usr/bin/env bash
# Builds Vornelt and its benchmarks (Release, in build-bench unless VORNELT_BENCH_BUILD
# names another folder), runs them on private virtual displays and prints the figures:
#   - start-up: from exec to the first swapped frame, over several runs
#   - milliseconds per frame at 1024 x 768 on the virtual clock: the empty frame, the
#     default cloud, the cloud in hyperspace, the help screen; and hyperspace / cloud
#   - the share of a cloud frame's instructions spent in the program's own code (callgrind)
#   - heap allocations per frame asked for by the program's own code
# Environment: VORNELT_BENCH_STARTUP_RUNS (default 10), VORNELT_BENCH_CALLGRIND_FRAMES
# (default 60), VORNELT_BENCH_ALLOC_FRAMES (default 60). Needs valgrind and
# libbenchmark-dev (scripts/install-deps.sh installs both).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath -m "${VORNELT_BENCH_BUILD:-$root/build-bench}")
startupRuns=${VORNELT_BENCH_STARTUP_RUNS:-10}
callgrindFrames=${VORNELT_BENCH_CALLGRIND_FRAMES:-60}
allocFrames=${VORNELT_BENCH_ALLOC_FRAMES:-60}
withXvfb=$root/scripts/with-xvfb.sh
source "$root/scripts/x-session.sh"  # vt_wait_for

# --- Measurements run on a virtual display (this script calls itself through with-xvfb.sh)

# Runs a program until its first swapped frame; prints the seconds since its exec.
first_frame() {
  local out pid
  out=$(mktemp -u)
  VORNELT_FIRST_FRAME_FILE=$out LD_PRELOAD=$build/bench/vornelt_first_frame_probe.so \
    "$build/bench/vornelt_exec_stamped" "$1" &
  pid=$!
  # The stamp is the probe's own; the wait's pace does not enter it.
  if ! vt_wait_for 60 "a first frame of $1" "$pid" test -e "$out"; then
    kill "$pid" 2>/dev/null || true
    echo "bench: $VT_WAIT_ERROR" >&2
    exit 1
  fi
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  cat "$out"
  rm -f "$out"
}

# Prints one line per run: "vornelt SECONDS" and "bare SECONDS", taken in turns so that
# the machine's load weighs on both alike.
measure_startup() {
  cd "$build"  # font.bmp lies beside the program
  for ((i = 0; i < $1; i++)); do
    local program seconds
    for program in vornelt bare; do
      if [[ $program == vornelt ]]; then
        seconds=$(first_frame "$build/vornelt") || exit 1
      else
        seconds=$(first_frame "$build/bench/vornelt_bare_window") || exit 1
      fi
      echo "$program $seconds"
    done
  done
}

if [[ ${1:-} == --startup-on-display ]]; then
  measure_startup "$2"
  exit 0
fi

# --- Build

echo "bench: building in $build (Release)" >&2
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVORNELT_BENCH=ON >/dev/null
cmake --build "$build" -j2 --target vornelt vornelt_frame_bench vornelt_frame_loop \
  vornelt_exec_stamped vornelt_first_frame_probe vornelt_bare_window >/dev/null

load=$(cut -d' ' -f1-3 /proc/loadavg)  # other work on the machine weighs on every figure
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# --- Start-up

echo "bench: start-up, $startupRuns runs" >&2
"$withXvfb" "$0" --startup-on-display "$startupRuns" >"$tmp/startup.txt"
summary() {  # label: min, median and max of that label's runs
  awk -v label="$1" '$1 == label { print $2 }' "$tmp/startup.txt" | sort -g | awk '
    { v[NR] = $1 }
    END {
      median = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
      printf "min %.3f  median %.3f  max %.3f", v[1], median, v[NR]
    }'
}
startup=$(summary vornelt)
bare=$(summary bare)

# --- Frame times (median of three repetitions of at least two seconds each)

echo "bench: frame times" >&2
(cd "$build/bench" && "$withXvfb" ./vornelt_frame_bench --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true --benchmark_color=false) >"$tmp/frames.txt" 2>"$tmp/frames.err" ||
  { cat "$tmp/frames.err" >&2; exit 1; }
frame_ms() {  # the median wall time of one scene, in ms
  awk -v scene="$1" '$1 ~ ("^frame/" scene "/.*_median$") { print $2; found = 1 }
    END { if (!found) exit 1 }' "$tmp/frames.txt" ||
    { echo "bench: no result for the $1 frame" >&2; cat "$tmp/frames.txt" >&2; exit 1; }
}
empty=$(frame_ms empty)
cloud=$(frame_ms cloud)
hyper=$(frame_ms hyperspace)
help=$(frame_ms help)
ratio=$(awk -v h="$hyper" -v c="$cloud" 'BEGIN { printf "%.2f", h / c }')

# --- Instruction share (callgrind; the software renderer draws on the calling thread, so
# that every instruction of the frame is on the thread whose collection is switched on)

echo "bench: instruction share under callgrind, $callgrindFrames frames (takes minutes)" >&2
(cd "$build/bench" && LP_NUM_THREADS=0 "$withXvfb" valgrind --tool=callgrind \
  --instr-atstart=no --collect-atstart=no --callgrind-out-file="$tmp/callgrind.out" \
  ./vornelt_frame_loop --callgrind --frames "$callgrindFrames") >/dev/null 2>"$tmp/callgrind.err" ||
  { cat "$tmp/callgrind.err" >&2; exit 1; }
callgrind_annotate --inclusive=no --threshold=100 "$tmp/callgrind.out" >"$tmp/self.txt"
callgrind_annotate --inclusive=yes --threshold=100 "$tmp/callgrind.out" >"$tmp/inclusive.txt"
# Self cost by object: the program's code is the executable (vornelt_core is linked in
# statically); the driver, its generated code, GL, the toolkit and the C library are not.
awk '/^ *[0-9,]+ \(/ && /\]$/ { n = $1; gsub(",", "", n); sum[$NF] += n; total += n }
     END { for (o in sum) printf "%.0f %s\n", sum[o], o; printf "%.0f TOTAL\n", total }' \
  "$tmp/self.txt" | sort -rn >"$tmp/objects.txt"
own_ir=$(awk '$2 ~ /\/vornelt_frame_loop\]$/ { print $1 }' "$tmp/objects.txt")
total_ir=$(awk '$2 == "TOTAL" { print $1 }' "$tmp/objects.txt")
step_ir=$(awk '/vornelt::frameStep\(\) \[/ { n = $1; gsub(",", "", n); print n; exit }' "$tmp/inclusive.txt")
if [[ -z $own_ir || -z $total_ir || -z $step_ir || $total_ir == 0 ]]; then
  echo "bench: the callgrind profile lacks the program's code or frameStep" >&2
  head -40 "$tmp/objects.txt" >&2
  exit 1
fi
share=$(awk -v o="$own_ir" -v t="$total_ir" 'BEGIN { printf "%.2f", 100 * o / t }')
step_share=$(awk -v o="$own_ir" -v t="$step_ir" 'BEGIN { printf "%.2f", 100 * o / t }')
per_frame_ir=$(awk -v t="$total_ir" -v n="$callgrindFrames" 'BEGIN { printf "%.1f", t / n / 1e6 }')

# --- Allocations: first that the count sees an allocation made by the program's code,
# then the real count in every scene

echo "bench: allocations" >&2
allocations() {  # scene [extra option]: prints the own allocations per frame
  (cd "$build/bench" && "$withXvfb" ./vornelt_frame_loop --count-allocations --frames "$allocFrames" \
    --scene "$@") >"$tmp/alloc.txt"
  awk -F': ' '/^allocations by own code per frame:/ { print $2 }' "$tmp/alloc.txt"
}
planted=$(allocations cloud --plant-allocation)
if [[ $planted != 1 ]]; then
  echo "bench: the allocation count missed a planted allocation per frame (saw $planted)" >&2
  cat "$tmp/alloc.txt" >&2
  exit 1
fi
alloc_line=""
for scene in empty cloud hyperspace help; do
  n=$(allocations "$scene")
  alloc_line+="$scene $n  "
  if [[ $n != 0 ]]; then cat "$tmp/alloc.txt" >&2; fi
done

# --- The table

verdict() { awk -v v="$1" -v limit="$2" 'BEGIN { print (v + 0 < limit + 0 ? "met" : "MISSED") }'; }
startup_median=$(awk '{ print $4 }' <<<"$startup")
cat <<EOF

Vornelt benchmarks: Release, 1024 x 768 virtual display, software GL ($(nproc) cores; load average $load)
  start-up to first frame ($startupRuns runs, s):  $startup    target < 0.3 s median: $(verdict "$startup_median" 0.3)
    the same for a bare freeglut clear-and-swap program:  $bare
  frame, empty (ms):                   $empty
  frame, cloud (ms):                   $cloud
  frame, cloud in hyperspace (ms):     $hyper
  frame, help screen (ms):             $help
  hyperspace / cloud:                  $ratio    target within 1.5: $(verdict "$ratio" 1.5001)
  own code: $share % of frame instructions ($per_frame_ir M instructions per cloud frame; $step_share % of frameStep's)    target < 5 %: $(verdict "$share" 5)
  allocations by own code per frame:   $alloc_line   (a planted allocation was counted: $planted per frame)
EOF

# --- Resident memory over a long run (VORNELT_MEMORY_SECONDS, default ten minutes)
VORNELT_BENCH_BUILD=$build bash "$root/scripts/bench-memory.sh"
