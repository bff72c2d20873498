#!/usr/bin/env bash
# The program minimised under a real window manager (openbox): while its window is
# iconic it asks for no frames, so it leaves the processor alone; restored, frames come
# again at once (the picture moves, the frame counter counts); and an Escape followed at
# once by minimising still ends it with status 0 about two seconds after the key, with
# nothing printed.
#
# A minimised window shows nothing worth keeping the screen awake for: the hold is
# released while it is iconic and taken again once it is shown. The X server's saver is
# set to come on after 3 s without input (xset s 3 0) and read through MIT-SCREEN-SAVER:
# it comes on while the window is iconic, and once restored it goes off and stays off
# (held, its idle time past the timeout). The program runs on a private session bus with
# the stand-in inhibit service (inhibit_service.cpp), which sees one Inhibit at the start,
# its UnInhibit when the window is minimised, a second Inhibit when it is restored and the
# UnInhibit of that one when it is minimised during the fade-out.
#
# The program runs on the test's clock, at the real rate except while the frame counter
# is read: the processor's use and the time to the end are measured in real seconds, and
# the fade-out after Escape is timed on the program's clock, so a clock held or run at
# another rate there would only blur them. The counter counts the frames of one second
# of the program's clock, and the row asks for ten or more (the counter counting, judged
# glyph by glyph by the text probe), so the clock runs at a fifth of real time while it
# is read: a slow build on a loaded machine then still shows two digits.
# Usage: minimised.sh PROGRAM SAVER_PROBE INHIBIT_SERVICE TEXT_PROBE   (on a 1024 x 768 screen openbox manages)
set -euo pipefail
source "$(dirname "$0")/../../scripts/x-session.sh"
program=$1 saver_probe=$2 service=$3
vt_text_probe "$4"
rate_offset=120  # px from the window's right edge to the frame counter ("NNN Frame/Sec")

[[ -x "$saver_probe" ]] || vt_fail "no saver probe at $saver_probe"
[[ -x "$service" ]] || vt_fail "no inhibit service at $service"
command -v xset >/dev/null || vt_fail "no xset (scripts/install-deps.sh test installs it)"
service_log=$(mktemp /tmp/vornelt-minimised-service.XXXXXX)
trap 'vt_service_stop; vt_bus_stop; rm -f "$service_log" "$service_log.out" "$service_log.err"' EXIT

ticks_per_second=$(getconf CLK_TCK)
cores=""
vt_screen_size

# The program's processor time (user and system, all its threads) in clock ticks.
cpu_ticks() { vt_cpu_ticks "$VT_PID" || vt_fail "no processor time in /proc/$VT_PID/stat"; }
# Cores the program used over SECONDS of wall time; sets cores, e.g. "0.983".
cores_over() {
  local t0 c0 t1 c1
  vt_alive || vt_fail "the program is not running"
  t0=$(vt_now) c0=$(cpu_ticks)
  sleep "$1"  # the measurement's length itself, not a wait for something
  t1=$(vt_now) c1=$(cpu_ticks)
  vt_alive || vt_fail "the program ended while its processor time was measured"
  cores=$(awk -v c="$(( c1 - c0 ))" -v hz="$ticks_per_second" -v a="$t0" -v b="$t1" \
    'BEGIN { printf "%.3f\n", c / hz / (b - a) }')
  [[ "$cores" =~ ^[0-9]+\.[0-9]+$ ]] || vt_fail "no processor figure (\"$cores\")"
}
iconic() {
  local wm_state net_state
  wm_state=$(xprop -id "$VT_WIN" WM_STATE 2>&1 | awk '/window state:/ {print $3}')
  net_state=$(xprop -id "$VT_WIN" _NET_WM_STATE 2>&1 | sed 's/.*= *//')
  VT_SEEN="WM_STATE ${wm_state:-(none)}, _NET_WM_STATE \"$net_state\""
  [[ "$wm_state" == Iconic && "$net_state" == *_NET_WM_STATE_HIDDEN* ]]
}
shown() {
  local wm_state
  wm_state=$(xprop -id "$VT_WIN" WM_STATE 2>&1 | awk '/window state:/ {print $3}')
  VT_SEEN="WM_STATE ${wm_state:-(none)}, map state $(xwininfo -id "$VT_WIN" | awk '/Map State:/ {print $3}')"
  [[ "$wm_state" == Normal ]] && xwininfo -id "$VT_WIN" | grep -q 'Map State: IsViewable'
}
minimise() { xdotool windowminimize "$VT_WIN"; }

