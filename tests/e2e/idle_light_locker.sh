#!/usr/bin/env bash
# light-locker and the program. light-locker serves org.freedesktop.ScreenSaver itself,
# shows its blank window when the X server's saver comes on (it has no idle timeout of
# its own: the desktop sets the saver's, here xset s 20) and locks a second later by
# asking the display manager (LightDM) to lock the session. It cannot start without
# logind and a display manager on the system bus: it asks logind for its session
# (GetSessionByPID; without an answer it aborts) and locks through
# org.freedesktop.DisplayManager.Session.Lock at XDG_SESSION_PATH. So it runs on a
# private system bus with the project's stand-in for both (tests/e2e/inhibit_service.cpp,
# logind mode), which answers those two calls and records every call (the
# others, a sleep delay from logind and the session's seat, are refused; light-locker
# does without them). The program is left alone (input resets the saver's count):
#   full screen: light-locker holds the program's inhibitor (its log says so); no
#   activation (its ActiveChanged signal, recorded from the start) and no lock asked at
#   every sample for 36 s (the saver's timeout, the second before the lock and 15 s),
#   and inactive (GetActive) at the end;
#   "f" (a window): light-locker active and the lock asked within 36 s;
#   Escape: status 0, nothing printed.
# Usage: idle_light_locker.sh PROGRAM INHIBIT_SERVICE
set -euo pipefail
source "$(dirname "$0")/../../scripts/x-session.sh"
program=$1 service=$2
saver=20   # s, the X server's saver timeout
after=1    # s, light-locker's lock after the saver came on
margin=15  # s

vt_daemon_tools light-locker xset dbus-send

trap vt_daemon_home_stop EXIT
vt_daemon_home light-locker
home=$VT_DAEMON_HOME
vt_screen_size
vt_service_start "$service" logind "$home/display-manager.log"
export GSETTINGS_BACKEND=memory
# What LightDM gives the sessions it starts.
export XDG_SESSION_PATH=/org/freedesktop/DisplayManager/Session0
export XDG_SEAT_PATH=/org/freedesktop/DisplayManager/Seat0

xset s "$saver" 0
vt_daemon_start light-locker org.freedesktop.ScreenSaver light-locker --debug \
  --lock-after-screensaver="$after" --no-late-locking --no-lock-on-suspend --no-lock-on-lid \
  --no-idle-hint
locker_pid=$VT_DAEMON_PID

# light-locker's activations as it announces them (its ActiveChanged signal, recorded by
# dbus-monitor from before the program starts): no activation is missed between samples,
# and a sample forks nothing, so that a loaded machine still samples every second.
vt_daemon_start active - dbus-monitor --address "$VT_BUS_ADDRESS" \
  "type='signal',interface='org.freedesktop.ScreenSaver',member='ActiveChanged'"
monitor_pid=$VT_DAEMON_PID
monitoring() { grep -q NameAcquired "$home/active.log"; }
vt_wait_for 30 "dbus-monitor listens" "$monitor_pid" monitoring || vt_fail "$VT_WAIT_ERROR"

# Checks: light-locker's state (its GetActive), its activations so far and the locks the
# display manager was asked for.
VT_LOCKS=0 VT_ACTIVATIONS=0 VT_ACTIVE=""
# The locks and the activations so far, read from the two records.
count_records() {
  local line
  VT_LOCKS=0 VT_ACTIVATIONS=0
  while read -r line; do [[ $line != "Lock "* ]] || VT_LOCKS=$(( VT_LOCKS + 1 )); done \
    <"$home/display-manager.log"
  while read -r line; do [[ $line != "boolean true" ]] || VT_ACTIVATIONS=$(( VT_ACTIVATIONS + 1 )); done \
    <"$home/active.log"
}
not_locked() {
  if ! vt_pid_alive "$locker_pid" || ! vt_pid_alive "$monitor_pid"; then
    VT_SEEN="light-locker or dbus-monitor has ended"
    return 1
  fi
  count_records
  VT_SEEN="light-locker's activations: $VT_ACTIVATIONS; locks asked: $VT_LOCKS"
  (( VT_ACTIVATIONS == 0 && VT_LOCKS == 0 ))
}
locker_state() {
  local active
  if ! vt_pid_alive "$locker_pid"; then VT_SEEN="light-locker has ended"; return 1; fi
  active=$(dbus-send --session --print-reply=literal --reply-timeout=5000 \
    --dest=org.freedesktop.ScreenSaver /org/freedesktop/ScreenSaver \
    org.freedesktop.ScreenSaver.GetActive) || { VT_SEEN="light-locker did not answer"; return 1; }
  VT_ACTIVE=${active##* }
  count_records
  VT_SEEN="light-locker active: $VT_ACTIVE; activations: $VT_ACTIVATIONS; locks asked: $VT_LOCKS"
}
locked() { locker_state && [[ $VT_ACTIVE == true ]] && (( VT_LOCKS >= 1 )); }
locker_state_inactive() { locker_state && [[ $VT_ACTIVE == false ]]; }
# light-locker's record of the program's hold (its debug log).
holds() {  # COUNT
  local inhibits uninhibits
  inhibits=$(grep -c 'Inhibit requested: Vornelt ' "$home/light-locker.log") || true
  uninhibits=$(grep -c 'Uninhibit requested: ' "$home/light-locker.log") || true
  VT_SEEN="light-locker's log: $inhibits hold(s) by Vornelt, $uninhibits release(s)"
  (( inhibits - uninhibits == $1 ))
}

vt_row "before the program: no activation, no lock" 0 not_locked

vt_daemon_program "$program"
vt_row "full screen: light-locker holds the program's inhibitor" 30 holds 1
# The count starts here, with the window full screen (a slow start-up may have let the
# saver come on before the program could hold it).
xset s reset
vt_row "full screen: no activation and no lock at every sample for $(( saver + after + margin )) s" 0 \
  vt_holds $(( saver + after + margin )) "not locked" not_locked
vt_row "full screen: light-locker inactive" 0 locker_state_inactive

vt_key f
vt_row "\"f\": a window" 30 vt_windowed_size
vt_row "\"f\": the hold released" 10 holds 0
vt_row "\"f\": light-locker active and the lock asked within $(( saver + after + margin )) s" \
  $(( saver + after + margin )) locked

# The user unlocks at LightDM's greeter (the typing is input: the X server's saver goes
# off), and logind tells the session (light-locker's blank window holds the keyboard
# until then).
vt_logind_unlock
vt_row "unlocked: light-locker inactive" 10 locker_state_inactive
vt_escape 30
vt_row "Escape: ends with status 0, nothing printed" 0 vt_ended_quietly

vt_note "$(( SECONDS - VT_ROWS_START )) s from start to end"
vt_rows_verdict
