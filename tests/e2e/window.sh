#!/usr/bin/env bash
# The full-screen key: "f" leaves full screen for a 512 x 512 window, "f" again goes
# back to full screen, as often as the user likes; Escape still ends with status 0.
set -euo pipefail
source "$(dirname "$0")/../../scripts/x-session.sh"
program=$1

vt_start "$program"
vt_wait_window
vt_screen_size
sw=$VT_SCREEN_W sh=$VT_SCREEN_H
vt_wait_size "$sw" "$sh"
for round in 1 2; do
  vt_key f
  vt_wait_size 512 512
  vt_note "round $round: a 512x512 window"
  vt_key f
  vt_wait_size "$sw" "$sh"
  vt_note "round $round: full screen again (${sw}x${sh})"
done
vt_quit_and_check
echo "PASS"
