#!/usr/bin/env bash
# The run command with a display, as a user with a desktop meets it: `bash scripts/run.sh`
# in the current folder (a tree whose build it makes or finds) on the current display
# starts the program from the build folder; once its window is mapped, Escape ends it,
# and the command must end with status 0. Usage (in a tree, with DISPLAY set):
# run_on_display.sh
set -euo pipefail
source scripts/x-session.sh
[[ -n ${DISPLAY:-} ]] || vt_fail "no display"
vt_start_command "$PWD" bash scripts/run.sh
vt_wait_window 300
vt_escape 30
((VT_STATUS == 0)) || vt_fail "run.sh ended with status $VT_STATUS after Escape"
[[ -x build/vornelt && -f build/font.bmp ]] || vt_fail "no build/vornelt with its font.bmp"
echo "run_on_display: the program ran from build/ and ended with status 0, $VT_QUIT_SECONDS s after Escape"