# Off with the idle time past the timeout: held off, not kept off by input.
saver_held() { vt_saver "$saver_probe"; [[ "$VT_SAVER_STATE" == off ]] && (( VT_SAVER_IDLE >= 4000 )); }

# The service's calls so far, one a line ("Inhibit SENDER "Vornelt" "REASON" -> COOKIE",
# "UnInhibit SENDER COOKIE"), matched against the pattern of each line in turn.
calls_are() {  # PATTERN...
  local lines i
  mapfile -t lines < <(grep -v '^ready$' "$service_log" || true)
  VT_SEEN="calls: $(printf '%s|' "${lines[@]}")"
  (( ${#lines[@]} == $# )) || return 1
  for (( i = 0; i < $#; i++ )); do
    local pattern=${*:i+1:1}
    [[ "${lines[i]}" =~ ^$pattern$ ]] || return 1
  done
}
inhibit1='Inhibit :[0-9.]+ "Vornelt" ".+" -> 1001'
release1='UnInhibit :[0-9.]+ 1001'
inhibit2='Inhibit :[0-9.]+ "Vornelt" ".+" -> 1002'
release2='UnInhibit :[0-9.]+ 1002'

differs_from() {  # FIRST FILE: the picture moved since FIRST
  local d
  d=$(vt_diff_pixels "$1" "$2" "${VT_SCREEN_W}x${VT_SCREEN_H}+0+0")
  VT_SEEN="${d%.*} pixels changed since $1"
  (( ${d%.*} > 500 ))
}
vt_bus_start
vt_service_start "$service" answer "$service_log"

xset s 3 0
vt_clock_control
started_at=$SECONDS
VT_WRAPPER+=("DBUS_SESSION_BUS_ADDRESS=$VT_BUS_ADDRESS")  # after vt_clock_control's env
vt_start "$program"
vt_wait_window 60
vt_clock 1
vt_poll 30 "window shown" shown
xdotool windowactivate --sync "$VT_WIN"
vt_poll 20 "the hold asked for at the start" calls_are "$inhibit1"

cores_over 5
visible=$cores
vt_note "visible: $visible cores over 5 s"

minimise
vt_poll 20 "iconic window" iconic
vt_poll 20 "the hold released, minimised" calls_are "$inhibit1" "$release1"
# The first look starts as soon as the manager says the window is iconic; a program that
# took a moment to see it gets two more.
hidden=""
for try in 1 2 3; do
  cores_over 5
  hidden+="$cores "
  vt_note "minimised, look $try: $cores cores over 5 s"
  awk -v c="$cores" 'BEGIN { exit !(c < 0.05) }' && break
  (( try < 3 )) || vt_fail "minimised, the program still uses the processor: $hidden(cores over 5 s each)"
done
# No input since the start: the saver's time is long past.
vt_poll 10 "the X server's saver on, minimised" vt_saver_on "$saver_probe"

xdotool windowactivate "$VT_WIN"
vt_poll 20 "window shown again" shown
t_shown=$(vt_now)
VT_SHOT="$VT_LOGS/restored.png"
vt_shot "$VT_SHOT"
first=$VT_SHOT
vt_poll_shot 10 "the picture moving again" differs_from "$first"
vt_note "the picture moved $(awk -v a="$(vt_now)" -v b="$t_shown" 'BEGIN { printf "%.1f", a - b }') s after the window was shown again"
vt_poll 20 "the hold asked for again, restored" calls_are "$inhibit1" "$release1" "$inhibit2"
vt_poll 20 "the X server's saver off and held, restored" saver_held
cores_over 5
restored=$cores
vt_note "restored: $restored cores over 5 s"
vt_clock 0.2
vt_key c
vt_poll 60 "the frame counter counting" vt_frame_rate_shows "$rate_offset" 10
vt_clock 1

# Escape, and minimised at once during the fade-out: status 0 about 2 s after the key,
# nothing printed.
vt_escape 20 minimise
vt_ended_quietly 1 10 || vt_fail "not a quiet end about 2 s after Escape and minimising"
vt_note "$VT_SEEN"
vt_poll 10 "the second hold released, minimised during the fade-out" \
  calls_are "$inhibit1" "$release1" "$inhibit2" "$release2"

vt_note "cores: visible $visible, minimised $hidden, restored $restored; $(( SECONDS - started_at )) s from start to end"
echo "PASS"
