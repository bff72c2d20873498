#!/usr/bin/env bash
# The program and the desktop's idle inhibit services on the session D-Bus. Each case is
# a fresh run of the program on a private bus of the test's own (never the machine's),
# with a stand-in service (inhibit_service.cpp) that logs every call. The routes, the
# services the program tries in turn, are the table below (the program's own list must
# be the same, or the test fails at once):
#   answer      every route served: one Inhibit of the first (org.freedesktop.ScreenSaver)
#               from the program ("Vornelt" and a reason) while full screen, its release
#               with the same cookie in a window ("f"), a second Inhibit back in full
#               screen ("f"), and the release of the second cookie at the exit (Escape):
#               those four calls and no other (none to a later route);
#   only ROUTE  for each later route, it alone served (org.gnome.SessionManager: as by
#               MATE's session manager): the same four calls to it, with its own
#               arguments (the session manager's: the program's window and the idle
#               flag, 8) and its own release (Uninhibit);
#   error       every route served, answering with errors: full screen, an Inhibit of
#               each route in turn, and no more; the same again back in full screen, and
#               nothing at the exit;
#   silent      the service never answers;
#   absent      the bus has no such service;
#   no bus      the bus address names a socket that does not exist;
#   mute bus    the bus accepts the connection and never says a word;
#   stuck unix bus, stuck TCP bus
#               the bus's listener (a unix socket; TCP on 127.0.0.1) never accepts and
#               its queue of pending connections is full, as a hung bus daemon leaves
#               it: a connect to it waits (for good on the unix socket, minutes on TCP);
#   bus gone    the bus ends while the program runs full screen.
# In every case the program shows its first picture within 20 s of the start, plays,
# goes to a window and back with "f", and Escape ends it with status 0 about two seconds
# later with nothing printed: no service, an error, a missing answer or a missing bus
# changes nothing else. Rows (vt_row): each printed with its figures, the
# test fails at the end if any did.
# Usage: session_bus.sh PROGRAM INHIBIT_SERVICE
set -euo pipefail
source "$(dirname "$0")/../../scripts/x-session.sh"
program=$1 service=$2

[[ -x "$service" ]] || vt_fail "no inhibit service at $service"
command -v dbus-send >/dev/null || vt_fail "no dbus-send (scripts/install-deps.sh test installs it)"
work=$(mktemp -d /tmp/vornelt-session-bus.XXXXXX)
trap 'vt_service_stop; vt_bus_stop; rm -rf "$work"' EXIT
vt_screen_size

# --- The service (vt_service_start; vt_service_stop ends it)

