#!/usr/bin/env bash
# Cinnamon's own idle daemons and the program: Cinnamon's screen-saver proxy
# (csd-screensaver-proxy), which serves org.freedesktop.ScreenSaver and passes each hold
# on to the session manager as an idle inhibitor (flag 8), in front of cinnamon-session,
# which serves org.gnome.SessionManager and whose presence turns idle (status 3) after
# its idle delay without input, unless such an inhibitor holds it; and
# cinnamon-screensaver, which comes on when the presence turns idle (lock off; --hold, as
# it otherwise ends after 30 s of its own idleness, to be started again by the session
# bus, which the private bus never does). Cinnamon's window manager, muffin (--x11), runs
# too: cinnamon-session 6 (Debian 13) asks its idle monitor (org.cinnamon.Muffin.
# IdleMonitor, which follows the X server's idle time) and never turns idle without it;
# 5.6 (Debian 12) watches the X server's IDLETIME counter itself. (muffin is seen to end
# with a segmentation fault when the test ends it.)
# cinnamon-session runs with a session of its own, whose one required component is a
# process that only sleeps (it refuses a session without any), and an empty autostart
# folder, on private session and system buses (it needs a system bus; it asks there for
# logind, which it does without), with its settings in a keyfile of a scratch HOME. The
# idle delay is 15 s, less than the program's X heartbeat (30 s), so that only the
# inhibitor can hold the presence: the test shows the bus route, not the heartbeat. The
# screensaver's activations are its ActiveChanged signals, recorded by dbus-monitor from
# the start. The program is left alone (input resets the idle count):
#   full screen (muffin's state and the screen's size): the session manager holds an
#   idle inhibitor, the program's (its application name, through the proxy), and the
#   presence stays available with no activation at every sample for 30 s (the delay and
#   15 s);
#   "f" (a window): no inhibitor left, the presence idle and the screensaver active
#   within 30 s;
#   a key (the screensaver has the keyboard while it is on): it ends;
#   Escape: status 0, nothing printed, no inhibitor.
# Usage: idle_cinnamon.sh PROGRAM
set -euo pipefail
source "$(dirname "$0")/../../scripts/x-session.sh"
program=$1
delay=15   # s, the session's idle delay
margin=15  # s

vt_daemon_tools muffin cinnamon-session csd-screensaver-proxy cinnamon-screensaver dbus-send dbus-monitor gsettings xset convert

trap vt_daemon_home_stop EXIT
vt_daemon_home cinnamon
home=$VT_DAEMON_HOME
vt_screen_size
export GSETTINGS_BACKEND=keyfile NO_AT_BRIDGE=1
gsettings set org.cinnamon.desktop.session idle-delay "$delay"
gsettings set org.cinnamon.desktop.screensaver lock-enabled false
mkdir -p "$home/autostart" "$XDG_CONFIG_HOME/cinnamon-session/sessions" "$XDG_DATA_HOME/applications"
# The user's picture, which cinnamon-screensaver 5.6 shows on its stage: without one in
# HOME it asks AccountsService for it, and without an answer (none runs here) its stage
# fails to build, and then neither holds the keyboard nor goes away (6.4 does without).
convert -size 64x64 xc:gray "png:$HOME/.face"
printf '[Cinnamon Session]\nName=Vornelt test\nRequiredComponents=vornelt-test-component;\n' \
  >"$XDG_CONFIG_HOME/cinnamon-session/sessions/vornelt-test.session"
printf '[Desktop Entry]\nType=Application\nName=Vornelt test component\nExec=sleep infinity\n' \
  >"$XDG_DATA_HOME/applications/vornelt-test-component.desktop"

vt_daemon_start muffin org.cinnamon.Muffin.IdleMonitor muffin --x11 --replace --sm-disable
managing() { vt_root_check >/dev/null; }
vt_wait_for 30 "muffin manages the screen" "$VT_DAEMON_PID" managing || vt_fail "$VT_WAIT_ERROR"
vt_daemon_start cinnamon-session org.gnome.SessionManager cinnamon-session --session=vornelt-test \
  --autostart="$home/autostart"
