#!/usr/bin/env bash
# Resident memory of Vornelt over a long run: builds the program (Release, in build-bench
# unless VORNELT_BENCH_BUILD names another folder), runs it full screen on a private
# 1024 x 768 virtual display with keys cycling through its modes (hyperspace, help,
# polygon modes, letterbox, option, camera, textures, frame counter, pause, window and
# full screen, reset) and pointer motion, and prints VmRSS at 10 s, 30 s, one minute,
# every further VORNELT_MEMORY_SAMPLE seconds (default 120) and at the end; then Escape,
# and the program must exit with status 0.
# Environment: VORNELT_MEMORY_SECONDS, the length of the run (default 600).
# A benchmark, not a test: it reports figures and judges nothing but a crash.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath -m "${VORNELT_BENCH_BUILD:-$root/build-bench}")
seconds=${VORNELT_MEMORY_SECONDS:-600}
sample=${VORNELT_MEMORY_SAMPLE:-120}

# --- On the virtual display (this script calls itself through with-xvfb.sh)

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$VT_PID/status"; }

run_on_display() {
  source "$root/scripts/x-session.sh"
  vt_start "$build/vornelt"
  vt_wait_window
  local start=$SECONDS next_mark=10 i=0 elapsed
  # One key a second; the letterbox and polygon keys come round often enough to visit
  # every level, and "f" twice per round leaves full screen and comes back.
  local keys=(space question question w l o v t c f space l w p p v f r l o t c)
  printf '%8s  %10s\n' "seconds" "VmRSS (MB)"
  while :; do
    elapsed=$((SECONDS - start))
    vt_alive || vt_fail "the program ended after $elapsed s (stderr: $(head -c 500 "$VT_LOGS/stderr"))"
    if ((elapsed >= next_mark)); then
      awk -v t="$elapsed" -v kb="$(rss_kb)" 'BEGIN { printf "%8d  %10.1f\n", t, kb / 1024 }'
      if ((next_mark >= seconds)); then break; fi
      if ((next_mark < 30)); then next_mark=30
      elif ((next_mark < 60)); then next_mark=60
      else next_mark=$((next_mark + sample)); fi
      ((next_mark <= seconds)) || next_mark=$seconds
    fi
    xdotool key "${keys[i % ${#keys[@]}]}" 2>/dev/null || true
    xdotool mousemove $((200 + (i * 97) % 600)) $((150 + (i * 61) % 400)) 2>/dev/null || true
    i=$((i + 1))
    sleep 1
  done
  vt_key Escape
  vt_wait_exit 60
  ((VT_STATUS == 0)) || vt_fail "the program exited with status $VT_STATUS after Escape"
  echo "keys pressed: $i; exit status after Escape: $VT_STATUS"
}

if [[ ${1:-} == --on-display ]]; then
  run_on_display
  exit 0
fi

# --- Build and run

echo "bench-memory: building in $build (Release)" >&2
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j2 --target vornelt >/dev/null
echo "bench-memory: resident memory over a $seconds s run, keys cycling (load average" \
  "$(cut -d' ' -f1-3 /proc/loadavg))"
"$root/scripts/with-xvfb.sh" "$0" --on-display
