#!/usr/bin/env bash
# A short look at Vornelt on the current display: runs it for a few seconds, saves
# screenshots along the way (the cloud, the help screen, the frame counter), then ends
# it with Escape and checks that it exits with status 0 and printed nothing.
# Usage: demo.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/x-session.sh"
program=$1 out=$2
mkdir -p "$out"
rm -f "$out"/*.png

vt_start "$program"
vt_wait_window
sleep 1;   vt_shot "$out/1-start.png"
sleep 4;   vt_shot "$out/2-cloud.png"
vt_key question; sleep 1; vt_shot "$out/3-help.png"
vt_key question c; sleep 2; vt_shot "$out/4-frame-counter.png"
vt_quit_and_check
echo "demo: Vornelt ran and exited with status 0, $VT_QUIT_SECONDS s after Escape; screenshots:"
ls -1 "$out"/*.png
