#!/usr/bin/env bash
# Resize storm: the window leaves full screen and is resized in quick succession to
# 1x1, 2x3, 4000x50, 50x4000 and random sizes, with hyperspace, the letterbox levels
# and the help screen switched in between. The program must survive it without a GL
# error or a sanitizer report (nothing on stderr), and afterwards show a normal picture
# at full screen: the cloud, not a wash.
# Usage: resize_storm.sh PROGRAM [SEED]; the seed (printed) replays a storm, as does
# VORNELT_STORM_SEED.
set -euo pipefail
source "$(dirname "$0")/../../scripts/x-session.sh"
program=$1
seed=${2:-${VORNELT_STORM_SEED:-$(( $(date +%s%N) / 1000 % 1000000 ))}}
echo "-- seed $seed (replay: VORNELT_STORM_SEED=$seed)"
RANDOM=$seed

# The driver reports every GL error on stderr, naming the call that raised it.
export MESA_DEBUG=1

failed() { vt_fail "$* (seed $seed; stderr: $(head -c 600 "$VT_LOGS/stderr"))"; }

vt_start "$program"
vt_wait_window
vt_screen_size
vt_figures
vt_wait_size "$VT_SCREEN_W" "$VT_SCREEN_H" 60
vt_key f
vt_wait_size "$VT_WINDOWED_SIZE" "$VT_WINDOWED_SIZE"

# The storm: fixed awkward sizes first, then random ones, small sides often.
sizes=(1x1 2x3 4000x50 50x4000)
# RANDOM is read in this shell only: a subshell ($(...)) would draw from a fresh seed.
side() { if (( RANDOM % 3 == 0 )); then s=$(( 1 + RANDOM % 8 )); else s=$(( 1 + RANDOM % 3000 )); fi; }
for _ in $(seq 40); do side; w=$s; side; sizes+=("${w}x$s"); done
keys=(space l question)
pressed_space=0 pressed_help=0 step=0
for size in "${sizes[@]}"; do
  step=$((step + 1))
  vt_alive || failed "the program ended at step $step of the storm, size $size"
  xdotool windowsize "$VT_WIN" "${size%x*}" "${size#*x}"
  # Now and then the size is waited for, so that frames are drawn at it.
  (( step % 3 == 0 )) && vt_wait_size "${size%x*}" "${size#*x}" 30
  presses=$(( RANDOM % 3 ))
  for (( p = 0; p < presses; p++ )); do
    key=${keys[RANDOM % 3]}
    vt_key "$key"
    [[ $key == space ]] && pressed_space=$((pressed_space + 1))
    [[ $key == question ]] && pressed_help=$((pressed_help + 1))
  done
done
vt_alive || failed "the program ended at the end of the storm"
vt_note "survived $step sizes (${sizes[*]}); Space $pressed_space, ? $pressed_help times"

# Back to normal: the help hidden, the settings reset (no hyperspace, no letterbox),
# full screen again.
(( pressed_help % 2 == 1 )) && vt_key question
vt_key r
xdotool windowsize "$VT_WIN" "$VT_WINDOWED_SIZE" "$VT_WINDOWED_SIZE"
vt_wait_size "$VT_WINDOWED_SIZE" "$VT_WINDOWED_SIZE"
vt_key f
vt_wait_size "$VT_SCREEN_W" "$VT_SCREEN_H" 60

# The cloud in the centre of the screen, right of the title's column; the empty part of
# the cycle lasts two seconds, so it comes within a minute. A washed-out screen fails at
# once.
centre=400x400+$(( VT_SCREEN_W / 2 - 200 ))+$(( VT_SCREEN_H / 2 - 200 ))
normal_picture() {  # FILE
  local lit white
  lit=$(vt_bright_fraction "$1" "$centre" 20)
  white=$(vt_bright_fraction "$1" "${VT_SCREEN_W}x${VT_SCREEN_H}+0+0" 90)
  VT_SEEN="cloud lit fraction $lit, white $white"
  awk -v w="$white" 'BEGIN { exit !(w > 0.2) }' && failed "the screen is washed out after the storm ($white white, $1)"
  awk -v f="$lit" 'BEGIN { exit !(f > 0.002) }'
}
vt_poll_shot 60 "normal picture after the storm (seed $seed)" normal_picture

vt_quit_and_check 60
echo "PASS"
