#!/usr/bin/env bash
# A short real run under valgrind's memcheck: keys, pointer motion, hyperspace, help,
# then Escape. No memory error and nothing definitely lost in the program's own code;
# what the GL driver and the loader report is suppressed (memcheck.supp, each entry
# explained there). Valgrind exits with 99 on any unsuppressed error, else with the
# program's status, which must be 0.
# Run it on a small screen (VORNELT_XVFB_SCREEN=320x240x24): under memcheck every
# pixel costs.
# Usage: memcheck.sh PROGRAM
set -euo pipefail
source "$(dirname "$0")/../../scripts/x-session.sh"
program=$1
suppressions=$(cd "$(dirname "$0")" && pwd)/memcheck.supp
command -v valgrind >/dev/null || vt_fail "valgrind is not installed (scripts/install-deps.sh)"

# Mesa's plain software rasteriser: llvmpipe compiles each new GL state to machine code
# with LLVM, which under memcheck takes minutes; softpipe interprets, and on a small
# screen is quick enough. LP_NUM_THREADS=0 keeps any llvmpipe work on the main thread.
export GALLIUM_DRIVER=softpipe DRAW_USE_LLVM=0 LP_NUM_THREADS=0

VT_LOGS_DIR=${VT_LOGS_DIR:-$(mktemp -d /tmp/vornelt-logs.XXXXXX)}
log="$VT_LOGS_DIR/memcheck.log"
# --keep-debuginfo: the driver is unloaded at exit, before the leak report; without it
# the driver's frames in the leak stacks are unnamed and cannot be suppressed.
VT_WRAPPER=(valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite
  --errors-for-leak-kinds=definite --error-exitcode=99 --keep-debuginfo=yes --num-callers=40
  "--suppressions=$suppressions" --gen-suppressions=all "--log-file=$log")

report() {
  echo "---- memcheck's report ($log):" >&2
  grep -v '^==[0-9]*== *$' "$log" | head -n 300 >&2 || true
  echo "---- the program's stderr:" >&2
  head -c 2000 "$VT_LOGS/stderr" >&2 || true
}
failed() { report; vt_fail "$*"; }

# Waits until the screen has shown `count` new pictures (each screenshot differing from
# the one before): frames are being drawn in the current mode.
n=0
wait_frames() {
  local count=$1 what=$2 seen=0 deadline=$(( SECONDS + 300 )) previous="$VT_LOGS/frame$n.png" shot
  vt_shot "$previous"
  while (( seen < count )); do
    vt_alive || failed "the program ended while waiting for frames ($what)"
    (( SECONDS < deadline )) || failed "no $count new frames within 300 s ($what)"
    n=$((n + 1)); shot="$VT_LOGS/frame$n.png"
    vt_shot "$shot"
    if (( $(vt_diff_pixels "$previous" "$shot" "$VT_SCREEN_W"x"$VT_SCREEN_H"+0+0 | cut -d. -f1) > 0 )); then
      seen=$((seen + 1))
    fi
    previous=$shot
    sleep 0.2
  done
  vt_note "$what: frames drawn ($(( SECONDS - started )) s)"
}

started=$SECONDS
vt_start "$program"
vt_wait_window 300
vt_screen_size
vt_wait_size "$VT_SCREEN_W" "$VT_SCREEN_H" 300
wait_frames 2 "start"

# Settings, with their messages: frame-rate counter, option, pause and continue, sizes,
# speeds, field of view, spotlights, letterbox, camera; then the pointer.
vt_key c o p p bracketright bracketleft plus minus comma period s l l Left Up m
xdotool mousemove --window "$VT_WIN" 200 150 mousemove --window "$VT_WIN" 40 30
wait_frames 2 "settings"
vt_key space
wait_frames 2 "hyperspace"
vt_key question
wait_frames 2 "help in hyperspace"
vt_key question space question
wait_frames 2 "help"
vt_key r
wait_frames 1 "reset"

vt_escape 300
vt_note "ended with status $VT_STATUS $VT_QUIT_SECONDS s after Escape, $(( SECONDS - started )) s after the start"
grep -q 'ERROR SUMMARY' "$log" || failed "memcheck wrote no summary"
(( VT_STATUS != 99 )) || failed "memcheck found errors"
(( VT_STATUS == 0 )) || failed "exit status $VT_STATUS after Escape"
grep -q 'ERROR SUMMARY: 0 errors' "$log" || failed "memcheck found errors"
grep -E 'definitely lost|ERROR SUMMARY' "$log" | sed 's/^==[0-9]*== */-- /'
echo "PASS"
