#!/usr/bin/env bash
# KDE Plasma's screen locker and the program. In Plasma the automatic lock lives in the
# session manager (ksmserver, package plasma-workspace): its screen-locker library
# serves org.freedesktop.ScreenSaver, watches the X server's idle time (IDLETIME) and
# locks after kscreenlockerrc's [Daemon] Timeout minutes without input, unless an
# inhibitor is held (its Inhibit blocks the automatic lock). It sets the X server's own
# saver to 0 (off) itself. Its shortest timeout is a minute, longer than the program's X
# heartbeat (30 s), which also resets IDLETIME: here both routes hold it at once, and
# the test shows the lock held off, not which one held it. ksmserver runs alone (no
# window manager, no Plasma shell) on private buses in a scratch HOME, with the grace
# period and the lock on resume off. Its state is its GetActive (true once locked: the
# greeter is then started, and holds the keyboard). The locker asks logind for its
# session at start and unlocks on the session's Unlock signal: the project's stand-in
# logind (tests/e2e/inhibit_service.cpp, logind mode) answers on the private system bus.
# The program is left alone (input resets the idle time):
#   before the program: not locked;
#   full screen: not locked at every sample for 75 s (the timeout and 15 s);
#   "f" (a window): locked within 75 s;
#   logind's Unlock: not locked, the keyboard free again;
#   Escape: status 0, nothing printed.
# Usage: idle_kde.sh PROGRAM INHIBIT_SERVICE
set -euo pipefail
source "$(dirname "$0")/../../scripts/x-session.sh"
program=$1 service=$2
timeout=1  # min, the screen locker's Timeout (its least)
margin=15  # s
lock=$(( timeout * 60 ))  # s

vt_daemon_tools ksmserver dbus-send

trap vt_daemon_home_stop EXIT
vt_daemon_home kde
home=$VT_DAEMON_HOME
vt_screen_size
vt_service_start "$service" logind "$home/logind.log"
mkdir -p "$XDG_CONFIG_HOME"
printf '[Daemon]\nAutolock=true\nTimeout=%s\nLockGrace=0\nLockOnResume=false\n' "$timeout" \
  >"$XDG_CONFIG_HOME/kscreenlockerrc"
export QT_QPA_PLATFORM=xcb
vt_daemon_start ksmserver org.freedesktop.ScreenSaver ksmserver
locker_pid=$VT_DAEMON_PID

# The locker's state (GetActive), in VT_ACTIVE and VT_SEEN.
VT_ACTIVE=""
locker_state() {
  if ! vt_pid_alive "$locker_pid"; then VT_SEEN="ksmserver has ended"; return 1; fi
  VT_ACTIVE=$(dbus-send --session --print-reply=literal --reply-timeout=5000 \
    --dest=org.freedesktop.ScreenSaver /ScreenSaver org.freedesktop.ScreenSaver.GetActive) ||
    { VT_SEEN="ksmserver did not answer GetActive"; return 1; }
  VT_ACTIVE=${VT_ACTIVE##* }
  VT_SEEN="locked (GetActive): $VT_ACTIVE"
}
not_locked() { locker_state && [[ $VT_ACTIVE == false ]]; }
locked() { locker_state && [[ $VT_ACTIVE == true ]]; }

vt_row "before the program: not locked" 0 not_locked

vt_daemon_program "$program"
xset s reset  # the locker's minute counts from full screen
vt_row "full screen: not locked at every sample for $(( lock + margin )) s" 0 \
  vt_holds $(( lock + margin )) "not locked" not_locked

vt_key f
vt_row "\"f\": a window" 30 vt_windowed_size
vt_row "\"f\": locked within $(( lock + margin )) s" $(( lock + margin )) locked

# The user unlocks (the typing is input), and logind tells the session.
vt_logind_unlock
vt_row "logind's Unlock: not locked" 10 not_locked

vt_escape 30
vt_row "Escape: ends with status 0, nothing printed" 0 vt_ended_quietly

vt_note "$(( SECONDS - VT_ROWS_START )) s from start to end"
vt_rows_verdict
