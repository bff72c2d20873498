#!/usr/bin/env bash
# The program under xscreensaver 6, the desktop's own idle daemon, set to blank after its
# shortest timeout, one minute: while the window is full screen the screen is never
# blanked, in a window it is blanked within the minute (the control: the test can fail).
#
# xscreensaver ignores the X server's saver and watches input itself; the program's hold
# reaches it through its helper xscreensaver-systemd, which xscreensaver starts itself,
# serves org.freedesktop.ScreenSaver on the session bus and, while something holds an
# inhibitor there, tells xscreensaver every 50 s that the user is active. The helper
# ends at its start unless a logind answers on the system bus: what it needs is
# org.freedesktop.login1's Manager.Inhibit("sleep", "xscreensaver", ..., "delay") answered
# with a file descriptor (it is held to lock the screen before a suspend). The test gives
# it a private system bus (DBUS_SYSTEM_BUS_ADDRESS) with the stand-in logind
# (inhibit_service logind, which answers with a pipe's read end), beside the private
# session bus the program and the helper share. xscreensaver runs with a HOME of its
# own (its settings file, .xscreensaver: the one-minute timeout, a plain blank, no
# lock, no splash).
#
# Nothing presses a key or moves the pointer while the daemon counts (input restarts its
# count). Its state is read every half second with xscreensaver-command -time
# ("blanked" or "non-blanked"); the helper's log (xscreensaver -verbose) shows whom it
# holds for:
#   full screen: the helper took the program's inhibitor; never blanked for 80 s (the
#   timeout and 20 s);
#   "f" (a window): the helper let the inhibitor go; blanked within 80 s;
#   a key (xscreensaver takes it and unblanks), Escape: status 0, nothing printed, no
#   inhibitor of the program's left.
# Usage: idle_xscreensaver.sh PROGRAM INHIBIT_SERVICE
set -euo pipefail
source "$(dirname "$0")/../../scripts/x-session.sh"
program=$1 service=$2
timeout=60  # s: xscreensaver's shortest
margin=20   # s

[[ -x "$service" ]] || vt_fail "no inhibit service at $service"
vt_daemon_tools xscreensaver xscreensaver-command
helper_pid=""
# shellcheck disable=SC2317  # run by the EXIT trap
finish() {
  # The helper, xscreensaver's child, is ended first.
  [[ -z "$helper_pid" ]] || VT_DAEMON_PIDS+=("$helper_pid")
  vt_daemon_home_stop
}
trap finish EXIT
vt_daemon_home xscreensaver
vt_screen_size
# The system bus's stand-in logind, for the helper.
vt_service_start "$service" logind "$VT_DAEMON_HOME/logind"

cat >"$HOME/.xscreensaver" <<SETTINGS
timeout: 0:01:00
lock: False
mode: blank
splash: False
dpmsEnabled: False
SETTINGS
# The helper, once xscreensaver has started it, serves org.freedesktop.ScreenSaver.
vt_daemon_start xscreensaver org.freedesktop.ScreenSaver xscreensaver -no-splash -verbose
xscreensaver_pid=$VT_DAEMON_PID
log=$VT_DAEMON_HOME/xscreensaver.log

# The helper's lines of xscreensaver's log.
helper_says() {  # TEXT: the last of them that says TEXT, in VT_SEEN
  local line
  line=$(grep "xscreensaver-systemd: .*$1" "$log" | tail -n 1) ||
    line="nothing like '$1'; last: $(grep 'xscreensaver-systemd:' "$log" | tail -n 1)"
  VT_SEEN="helper: ${line:0:160}"
  [[ "$line" == xscreensaver-systemd:* ]]
}
helper_running() {
  helper_pid=$(ps -o pid=,comm= --ppid "$xscreensaver_pid" | awk '$2 ~ /^xscreensaver-sy/ { print $1 }')
  [[ -n "$helper_pid" ]] && helper_says 'registered as "org.freedesktop.ScreenSaver"'
}
state() {
  local out
  out=$(xscreensaver-command -time 2>&1) || vt_fail "xscreensaver-command -time: $out"
  VT_SEEN=${out#*: }
  [[ "$out" == *"screen non-blanked"* || "$out" == *"screen blanked"* || "$out" == *"screen locked"* ]] ||
    vt_fail "xscreensaver-command -time printed \"$out\", no state"
}
# The program's inhibitors the helper took and let go, as many of each.
none_held() {
  local held let_go
  held=$(grep -c 'xscreensaver-systemd: [0-9:]*: inhibited by "Vornelt" (' "$log" || true)
  let_go=$(grep -c 'xscreensaver-systemd: [0-9:]*: uninhibited by "Vornelt" (' "$log" || true)
  VT_SEEN="the helper took $held of the program's inhibitors and let $let_go go"
  (( held > 0 && held == let_go ))
}
non_blanked() { state; [[ "$VT_SEEN" == "screen non-blanked"* ]]; }
blanked() { state; [[ "$VT_SEEN" != "screen non-blanked"* ]]; }

if ! vt_wait_for 30 "xscreensaver's helper served org.freedesktop.ScreenSaver" "$xscreensaver_pid" helper_running; then
  cat "$log" >&2
  vt_fail "$VT_WAIT_ERROR"
fi
vt_note "xscreensaver $xscreensaver_pid, its helper $helper_pid on the system bus's stand-in logind: $(tail -n +2 "$VT_DAEMON_HOME/logind")"

vt_daemon_program "$program"
vt_row "full screen: the helper took the program's inhibitor" 30 helper_says ': inhibited by "Vornelt" ('
vt_row "full screen: never blanked for $(( timeout + margin )) s" 0 \
  vt_holds $(( timeout + margin )) "non-blanked" non_blanked

vt_key f
vt_row "\"f\": a window" 30 vt_windowed_size
vt_row "\"f\": the helper let the inhibitor go" 30 helper_says ': uninhibited by "Vornelt" ('
vt_row "\"f\": blanked within $(( timeout + margin )) s" $(( timeout + margin )) blanked

# The key reaches xscreensaver, which has the keyboard while it blanks.
vt_key shift
vt_row "a key: unblanked" 30 non_blanked
vt_escape 30
vt_row "Escape: ends with status 0 about 2 s later, nothing printed" 0 vt_ended_quietly 1 10
vt_row "Escape: no inhibitor of the program's left" 10 none_held

vt_note "$(( SECONDS - VT_ROWS_START )) s from start to end"
vt_rows_verdict
