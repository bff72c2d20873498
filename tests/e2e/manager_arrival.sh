#!/usr/bin/env bash
# The program started before its window manager, at any moment (an autostart, a kiosk's
# ".xinitrc" with "vornelt & exec openbox"): the manager takes the screen at some stage
# of the program's start, and each stage must end the same way: the window full screen
# under the manager (_NET_WM_STATE_FULLSCREEN, the screen's geometry) with the keyboard's
# focus, given by no one but the program (no click, no focus set by the test), and Escape
# ending it with status 0, nothing printed. One row a start:
#   openbox GAP s after the program, for each GAP from 0 to 0.5 s in 10 ms steps: the
#     stage where the toolkit maps its window and waits for it to show lies near 0.12 to
#     0.15 s on two cores, and moves from run to run by tens of ms; a window whose map
#     request reaches openbox while openbox starts up can stay unmapped, and the toolkit
#     then waits in glutCreateWindow for good (no frame, no key);
#   openbox with the map held for it: the program's first map held until openbox
#     redirects the root's map requests to itself (map_after_manager, preloaded), which
#     puts the map request at that stage on any machine, at any speed (the program
#     before this test's fix stayed unmapped there in every try);
#   xfwm4 2 s after the program, with its compositor, on a private session bus.
# Each start has a bare server of its own (nothing a killed manager left on the root).
# The gap is the moment under test, so it is slept, by the manager's own process, made
# ready before the program starts (a loaded machine still starts it some tens of ms
# late: each row says when it started). Everything after it is waited for, within
# arrival_limit and quit_limit: a start that hangs is recorded with where its window
# stands, ended, and the sweep goes on; the test fails at the end if any row did. The
# program's clock runs at the real rate until Escape, then faster through the fade-out.
# Usage: manager_arrival.sh PROGRAM MAP_AFTER_MANAGER   (on a 1920 x 1080 screen)
set -euo pipefail
source "$(dirname "$0")/../../scripts/x-session.sh"
program=$1 map_hold=$(realpath "$2")

[[ -f "$map_hold" ]] || vt_fail "no map_after_manager library at $map_hold"
vt_screen_size  # the runner's screen; each start gets a server of the same size
screen="${VT_SCREEN_W}x${VT_SCREEN_H}x24"
arrival_limit=12  # s from the manager's start to the window full screen with the focus
quit_limit=10     # s from Escape to the end
fade_rate=10      # the program's clock after Escape: the fade-out's 2 s in 0.2
hung_quit_limit=3 # s: the same for a start that never got there

# --- One start: the program on a bare server, the manager GAP s later (or, with "held",
# once the program holds its map for a manager), the window full screen with the focus,
# then Escape. Leaves what it saw in step_seen and its verdict in step_ok.
step_seen="" step_ok=0
full_screen_with_focus() { vt_found_window && vt_focused vt_wm_full_screen; }

start_step() {  # MANAGER GAP|held
  local manager=$1 gap=$2 t0 held_file
  step_seen="" step_ok=0
  vt_start_xvfb "$screen"
  # The program's clock runs at the real rate, and faster after Escape (its fade-out).
  vt_clock_control
  echo 1 >"$VT_CLOCK_FILE"
  if [[ $gap == held ]]; then
    held_file=$(mktemp -u /tmp/vornelt-map-held.XXXXXX)
    VT_WRAPPER=(env "LD_PRELOAD=${E2E_PRELOAD_FIRST:+$E2E_PRELOAD_FIRST:}$VORNELT_E2E_CLOCK:$map_hold"
      "VORNELT_CLOCK_CONTROL=$VT_CLOCK_FILE" "VORNELT_MAP_HELD=$held_file")
    vt_start "$program"
    t0=$EPOCHREALTIME
    vt_wait_for 60 "the program held its map for a manager" "$VT_PID" test -e "$held_file" ||
      vt_fail "$VT_WAIT_ERROR"
    rm -f "$held_file"
    vt_launch_manager "$manager"
  else
    # Everything but the manager's start is done before the program's: the gap is kept
    # to a few ms however slowly the machine starts processes.
    vt_launch_manager "$manager" new "$gap"
    vt_start "$program"
    t0=$EPOCHREALTIME
    vt_manager_at "$t0"  # the moment under test
  fi
  vt_wait_manager
  vt_since "$t0" "$VT_MANAGER_STARTED"
  step_seen="$manager started $VT_SINCE s after the program"
  if vt_wait_for "$arrival_limit" "window full screen with the focus" "$VT_PID" full_screen_with_focus; then
    vt_since "$t0"
    step_seen+="; full screen with the focus $VT_SINCE s after the program ($VT_SEEN)"
    vt_clock "$fade_rate" >/dev/null
    VT_KEY_TIME=$(vt_now)
    vt_key Escape
    if vt_ended_within "$quit_limit" && vt_ended_quietly 0 "$quit_limit"; then
      step_ok=1
      step_seen+="; Escape: $VT_SEEN"
    elif [[ -n "$VT_STATUS" ]]; then
      step_seen+="; Escape: $VT_SEEN; $(head -c 300 "$VT_LOGS/stderr" | tr '\n' ' ')"
    else
      step_seen+="; Escape: still running $quit_limit s later"
    fi
  else
    step_seen+="; $VT_WAIT_ERROR (${VT_SEEN:-no window named Vornelt shown}); $(vt_window_report)"
    step_seen+="; focus $(vt_focus)"
    VT_KEY_TIME=$(vt_now)
    vt_key Escape
    if vt_ended_within "$hung_quit_limit"; then
      step_seen+="; Escape: ended with status $VT_STATUS"
    else
      step_seen+="; Escape: still running $hung_quit_limit s later"
    fi
  fi
  vt_cleanup
  vt_stop_xvfb
}
step_verdict() {
  VT_SEEN=$step_seen
  (( step_ok == 1 ))
}

row() {  # NAME MANAGER GAP|held
  VT_ROWS_START=$SECONDS
  start_step "$2" "$3"
  vt_row "$1" 0 step_verdict
}

sweep_start=$SECONDS
for (( ms = 0; ms <= 500; ms += 10 )); do
  gap=$(printf '%d.%02d' $(( ms / 1000 )) $(( ms % 1000 / 10 )))
  row "openbox $gap s after the program" openbox "$gap"
done
vt_note "the sweep took $(( SECONDS - sweep_start )) s"
row "openbox once the program holds its map for a manager" openbox held
row "xfwm4 2 s after the program" xfwm4 2.00

vt_note "$(( SECONDS - sweep_start )) s from start to end"
vt_rows_verdict
