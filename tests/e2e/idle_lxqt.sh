#!/usr/bin/env bash
# LXQt's power manager (lxqt-powermanagement) and the program. It watches the X server's
# IDLETIME counter (through KIdleTime) and, after its idle time on AC power
# (idlenessACTime), runs its idle action, here a suspend (idlenessACAction 4), which it
# asks of logind (CanSuspend, then Suspend) on the system bus: the private one, with the
# stand-in logind (inhibit_service logind), which records both and suspends nothing. It
# serves no inhibitor of its own on the session bus, so what holds it is the program's
# reset of the X server's saver every 30 s (a reset sets IDLETIME back, as input does):
# its idle time is 45 s, longer than that. Its own pause while any window is full screen
# (disableIdlenessWhenFullscreen) is turned off, so that it is the program that holds it.
# Its settings are in a HOME of the test's own. The program is left alone (input resets
# the count):
#   full screen: no Suspend asked at every sample for 75 s (the idle time and 30 s);
#   "f" (a window): Suspend asked within 75 s;
#   Escape: status 0, nothing printed.
#
# lxqt-powermanagement 2 (Debian 13; 1.2 on Debian 12 makes no such request) asks the X
# server for its DPMS timeouts as it starts, and ends on a server without DPMS, as every
# virtual X server tried there is: so it runs with the DPMS stand-in preloaded
# (dpms_stand_in.c), which answers those requests as a server whose DPMS timeouts are 0.
# Usage: idle_lxqt.sh PROGRAM INHIBIT_SERVICE DPMS_STAND_IN
set -euo pipefail
source "$(dirname "$0")/../../scripts/x-session.sh"
program=$1 service=$2 dpms_stand_in=$3
idle=45    # s, the power manager's idle time on AC power
margin=30  # s

vt_daemon_tools lxqt-powermanagement xset

trap vt_daemon_home_stop EXIT
vt_daemon_home lxqt
vt_screen_size
logind=$VT_DAEMON_HOME/logind.log
vt_service_start "$service" logind "$logind"
mkdir -p "$XDG_CONFIG_HOME/lxqt"
printf '[General]\nenableIdlenessWatcher=true\nidlenessACAction=4\nidlenessACTime=00:00:%02d\n%s\n' \
  "$idle" disableIdlenessWhenFullscreen=false >"$XDG_CONFIG_HOME/lxqt/lxqt-powermanagement.conf"
preload=()
version=$(dpkg-query -W -f '${Version}' lxqt-powermanagement 2>/dev/null) || version=0
if dpkg --compare-versions "$version" ge 2; then
  [[ -f $dpms_stand_in ]] || vt_fail "no DPMS stand-in at $dpms_stand_in"
  preload=(env "LD_PRELOAD=$dpms_stand_in")
fi
vt_daemon_start power-manager org.lxqt.lxqt-powermanagement "${preload[@]}" lxqt-powermanagement
power_pid=$VT_DAEMON_PID

# The suspends asked of the stand-in logind so far, and its last call.
VT_SUSPENDS=0
suspends() {
  if ! vt_pid_alive "$power_pid"; then VT_SEEN="the power manager has ended"; return 1; fi
  VT_SUSPENDS=$(grep -c '^Suspend ' "$logind") || true
  VT_SEEN="Suspend asked $VT_SUSPENDS time(s); the stand-in's last call: $(tail -n 1 "$logind")"
}
not_suspended() { suspends && (( VT_SUSPENDS == 0 )); }
suspended() { suspends && (( VT_SUSPENDS >= 1 )); }

vt_row "before the program: no Suspend asked" 0 not_suspended

vt_daemon_program "$program"
xset s reset  # the idle time counts from full screen
vt_row "full screen: no Suspend asked at every sample for $(( idle + margin )) s" 0 \
  vt_holds $(( idle + margin )) "no suspend" not_suspended

vt_key f
vt_row "\"f\": a window" 30 vt_windowed_size
vt_row "\"f\": Suspend asked within $(( idle + margin )) s" $(( idle + margin )) suspended

vt_escape 30
vt_row "Escape: ends with status 0, nothing printed" 0 vt_ended_quietly

vt_note "$(( SECONDS - VT_ROWS_START )) s from start to end"
vt_rows_verdict