# Its component outlives it: ended with the daemons, before it.
session_pid=$VT_DAEMON_PID component_pid=""
component_started() {
  component_pid=$(ps -o pid=,comm= --ppid "$session_pid" | awk '$2 == "sleep" { print $1 }')
  [[ -n $component_pid ]]
}
vt_wait_for 30 "cinnamon-session started its component" "$session_pid" component_started ||
  vt_fail "$VT_WAIT_ERROR"
VT_DAEMON_PIDS+=("$component_pid")
vt_daemon_start proxy org.freedesktop.ScreenSaver csd-screensaver-proxy
vt_daemon_start active - dbus-monitor --address "$VT_BUS_ADDRESS" \
  "type='signal',interface='org.cinnamon.ScreenSaver',member='ActiveChanged'"
monitor_pid=$VT_DAEMON_PID
monitoring() { grep -q NameAcquired "$home/active.log"; }
vt_wait_for 30 "dbus-monitor listens" "$monitor_pid" monitoring || vt_fail "$VT_WAIT_ERROR"
vt_daemon_start screensaver org.cinnamon.ScreenSaver cinnamon-screensaver --hold
screensaver_pid=$VT_DAEMON_PID

# The session's presence and idle flag (vt_session_presence), and the screensaver's
# activations so far.
VT_ACTIVATIONS=0
idle_state() {
  local line
  if ! vt_pid_alive "$screensaver_pid" || ! vt_pid_alive "$monitor_pid"; then
    VT_SEEN="cinnamon-screensaver or dbus-monitor has ended"
    return 1
  fi
  vt_session_presence cinnamon-session || return 1
  VT_ACTIVATIONS=0
  while read -r line; do [[ $line != "boolean true" ]] || VT_ACTIVATIONS=$(( VT_ACTIVATIONS + 1 )); done \
    <"$home/active.log"
  VT_SEEN+=", the screensaver's activations: $VT_ACTIVATIONS"
}
held() { idle_state && [[ $VT_PRESENCE == 0 && $VT_INHIBITED == true ]] && (( VT_ACTIVATIONS == 0 )); }
idle() { idle_state && [[ $VT_PRESENCE == 3 && $VT_INHIBITED == false ]] && (( VT_ACTIVATIONS >= 1 )); }
# The screensaver's own state (its GetActive): false.
screensaver_inactive() {
  local active
  active=$(dbus-send --session --print-reply=literal --reply-timeout=5000 --dest=org.cinnamon.ScreenSaver \
    /org/cinnamon/ScreenSaver org.cinnamon.ScreenSaver.GetActive) || { VT_SEEN="cinnamon-screensaver did not answer"; return 1; }
  VT_SEEN="the screensaver active: ${active##* }"
  [[ ${active##* } == false ]]
}

vt_row "before the program: no inhibitor" 0 vt_session_inhibitors_are ""

# The idle count starts with the program (the X server's idle time since its start may
# be near the delay already); the program's hold must come before the delay has passed.
xset s reset
vt_daemon_program "$program" vt_wm_full_screen
vt_session_idle_rows $(( delay + margin )) held "presence available, the inhibitor held, no activation" \
  idle "the presence idle, not inhibited, and the screensaver on"

# The key reaches the screensaver, which has the keyboard while it is on (no lock).
vt_key shift
vt_row "a key: the screensaver ends" 30 screensaver_inactive
vt_escape 30
vt_row "Escape: ends with status 0, nothing printed" 0 vt_ended_quietly
vt_row "Escape: no inhibitor left" 0 vt_session_inhibitors_are ""

vt_note "$(( SECONDS - VT_ROWS_START )) s from start to end"
vt_rows_verdict