# start_service MODE [SERVES]: the stand-in service on the private bus, logging to $log;
# returns once it owns its names.
start_service() {
  log=$work/$case_id.log
  vt_service_start "$service" "$1" "$log" "${@:2}"
}
# A unix socket that accepts connections and never answers; sets mute_socket.
start_mute_bus() {
  mute_socket=$work/mute-bus
  vt_service_start "$service" mute-bus "$mute_socket"
}
# A listener whose queue is full and never accepted (inhibit_service full-unix or full-tcp);
# sets stuck_address.
start_stuck_bus() {  # unix|tcp
  local where=$work/stuck-$1
  vt_service_start "$service" "full-$1" "$where"
  if [[ "$1" == unix ]]; then
    stuck_address="unix:path=$where"
  else
    stuck_address="tcp:host=127.0.0.1,port=$(cat "$where")"
  fi
  vt_note "the stuck $1 bus at $stuck_address: $(cat "$work/stuck-$1.out")"
}
calls() { if [[ -n "${log:-}" && -f "$log" ]]; then grep -v '^ready$' "$log" || true; fi; }
calls_seen() {
  local c
  c=$(calls | paste -sd '|')
  if [[ "$case_id" == mute-bus ]]; then
    echo "the mute bus accepted $(grep -c '^accepted$' "$work/mute-bus.out" || true) connection(s)"
  else
    echo "calls: ${c:-none}"
  fi
}
sender_pid() {  # SENDER: the process id of a connection to the private bus
  timeout 10 dbus-send --bus="$VT_BUS_ADDRESS" --print-reply=literal --reply-timeout=5000 \
    --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.GetConnectionUnixProcessID "string:$1" 2>&1 | awk '{print $NF}'
}
# --- The routes, in the order the program tries them, one row each, its fields split by
# "|": the stand-in's word for the name (inhibit_service's SERVES), the name, the
# Inhibit's method and arguments as the stand-in logs them (a regular expression;
# WINDOW stands for the program's window), and the release's method as logged.
route_table=(
  'screen-saver|org.freedesktop.ScreenSaver|Inhibit|"Vornelt" ".+"|UnInhibit'
  'session-manager|org.gnome.SessionManager|SessionManager.Inhibit|"Vornelt" WINDOW ".+" 8|SessionManager.Uninhibit'
)
route_words=() route_names=() route_inhibits=() route_arguments=() route_releases=()
for row in "${route_table[@]}"; do
  IFS='|' read -r word name inhibit arguments release <<<"$row"
  route_words+=("$word") route_names+=("$name") route_inhibits+=("$inhibit")
  route_arguments+=("$arguments") route_releases+=("$release")
done
every_route=$(IFS=,; echo "${route_words[*]}")
# The program's routes, by name in its order (tests/e2e/figures.cpp prints its table).
program_routes=$("${VORNELT_E2E_FIGURES:?no figures program in VORNELT_E2E_FIGURES}" inhibit-routes) ||
  vt_fail "$VORNELT_E2E_FIGURES inhibit-routes failed"
[[ "$program_routes" == "$(printf '%s\n' "${route_names[@]}")" ]] ||
  vt_fail "the program tries the routes $(paste -sd' ' <<<"$program_routes"); this test knows ${route_names[*]}: each needs its row here (and its name in inhibit_service.cpp)"

