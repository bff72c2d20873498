#!/usr/bin/env bash
# Xfce's power manager (xfce4-power-manager) and the program. The power manager blanks
# the screen after "blank-on-ac" minutes without input by setting the X server's saver to
# that timeout (XSetScreenSaver; read with xset q), and puts the monitor to sleep through
# DPMS, which Xvfb lacks (the power manager says the monitor is not DPMS capable): on
# Xvfb its blank is the X server's saver. Its shortest blank is a minute; its sleep when
# inactive starts at 15 minutes (14 is "never"), too long for a test. It runs with its
# settings in xfconf (xfconfd started by the test on the private session bus, no
# auto-start), on a private system bus (it asks there for UPower, logind and polkit,
# which it does without), in a scratch HOME. The program is left alone (input resets
# the saver's count); the saver's state is read through MIT-SCREEN-SAVER:
#   the power manager sets the saver's timeout to 60 s;
#   full screen: the saver "off" at every sample for 75 s (the timeout and 15 s);
#   "f" (a window): the saver on within 75 s;
#   Escape: status 0, nothing printed.
# Usage: idle_xfce.sh PROGRAM SAVER_PROBE
set -euo pipefail
source "$(dirname "$0")/../../scripts/x-session.sh"
program=$1 saver_probe=$2
blank=1    # min, the power manager's blank-on-ac
margin=15  # s
timeout=$(( blank * 60 ))  # s

xfconfd=$(dpkg -L xfconf 2>/dev/null | grep '/xfconfd$' | head -n1) || true
[[ -x $xfconfd ]] || vt_fail "no xfconfd (scripts/install-deps.sh test installs xfconf)"
[[ -x $saver_probe ]] || vt_fail "no saver probe at $saver_probe"
for tool in xfce4-power-manager xfconf-query xset; do
  command -v "$tool" >/dev/null || vt_fail "no $tool (scripts/install-deps.sh test installs it)"
done

trap vt_daemon_home_stop EXIT
vt_daemon_home xfce
vt_screen_size

vt_daemon_start xfconfd org.xfce.Xfconf "$xfconfd"
xfconf-query -c xfce4-power-manager -p /xfce4-power-manager/blank-on-ac -n -t int -s "$blank"

# The saver's timeout (s) as the X server has it, in VT_SEEN.
saver_timeout_is() {  # SECONDS
  local now
  now=$(xset q | awk '$1 == "timeout:" { print $2 }')
  VT_SEEN="the X server's saver timeout ${now:-unread} s"
  [[ $now == "$1" ]]
}
vt_row "before the power manager: the X server's saver timeout is Xvfb's own" 0 saver_timeout_is 600
vt_daemon_start power-manager org.freedesktop.PowerManagement xfce4-power-manager --no-daemon
power_pid=$VT_DAEMON_PID
# xfce4-power-manager 4.20 (Debian 13) was seen to leave Xvfb's saver at its own timeout
# and never blank: its blank on a server without DPMS no longer goes through the X
# server's saver, so there the test cannot show the blank it holds off. Skipped for 4.20
# and later when it does so, saying so; 4.18 must set it.
if ! vt_try_until 30 saver_timeout_is "$timeout"; then
  version=$(dpkg-query -W -f '${Version}' xfce4-power-manager 2>/dev/null) || version=0
  if dpkg --compare-versions "$version" ge 4.20; then
    echo "SKIP: xfce4-power-manager $version left the X server's saver alone for 30 s ($VT_SEEN): no blank to hold off on Xvfb"
    exit 77
  fi
fi
vt_row "the power manager sets the X server's saver timeout to ${timeout} s" 0 saver_timeout_is "$timeout"

# The blank is held: the power manager runs and the saver is off.
not_blanked() {
  if ! vt_pid_alive "$power_pid"; then VT_SEEN="the power manager has ended"; return 1; fi
  vt_saver_off "$saver_probe"
}

vt_daemon_program "$program"
xset s reset  # the power manager's minute counts from full screen
vt_row "full screen: the saver off at every sample for $(( timeout + margin )) s" 0 \
  vt_holds $(( timeout + margin )) "not blanked" not_blanked

vt_key f
vt_row "\"f\": a window" 30 vt_windowed_size
vt_row "\"f\": the power manager's blank (the saver on) within $(( timeout + margin )) s" \
  $(( timeout + margin )) vt_saver_on "$saver_probe"

vt_escape 30
vt_row "Escape: ends with status 0, nothing printed" 0 vt_ended_quietly

vt_note "$(( SECONDS - VT_ROWS_START )) s from start to end"
vt_rows_verdict
