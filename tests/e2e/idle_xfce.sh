#!/usr/bin/env bash
# Xfce's power manager (xfce4-power-manager) and the program. What it does on idle
# depends on its version, and the test follows it:
# - 4.18 (Debian 12) blanks the screen after "blank-on-ac" minutes without input by
#   setting the X server's saver to that timeout (XSetScreenSaver; read with xset q),
#   and puts the monitor to sleep through DPMS, which Xvfb lacks: on Xvfb its blank is
#   the X server's saver, read through MIT-SCREEN-SAVER. Its sleep when inactive starts
#   at 15 minutes (14 is "never"), too long for a test.
# - 4.20 (Debian 13) no longer sets the X server's saver (its blank is DPMS only, and
#   Debian 13's Xvfb has no DPMS), but its action when inactive starts at a minute:
#   on the X server's IDLETIME it asks logind to suspend. It asks only when logind runs
#   (/run/systemd/seats exists, which the test makes if the machine lacks it, and
#   removes again), and only when logind says it may (CanSuspend), on the system bus,
#   where the project's stand-in logind (tests/e2e/inhibit_service.cpp, logind mode)
#   says yes and records the Suspend call (nothing sleeps). It serves no org.freedesktop.ScreenSaver: what holds it is the X reset alone.
# Its shortest timeout is a minute either way. It runs with its settings in xfconf
# (xfconfd started by the test on the private session bus, no auto-start), on a private
# system bus (it asks there for UPower, logind and polkit; it does without the first
# and the last), in a scratch HOME. The program is left alone (input resets the count):
#   4.18: the power manager sets the saver's timeout to 60 s;
#   full screen: not blanked (4.18: the saver off; 4.20: no Suspend asked) at every
#   sample for 75 s (the timeout and 15 s);
#   "f" (a window): blanked (4.18: the saver on; 4.20: Suspend asked) within 75 s;
#   Escape: status 0, nothing printed.
# Usage: idle_xfce.sh PROGRAM SAVER_PROBE INHIBIT_SERVICE
set -euo pipefail
source "$(dirname "$0")/../../scripts/x-session.sh"
program=$1 saver_probe=$2 service=$3
blank=1    # min, the power manager's blank-on-ac, or on 4.20 its inactivity-on-ac
margin=15  # s
timeout=$(( blank * 60 ))  # s

xfconfd=$(dpkg -L xfconf 2>/dev/null | grep '/xfconfd$' | head -n1) || true
[[ -x $xfconfd ]] || vt_fail "no xfconfd (scripts/install-deps.sh test installs xfconf)"
[[ -x $saver_probe ]] || vt_fail "no saver probe at $saver_probe"
vt_daemon_tools xfce4-power-manager xfconf-query xset

version=$(dpkg-query -W -f '${Version}' xfce4-power-manager 2>/dev/null) ||
  vt_fail "no version of xfce4-power-manager known to dpkg"
made=()  # the folders the test made, the deepest first
cleanup() {
  VT_EXIT_STATUS=${VT_EXIT_STATUS:-$?} vt_daemon_home_stop
  if (( ${#made[@]} )); then rmdir "${made[@]}" || true; fi
}
trap cleanup EXIT
vt_daemon_home xfce
home=$VT_DAEMON_HOME
vt_screen_size
vt_daemon_start xfconfd org.xfce.Xfconf "$xfconfd"
setting() { xfconf-query -c xfce4-power-manager -p "/xfce4-power-manager/$1" -n -t "$2" -s "$3"; }

# The saver's timeout (s) as the X server has it, in VT_SEEN.
saver_timeout_is() {  # SECONDS
  local now
  now=$(xset q | awk '$1 == "timeout:" { print $2 }')
  VT_SEEN="the X server's saver timeout ${now:-unread} s"
  [[ $now == "$1" ]]
}
# The Suspend calls the stand-in logind has recorded, in VT_SUSPENDS and VT_SEEN.
VT_SUSPENDS=0
count_suspends() {
  local line
  VT_SUSPENDS=0
  while read -r line; do
    [[ $line != "Suspend "* ]] || VT_SUSPENDS=$(( VT_SUSPENDS + 1 ))
  done <"$home/logind.log"
  VT_SEEN="Suspend asked of logind: $VT_SUSPENDS times"
}

if dpkg --compare-versions "$version" lt 4.20; then
  setting blank-on-ac int "$blank"
  vt_row "before the power manager: the X server's saver timeout is Xvfb's own" 0 saver_timeout_is 600
  vt_daemon_start power-manager org.freedesktop.PowerManagement xfce4-power-manager --no-daemon
  power_pid=$VT_DAEMON_PID
  vt_row "power manager $version sets the X server's saver timeout to ${timeout} s" 30 \
    saver_timeout_is "$timeout"
  quiet() { vt_saver_off "$saver_probe"; }
  acted() { vt_saver_on "$saver_probe"; }
  what="the saver on"
else
  for dir in /run/systemd /run/systemd/seats; do
    [[ -e $dir ]] && continue
    mkdir "$dir" || vt_fail "cannot make $dir, the power manager's sign of logind"
    made=("$dir" "${made[@]}")
  done
  vt_service_start "$service" logind "$home/logind.log"
  setting inactivity-on-ac uint "$blank"
  setting inactivity-sleep-mode-on-ac uint 1  # suspend
  setting lock-screen-suspend-hibernate bool false
  vt_daemon_start power-manager org.freedesktop.PowerManagement xfce4-power-manager --no-daemon
  power_pid=$VT_DAEMON_PID
  quiet() { count_suspends; (( VT_SUSPENDS == 0 )); }
  acted() { count_suspends; (( VT_SUSPENDS > 0 )); }
  vt_row "power manager $version: no Suspend asked yet" 0 quiet
  what="Suspend asked of logind"
fi

# Not blanked: the power manager runs and has not acted.
not_blanked() {
  if ! vt_pid_alive "$power_pid"; then VT_SEEN="the power manager has ended"; return 1; fi
  quiet
}

vt_daemon_program "$program"
xset s reset  # the power manager's minute counts from full screen
vt_row "full screen: not blanked at every sample for $(( timeout + margin )) s" 0 \
  vt_holds $(( timeout + margin )) "not blanked" not_blanked

vt_key f
vt_row "\"f\": a window" 30 vt_windowed_size
vt_row "\"f\": the power manager acts ($what) within $(( timeout + margin )) s" \
  $(( timeout + margin )) acted

vt_escape 30
vt_row "Escape: ends with status 0, nothing printed" 0 vt_ended_quietly

vt_note "$(( SECONDS - VT_ROWS_START )) s from start to end"
vt_rows_verdict