# inhibit_re ROUTE ANSWER: the log line of the program's Inhibit at route ROUTE (its index)
# answered with ANSWER (a regular expression), the sender in group 1.
inhibit_re() {
  local arguments=${route_arguments[$1]//WINDOW/$VT_WIN}
  echo "^${route_inhibits[$1]//./\\.} ([^ ]+) $arguments -> $2\$"
}
# parse_inhibit LINE: an Inhibit of the case's route, answered with a cookie; sets
# p_sender, p_cookie.
parse_inhibit() {
  local re
  re=$(inhibit_re "$route" '([0-9]+)')
  [[ "$1" =~ $re ]] || return 1
  p_sender=${BASH_REMATCH[1]} p_cookie=${BASH_REMATCH[2]}
}
# release COOKIE: the line of the route's release of COOKIE by the program.
release() { echo "${route_releases[$route]} $sender $1"; }

# --- Checks of the answer case: the calls logged so far, in order

first_inhibit() {
  local lines pid
  mapfile -t lines < <(calls)
  VT_SEEN="$(calls_seen); the window $VT_WIN"
  if ! (( ${#lines[@]} == 1 )) || ! parse_inhibit "${lines[0]}"; then return 1; fi
  inhibit1=${lines[0]} sender=$p_sender cookie1=$p_cookie
  pid=$(sender_pid "$sender")
  VT_SEEN+="; $sender is process $pid, the program $VT_PID"
  [[ "$pid" == "$VT_PID" ]]
}
released_first() {
  local lines
  mapfile -t lines < <(calls)
  VT_SEEN=$(calls_seen)
  (( ${#lines[@]} == 2 )) && [[ "${lines[0]}" == "$inhibit1" && "${lines[1]}" == "$(release "$cookie1")" ]]
}
second_inhibit() {
  local lines
  mapfile -t lines < <(calls)
  VT_SEEN=$(calls_seen)
  (( ${#lines[@]} == 3 )) || return 1
  [[ "${lines[0]}" == "$inhibit1" && "${lines[1]}" == "$(release "$cookie1")" ]] || return 1
  parse_inhibit "${lines[2]}" || return 1
  [[ "$p_sender" == "$sender" && "$p_cookie" != "$cookie1" ]] || return 1
  inhibit2=${lines[2]} cookie2=$p_cookie
}
released_second() {
  local lines
  mapfile -t lines < <(calls)
  VT_SEEN=$(calls_seen)
  (( ${#lines[@]} == 4 )) && [[ "${lines[0]}" == "$inhibit1" && "${lines[1]}" == "$(release "$cookie1")" &&
    "${lines[2]}" == "$inhibit2" && "${lines[3]}" == "$(release "$cookie2")" ]]
}

# refusals COUNT: the error case's calls are COUNT rounds of the chain, each an Inhibit of
# every route in turn, refused.
refusals() {
  local lines i n=${#route_table[@]} re
  mapfile -t lines < <(calls)
  VT_SEEN=$(calls_seen)
  (( ${#lines[@]} == n * $1 )) || return 1
  for (( i = 0; i < ${#lines[@]}; i++ )); do
    re=$(inhibit_re $(( i % n )) error)
    [[ "${lines[i]}" =~ $re ]] || return 1
  done
}

# --- Checks of the program as a user meets it

elapsed() { awk -v a="$(vt_now)" -v b="$1" 'BEGIN { printf "%.1f", a - b }'; }
first_picture() {  # lit pixels on the screen (the title, the first message), soon enough
  local lit at
  vt_next_shot
  lit=$(vt_bright_fraction "$VT_SHOT" "${VT_SCREEN_W}x${VT_SCREEN_H}+0+0")
  at=$(elapsed "$t_start")
  VT_SEEN="lit fraction $lit, $at s after the start ($VT_SHOT)"
  awk -v f="$lit" -v t="$at" 'BEGIN { exit !(f > 0.0002 && t <= 20) }'
}
plays() {  # the picture moves: two screenshots half a second apart differ, the program running
  local first changed
  vt_next_shot; first=$VT_SHOT
  sleep 0.5
  vt_next_shot
  changed=$(vt_diff_pixels "$first" "$VT_SHOT" "${VT_SCREEN_W}x${VT_SCREEN_H}+0+0")
  VT_SEEN="$changed pixels changed between $first and $VT_SHOT"
  vt_alive || { VT_SEEN+="; the program has ended"; return 1; }
  (( ${changed%.*} > 200 ))
}
full_screen_and_plays() { vt_full_screen_size && plays; }
ended_quietly() {
  local status=0
  vt_ended_quietly 1 10 || status=$?
  VT_SEEN+="; $(calls_seen)"
  return "$status"
}

# --- A run of the program

start_program() {  # BUS_ADDRESS
  VT_WRAPPER=(env "DBUS_SESSION_BUS_ADDRESS=$1")
  t_start=$(vt_now)
  vt_start "$program"
  vt_wait_window 60
  vt_row "$case_name: the first picture within 20 s of the start" 20 first_picture
  vt_row "$case_name: plays" 10 plays
}
switch_twice() {
  vt_key f
  vt_row "$case_name: \"f\": a window" 30 vt_windowed_size
  [[ -z "$answer" ]] || vt_row "$case_name: \"f\": the release of the first cookie" 20 released_first
  [[ -z "$refusing" ]] || vt_row "$case_name: \"f\": nothing to release" 0 refusals 1
  vt_key f
  vt_row "$case_name: \"f\" again: full screen, playing" 30 full_screen_and_plays
  [[ -z "$answer" ]] || vt_row "$case_name: \"f\" again: a second Inhibit" 20 second_inhibit
  [[ -z "$refusing" ]] || vt_row "$case_name: \"f\" again: every route asked again, from the first" 20 refusals 2
}
quit_program() {
  vt_escape 60
  vt_row "$case_name: Escape: status 0 about 2 s later, nothing printed" 0 ended_quietly
  [[ -z "$answer" ]] || vt_row "$case_name: Escape: the release of the second cookie, and no other call" 10 released_second
  [[ -z "$refusing" ]] || vt_row "$case_name: Escape: no other call" 0 refusals 2
  # The screenshots and output of a case with a failed row are kept.
  local keep=${VT_KEEP_LOGS:-}
  if (( ${#VT_ROWS_FAILED[@]} > failed_before )); then
    VT_KEEP_LOGS=1
    vt_note "$case_name: screenshots and output kept in $VT_LOGS"
  fi
  vt_cleanup
  VT_KEEP_LOGS=$keep
}
begin_case() {  # ID NAME
  case_id=$1 case_name=$2 log="" answer="" refusing="" route=0
  failed_before=${#VT_ROWS_FAILED[@]}
  vt_note "case $case_name"
}

VT_ROWS_START=$SECONDS

begin_case answer "answer"
answer=1
vt_bus_start
start_service answer "$every_route"
start_program "$VT_BUS_ADDRESS"
vt_row "$case_name: full screen: one Inhibit of ${route_names[0]} from the program, \"Vornelt\" and a reason" 20 first_inhibit
switch_twice
quit_program
vt_service_stop; vt_bus_stop

for (( later = 1; later < ${#route_table[@]}; later++ )); do
  begin_case "only-${route_words[later]}" "only ${route_names[later]}"
  answer=1 route=$later
  vt_bus_start
  start_service answer "${route_words[later]}"
  start_program "$VT_BUS_ADDRESS"
  vt_row "$case_name: full screen: one Inhibit of ${route_names[later]} from the program, with its arguments" 20 first_inhibit
  switch_twice
  quit_program
  vt_service_stop; vt_bus_stop
done

begin_case error "error"
refusing=1
vt_bus_start
start_service error "$every_route"
start_program "$VT_BUS_ADDRESS"
vt_row "$case_name: full screen: each route's refusal in turn (${route_names[*]})" 20 refusals 1
switch_twice
quit_program
vt_service_stop; vt_bus_stop

begin_case silent "silent"
vt_bus_start
start_service silent
start_program "$VT_BUS_ADDRESS"
switch_twice
quit_program
vt_service_stop; vt_bus_stop

begin_case absent "absent"
vt_bus_start
start_program "$VT_BUS_ADDRESS"
switch_twice
quit_program
vt_bus_stop

begin_case no-bus "no bus"
start_program "unix:path=$work/no-such-bus"
switch_twice
quit_program

begin_case mute-bus "mute bus"
start_mute_bus
start_program "unix:path=$mute_socket"
switch_twice
quit_program
vt_service_stop

for transport in unix tcp; do
  begin_case "stuck-$transport" "stuck ${transport/tcp/TCP} bus"
  start_stuck_bus "$transport"
  start_program "$stuck_address"
  switch_twice
  quit_program
  vt_service_stop
done

# The bus ends once the program has reached the service with its Inhibit (given 20 s
# for it; a program that never calls meets an ended bus all the same).
begin_case gone "bus gone"
vt_bus_start
start_service answer
start_program "$VT_BUS_ADDRESS"
vt_wait_for 20 "the service saw an Inhibit" "$VT_SERVICE_PID" grep -q '^Inhibit ' "$log" || vt_note "$VT_WAIT_ERROR"
vt_note "the bus ends; the service saw $(calls_seen)"
vt_bus_stop
vt_service_stop
vt_row "$case_name: the bus gone: plays" 10 plays
switch_twice
quit_program

vt_note "$(( SECONDS - VT_ROWS_START )) s from start to end"
vt_rows_verdict
