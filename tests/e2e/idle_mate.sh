#!/usr/bin/env bash
# The program under MATE's own idle daemons, mate-session 1.26 and mate-screensaver 1.26,
# with the session's shortest idle delay, one minute: while the window is full screen
# the screensaver never comes on, in a window it does (the control: the test can fail).
#
# mate-session watches the X server's IDLETIME counter (the time since the last input):
# after its idle-delay its presence turns idle, unless an inhibitor with the idle flag
# (8) holds it (org.gnome.SessionManager.Inhibit, which it serves); mate-screensaver
# comes on (and locks, by default) when the presence turns idle. MATE serves no
# org.freedesktop.ScreenSaver. Both run on the private session bus; mate-session with an
# autostart folder of its own (empty) and no required components, so that it starts
# nothing else, mate-screensaver with --no-daemon. Their settings are set first, in a
# HOME and XDG folders of the test's own, through GLib's keyfile settings backend
# (GSETTINGS_BACKEND=keyfile), so that no dconf service is needed (the private bus
# starts no services); GIO_USE_VFS=local keeps gvfs out; the system bus named for them
# does not exist. The lock is off (lock-enabled false), so that a key ends the
# screensaver at the end.
#
# Measured first, untouched: the full-screen phase comes first (a window phase before it,
# then the screensaver's --deactivate, then full screen, left the screensaver inactive
# for 80 s without any hold: a pass that meant nothing). Nothing presses a key or moves
# the pointer while the daemons count (input restarts the count). The screensaver's
# state is read every half second with mate-screensaver-command --query, the session's
# inhibitors with its GetInhibitors:
#   full screen: the program's inhibitor among the session's; the screensaver never
#   active for 100 s (the delay and 40 s: without a hold it came on about 70 s after the
#   last input);
#   "f" (a window): no inhibitor of the program's; the screensaver active within 100 s
#   (measured: 69 to 74 s);
#   a key (the screensaver ends), Escape: status 0, nothing printed, no inhibitor left.
# Usage: idle_mate.sh PROGRAM
set -euo pipefail
source "$(dirname "$0")/../../scripts/x-session.sh"
program=$1
delay=60   # s: mate-session's shortest idle-delay, a minute
margin=40  # s

vt_daemon_tools mate-session mate-screensaver mate-screensaver-command dbus-send
trap vt_daemon_home_stop EXIT
vt_daemon_home mate
vt_screen_size
export GSETTINGS_BACKEND=keyfile GIO_USE_VFS=local NO_AT_BRIDGE=1

mkdir -p "$XDG_CONFIG_HOME/glib-2.0/settings" "$VT_DAEMON_HOME/autostart"
# The keyfile backend's groups are the schemas' paths (org.mate.session's is
# /org/mate/desktop/session/).
cat >"$XDG_CONFIG_HOME/glib-2.0/settings/keyfile" <<SETTINGS
[org/mate/desktop/session]
idle-delay=1
required-components-list=@as []
default-session=@as []
gnome-compat-startup=@as []

[org/mate/screensaver]
lock-enabled=false
idle-activation-enabled=true
mode='blank-only'
SETTINGS

vt_daemon_start --no-system-bus mate-session org.gnome.SessionManager \
  mate-session "--autostart=$VT_DAEMON_HOME/autostart"
session_pid=$VT_DAEMON_PID
vt_daemon_start --no-system-bus mate-screensaver org.mate.ScreenSaver mate-screensaver --no-daemon
vt_note "mate-session $session_pid, mate-screensaver $VT_DAEMON_PID"

# The screensaver's state: "The screensaver is active" or "... inactive".
state() {
  local out
  out=$(mate-screensaver-command --query 2>&1) || vt_fail "mate-screensaver-command --query: $out"
  VT_SEEN=$(head -n 1 <<<"$out")
  [[ "$VT_SEEN" == "The screensaver is active" || "$VT_SEEN" == "The screensaver is inactive" ]] ||
    vt_fail "mate-screensaver-command --query printed \"$out\", no state"
}
inactive() { state; [[ "$VT_SEEN" == *inactive ]]; }
active() { state; [[ "$VT_SEEN" == *" active" ]]; }
# The application ids of the session's inhibitors, one a line.
inhibitor_ids() {
  local path
  for path in $(dbus-send --session --dest=org.gnome.SessionManager --print-reply /org/gnome/SessionManager \
    org.gnome.SessionManager.GetInhibitors | awk '/object path/ { gsub(/"/, "", $3); print $3 }'); do
    dbus-send --session --dest=org.gnome.SessionManager --print-reply "$path" \
      org.gnome.SessionManager.Inhibitor.GetAppId | awk -F'"' '/string/ { print $2 }'
  done
}
inhibitors_are() {  # COUNT: the program's among the session's inhibitors
  local ids
  ids=$(inhibitor_ids)
  VT_SEEN="the session's inhibitors: ${ids:-none}"
  (( $(grep -c '^Vornelt$' <<<"$ids" || true) == $1 ))
}

vt_daemon_program "$program"
vt_row "full screen: the program's inhibitor among the session's" 30 inhibitors_are 1
vt_row "full screen: the screensaver never active for $(( delay + margin )) s" 0 \
  vt_holds $(( delay + margin )) "inactive" inactive

vt_key f
vt_row "\"f\": a window" 30 vt_windowed_size
vt_row "\"f\": no inhibitor of the program's" 30 inhibitors_are 0
vt_row "\"f\": the screensaver active within $(( delay + margin )) s" $(( delay + margin )) active

vt_key shift
vt_row "a key: the screensaver ends" 30 inactive
vt_escape 30
vt_row "Escape: ends with status 0 about 2 s later, nothing printed" 0 vt_ended_quietly 1 10
vt_row "Escape: no inhibitor of the program's left" 10 inhibitors_are 0

vt_note "$(( SECONDS - VT_ROWS_START )) s from start to end"
vt_rows_verdict
