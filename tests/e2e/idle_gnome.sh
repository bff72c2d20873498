#!/usr/bin/env bash
# GNOME's own idle daemons and the program: GNOME's screen-saver proxy
# (gsd-screensaver-proxy), which serves org.freedesktop.ScreenSaver and passes each hold
# on to the session manager as an idle inhibitor (flag 8), in front of gnome-session,
# whose presence turns idle (status 3, what the shell blanks and locks on) once the
# idle monitor of the window manager (mutter) reports the idle delay without input.
# gnome-session runs with a session of its own (no required component, no autostart:
# neither the shell nor the settings daemons), on private session and system buses (it
# aborts without a system bus; it only asks there for systemd and logind, which it does
# without), with its settings in a keyfile of a scratch HOME. The idle delay is 15 s,
# less than the program's X heartbeat (30 s), so that only the inhibitor can hold the
# presence: the test shows the bus route, not the heartbeat. The program is left alone
# (input resets the idle monitor):
#   full screen: the session manager holds an idle inhibitor, the program's (its
#   application name, through the proxy), and the presence stays "available" at every
#   sample for 30 s (the delay and 15 s);
#   "f" (a window): no inhibitor left, and the presence turns idle within 30 s;
#   Escape: status 0, nothing printed, no inhibitor.
# Usage: idle_gnome.sh PROGRAM
set -euo pipefail
source "$(dirname "$0")/../../scripts/x-session.sh"
program=$1
delay=15   # s, the session's idle delay
margin=15  # s

gnome_session=/usr/libexec/gnome-session-binary
proxy=/usr/libexec/gsd-screensaver-proxy
vt_daemon_tools "$gnome_session" "$proxy"
vt_daemon_tools mutter dbus-send gsettings xset
# How gnome-session starts without systemd's user session, which a test cannot stand up
# on a private bus: 43 (Debian 12) by its own session management, asked for with
# --builtin; 46 dropped the option, but 48 (Debian 13) still falls back to that start by
# itself when it cannot start its systemd target, and says so in its log. 49 removes the
# fallback: there the test cannot look, and fails saying so.
version=$(dpkg-query -W -f '${Version}' gnome-session-bin 2>/dev/null) ||
  vt_fail "no version of gnome-session-bin known to dpkg"
startup=()
if dpkg --compare-versions "$version" lt 46; then
  startup=(--builtin)
elif dpkg --compare-versions "$version" ge 49; then
  vt_fail "gnome-session $version has no start without systemd's user session"
fi

trap vt_daemon_home_stop EXIT
vt_daemon_home gnome
home=$VT_DAEMON_HOME
vt_screen_size
export GSETTINGS_BACKEND=keyfile
mkdir -p "$home/autostart" "$XDG_CONFIG_HOME/gnome-session/sessions"
gsettings set org.gnome.desktop.session idle-delay "$delay"
printf '[GNOME Session]\nName=Vornelt test\nRequiredComponents=\n' \
  >"$XDG_CONFIG_HOME/gnome-session/sessions/vornelt-test.session"

vt_daemon_start mutter org.gnome.Mutter.IdleMonitor mutter --x11 --replace
vt_daemon_start gnome-session org.gnome.SessionManager "$gnome_session" "${startup[@]}" \
  --session=vornelt-test --autostart="$home/autostart" --disable-acceleration-check
vt_daemon_start proxy org.freedesktop.ScreenSaver "$proxy"
if (( ${#startup[@]} == 0 )); then
  fallback() {
    VT_SEEN="its log: $(grep -m1 -o 'Falling back to non-systemd startup procedure' "$home/gnome-session.log" ||
      echo "no fallback said")"
    [[ $VT_SEEN == *Falling* ]]
  }
  vt_row "gnome-session $version: its own start, not systemd's" 0 fallback
fi

# Checks (each sample two calls, quick enough for a sample a second on a loaded machine).
held() { vt_session_presence gnome-session && [[ $VT_PRESENCE == 0 && $VT_INHIBITED == true ]]; }
idle() { vt_session_presence gnome-session && [[ $VT_PRESENCE == 3 && $VT_INHIBITED == false ]]; }

vt_row "before the program: no inhibitor" 0 vt_session_inhibitors_are ""

vt_daemon_program "$program" vt_wm_full_screen
vt_session_idle_rows $(( delay + margin )) held "presence available and the inhibitor held" \
  idle "the presence idle, not inhibited,"

vt_escape 30
vt_row "Escape: ends with status 0, nothing printed" 0 vt_ended_quietly
vt_row "Escape: no inhibitor left" 0 vt_session_inhibitors_are ""

vt_note "$(( SECONDS - VT_ROWS_START )) s from start to end"
vt_rows_verdict
