# shellcheck shell=bash disable=SC2034,SC2153  # the VT_* variables are the session's, shared by
# its parts and read by the scripts that source it: set in one part, read in another
# The desktop's services a test stands up: a private session bus, the stand-in inhibit
# service on it, and the X server's own saver read back (sourced by scripts/x-session.sh).
#
#   vt_bus_start                  a private session D-Bus with a configuration of its own in
#                                 a temporary folder (any name may be owned, no service is
#                                 ever started for a name; never the machine's own bus); sets
#                                 VT_BUS_ADDRESS (for DBUS_SESSION_BUS_ADDRESS), VT_BUS_PID
#                                 and VT_BUS_DIR. The caller ends it with vt_bus_stop (in its
#                                 own EXIT trap, set before vt_start)
#   vt_bus_stop                   end the private bus, if one runs, and remove its folder
#   vt_system_bus_start, vt_system_bus_stop
#                                 the same for a private system bus (for a daemon that wants
#                                 logind or a display manager: stand-ins own their names on
#                                 it), never the machine's own; sets VT_SYSTEM_BUS_ADDRESS
#                                 (for DBUS_SYSTEM_BUS_ADDRESS), VT_SYSTEM_BUS_PID and
#                                 VT_SYSTEM_BUS_DIR
#   vt_service_start SERVICE MODE WHERE [SERVES]
#                                 the stand-in bus service (tests/e2e/inhibit_service.cpp) as
#                                 "SERVICE MODE WHERE [SERVES]" (SERVES: the names the inhibit
#                                 service owns, screen-saver when not given, e.g.
#                                 screen-saver:error,session-manager), its stdout in
#                                 WHERE.out and its stderr in WHERE.err; returns once it is
#                                 ready: the inhibit service (answer, error, silent) on the
#                                 private bus (vt_bus_start), or the stand-in logind and
#                                 display manager (logind) on the private system bus
#                                 (vt_system_bus_start), has written "ready" to its log
#                                 WHERE; the mute bus's socket or
#                                 the stuck bus's socket or port file is at WHERE. Sets
#                                 VT_SERVICE_PID; the caller ends it with vt_service_stop
#   vt_service_stop               end the service, if one runs
#   vt_saver PROBE                the X server's saver read by PROBE (tests/e2e/saver_probe.cpp):
#                                 sets VT_SAVER_STATE ("on", "off", ...), VT_SAVER_IDLE (ms since
#                                 the last input) and VT_SEEN; fails the test when it cannot
#   vt_saver_on PROBE, vt_saver_off PROBE
#                                 checks: the saver is on, or off
# The desktops' daemons a test starts itself (the idle tests), all in one way
#   vt_daemon_home NAME           a scratch HOME for them (/tmp/vornelt-NAME.*, with the XDG
#                                 folders in it) and private session and system buses
#                                 (vt_bus_start, vt_system_bus_start), all exported for what
#                                 the test starts from then on; sets VT_DAEMON_HOME. The
#                                 caller ends it all with vt_daemon_home_stop (in its own EXIT
#                                 trap, set before): the daemons, the stand-in service
#                                 (vt_service_start), the buses, the folder; when the
#                                 script failed, it prints the end of each log first
#   vt_daemon_start [--no-system-bus] NAME BUS_NAME COMMAND [ARGS...]
#                                 start a daemon, its output in $VT_DAEMON_HOME/NAME.log, and
#                                 wait until it owns BUS_NAME on the private session bus ("-":
#                                 none to wait for); with --no-system-bus its system bus is an
#                                 address where nothing listens (for a daemon that must find
#                                 none). Sets VT_DAEMON_PID; ended by vt_daemon_home_stop, the
#                                 last started first (VT_DAEMON_PIDS: add a process of your own)
#   vt_daemon_program PROGRAM [CHECK]
#                                 start PROGRAM (vt_start) among the daemons, on their buses,
#                                 wait for its window and judge the row "start-up: full
#                                 screen" with CHECK (vt_full_screen_size unless given, e.g.
#                                 vt_wm_full_screen under a window manager); sets
#                                 VT_ROWS_START, from which the test's rows count
#   vt_daemons_stop               end the daemons of VT_DAEMON_PIDS now, the last started
#                                 first, each waited for (also one that is not the script's
#                                 child, such as a helper a daemon started)
#   vt_bus_owned NAME             a check: NAME has an owner on the private session bus
#   vt_daemon_tools TOOL...       fail at once, naming it, unless each TOOL is a program on
#                                 PATH or an executable path
#   vt_session_call PATH INTERFACE.METHOD [TYPE:ARG...]
#                                 call the session manager (org.gnome.SessionManager, as
#                                 gnome-session and cinnamon-session serve it) on the private
#                                 session bus; prints the reply's values, one a line
#                                 ("uint32 0", "boolean true", "object path \"...\"")
#   vt_session_inhibitors_are WANT
#                                 a check: the applications of the session manager's
#                                 inhibitors are exactly WANT (", " between them; "" none)
#   vt_session_presence NAME      a check's half: the session manager's presence and whether
#                                 its idle flag (8) is inhibited; sets VT_PRESENCE (0
#                                 available, 3 idle), VT_INHIBITED (true, false) and VT_SEEN,
#                                 and fails, saying that NAME did not answer, when it cannot
#   vt_session_idle_rows SECONDS HELD HELD_SAYS IDLE IDLE_SAYS
#                                 the rows of a session manager's idle test, once the program
#                                 is up full screen (vt_daemon_program): the idle flag held
#                                 (check HELD) with the program's inhibitor the one there,
#                                 then HELD at every sample for SECONDS from an X reset; "f":
#                                 a window, no inhibitor left, and IDLE within SECONDS. The
#                                 rows name HELD_SAYS and IDLE_SAYS
#   vt_logind_unlock              the user unlocks: input (the X server's saver reset) and
#                                 the stand-in logind's Session.Unlock of its one session

VT_BUS_ADDRESS="" VT_BUS_PID="" VT_BUS_DIR=""
VT_SYSTEM_BUS_ADDRESS="" VT_SYSTEM_BUS_PID="" VT_SYSTEM_BUS_DIR=""
VT_LAUNCHED_PID="" VT_LAUNCHED_ADDRESS=""  # the last bus of vt_bus_launch
VT_PRESENCE="" VT_INHIBITED=""  # vt_session_presence

vt_bus_start() {
  VT_BUS_DIR=$(mktemp -d /tmp/vornelt-bus.XXXXXX)
  vt_bus_launch session "$VT_BUS_DIR"
  VT_BUS_PID=$VT_LAUNCHED_PID VT_BUS_ADDRESS=$VT_LAUNCHED_ADDRESS
  vt_note "private session bus at $VT_BUS_ADDRESS (pid $VT_BUS_PID)"
}

vt_system_bus_start() {
  VT_SYSTEM_BUS_DIR=$(mktemp -d /tmp/vornelt-system-bus.XXXXXX)
  vt_bus_launch system "$VT_SYSTEM_BUS_DIR"
  VT_SYSTEM_BUS_PID=$VT_LAUNCHED_PID VT_SYSTEM_BUS_ADDRESS=$VT_LAUNCHED_ADDRESS
  vt_note "private system bus at $VT_SYSTEM_BUS_ADDRESS (pid $VT_SYSTEM_BUS_PID)"
}

# A bus daemon of TYPE (session or system) listening in DIR, with its configuration and
# log there; sets VT_LAUNCHED_PID and VT_LAUNCHED_ADDRESS once it listens.
vt_bus_launch() {
  local type=$1 dir=$2
  command -v dbus-daemon >/dev/null || vt_fail "no dbus-daemon (scripts/install-deps.sh test installs it)"
  cat >"$dir/bus.conf" <<CONF
<busconfig>
  <type>$type</type>
  <listen>unix:dir=$dir</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
  : >"$dir/address"
  dbus-daemon --config-file="$dir/bus.conf" --nofork --print-address=3 \
    3>"$dir/address" >"$dir/log" 2>&1 &
  VT_LAUNCHED_PID=$!
  # The address is printed once the bus listens.
  if ! vt_wait_for 30 "the private $type D-Bus printed its address" "$VT_LAUNCHED_PID" vt_bus_listens "$dir"; then
    cat "$dir/log" >&2
    vt_fail "$VT_WAIT_ERROR"
  fi
}

vt_bus_listens() { read -r VT_LAUNCHED_ADDRESS <"$1/address" && [[ -n "$VT_LAUNCHED_ADDRESS" ]]; }

vt_bus_stop() {
  vt_bus_end "$VT_BUS_PID" "$VT_BUS_DIR"
  VT_BUS_ADDRESS="" VT_BUS_PID="" VT_BUS_DIR=""
}

vt_system_bus_stop() {
  vt_bus_end "$VT_SYSTEM_BUS_PID" "$VT_SYSTEM_BUS_DIR"
  VT_SYSTEM_BUS_ADDRESS="" VT_SYSTEM_BUS_PID="" VT_SYSTEM_BUS_DIR=""
}

vt_bus_end() {  # PID DIR
  if [[ -n "$1" ]]; then
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
  fi
  if [[ -n "$2" ]]; then rm -rf "$2"; fi
}

VT_SAVER_STATE="" VT_SAVER_IDLE=""  # the saver's state and its idle time (ms), by vt_saver

vt_saver() {
  local out
  out=$("$1") || vt_fail "the saver probe $1 could not read the screen saver's state"
  read -r VT_SAVER_STATE VT_SAVER_IDLE <<<"$out"
  [[ -n "$VT_SAVER_STATE" && "$VT_SAVER_IDLE" =~ ^[0-9]+$ ]] ||
    vt_fail "the saver probe $1 printed \"$out\", not a state and an idle time"
  VT_SEEN="saver \"$VT_SAVER_STATE\", idle $VT_SAVER_IDLE ms"
}
vt_saver_on() { vt_saver "$1"; [[ "$VT_SAVER_STATE" == on ]]; }
vt_saver_off() { vt_saver "$1"; [[ "$VT_SAVER_STATE" == off ]]; }

VT_SERVICE_PID=""

vt_service_start() {
  local service=$1 mode=$2 where=$3 serves=("${@:4}") ready
  [[ -x "$service" ]] || vt_fail "no inhibit service at $service"
  case $mode in
    answer | error | silent)
      [[ -n "$VT_BUS_ADDRESS" ]] || vt_fail "vt_service_start $mode without a private bus (vt_bus_start)"
      ready=(vt_service_ready "$where") ;;
    logind)
      [[ -n "$VT_SYSTEM_BUS_ADDRESS" ]] ||
        vt_fail "vt_service_start $mode without a private system bus (vt_system_bus_start)"
      ready=(vt_service_ready "$where") ;;
    mute-bus) ready=(test -S "$where") ;;
    full-unix | full-tcp) ready=(test -e "$where") ;;
    *) vt_fail "vt_service_start: no mode $mode" ;;
  esac
  DBUS_SESSION_BUS_ADDRESS=$VT_BUS_ADDRESS DBUS_SYSTEM_BUS_ADDRESS=$VT_SYSTEM_BUS_ADDRESS \
    "$service" "$mode" "$where" "${serves[@]}" >"$where.out" 2>"$where.err" &
  VT_SERVICE_PID=$!
  if ! vt_wait_for 30 "the stand-in service ($mode) was ready at $where" "$VT_SERVICE_PID" "${ready[@]}"; then
    cat "$where.err" >&2
    vt_fail "$VT_WAIT_ERROR"
  fi
}
vt_service_ready() { [[ -s "$1" && "$(head -n1 "$1")" == ready ]]; }

vt_service_stop() {
  if [[ -n "$VT_SERVICE_PID" ]]; then
    kill "$VT_SERVICE_PID" 2>/dev/null || true
    wait "$VT_SERVICE_PID" 2>/dev/null || true
  fi
  VT_SERVICE_PID=""
}

# The desktops' daemons that a test starts itself (the idle tests).

VT_DAEMON_HOME=""  # their HOME, and the folder of their logs
VT_DAEMON_PIDS=()  # in the order started
VT_DAEMON_PID=""   # the last one started

vt_daemon_home() {
  VT_DAEMON_HOME=$(mktemp -d "/tmp/vornelt-$1.XXXXXX")
  vt_bus_start
  vt_system_bus_start
  export DBUS_SESSION_BUS_ADDRESS=$VT_BUS_ADDRESS DBUS_SYSTEM_BUS_ADDRESS=$VT_SYSTEM_BUS_ADDRESS
  export HOME=$VT_DAEMON_HOME XDG_CONFIG_HOME=$VT_DAEMON_HOME/config
  export XDG_DATA_HOME=$VT_DAEMON_HOME/data XDG_CACHE_HOME=$VT_DAEMON_HOME/cache
  export XDG_RUNTIME_DIR=$VT_DAEMON_HOME/run
  mkdir -m 700 "$XDG_RUNTIME_DIR"
}

vt_bus_owned() {
  dbus-send --bus="$VT_BUS_ADDRESS" --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q true
}

vt_daemon_start() {
  local system=$VT_SYSTEM_BUS_ADDRESS
  if [[ $1 == --no-system-bus ]]; then
    system=unix:path=$VT_DAEMON_HOME/no-system-bus
    shift
  fi
  local name=$1 bus_name=$2
  shift 2
  [[ -n $VT_DAEMON_HOME ]] || vt_fail "vt_daemon_start without vt_daemon_home"
  DBUS_SYSTEM_BUS_ADDRESS=$system "$@" >"$VT_DAEMON_HOME/$name.log" 2>&1 &
  VT_DAEMON_PID=$!
  VT_DAEMON_PIDS+=("$VT_DAEMON_PID")
  [[ $bus_name != - ]] || return 0
  if ! vt_wait_for 60 "$name owns $bus_name" "$VT_DAEMON_PID" vt_bus_owned "$bus_name"; then
    tail -n 20 "$VT_DAEMON_HOME/$name.log" >&2
    vt_fail "$VT_WAIT_ERROR"
  fi
}

vt_daemon_program() {
  [[ -n $VT_DAEMON_HOME ]] || vt_fail "vt_daemon_program without vt_daemon_home"
  VT_ROWS_START=$SECONDS
  vt_start "$1"
  vt_wait_window 60
  vt_row "start-up: full screen" 30 "${2:-vt_full_screen_size}"
}

vt_daemon_home_stop() {
  local status=${VT_EXIT_STATUS:-$?} log
  # After a failure, the end of each daemon's log, before the folder goes.
  if (( status != 0 )) && [[ -n $VT_DAEMON_HOME ]]; then
    for log in "$VT_DAEMON_HOME"/*.log; do
      [[ -s $log ]] || continue
      echo "---- the last lines of the daemons' $(basename "$log"):" >&2
      tail -n 15 "$log" >&2
    done
  fi
  vt_daemons_stop
  vt_service_stop
  vt_system_bus_stop
  vt_bus_stop
  if [[ -n $VT_DAEMON_HOME ]]; then rm -rf "$VT_DAEMON_HOME"; fi
  VT_DAEMON_HOME=""
}

vt_daemons_stop() {
  local i pid
  for (( i = ${#VT_DAEMON_PIDS[@]} - 1; i >= 0; i-- )); do
    pid=${VT_DAEMON_PIDS[i]}
    kill "$pid" 2>/dev/null || true
    vt_wait_for 30 "the daemon $pid ended" - vt_pid_ended "$pid" || echo "vt_daemons_stop: $VT_WAIT_ERROR" >&2
    wait "$pid" 2>/dev/null || true
  done
  VT_DAEMON_PIDS=()
}
vt_pid_ended() { ! vt_pid_alive "$1"; }

vt_daemon_tools() {
  local tool
  for tool in "$@"; do
    if [[ $tool == */* ]]; then
      [[ -x $tool ]] || vt_fail "no $tool (scripts/install-deps.sh test installs it)"
    else
      command -v "$tool" >/dev/null || vt_fail "no $tool (scripts/install-deps.sh test installs it)"
    fi
  done
}

vt_session_call() {
  local path=$1 method=$2
  shift 2
  dbus-send --session --print-reply=literal --reply-timeout=5000 \
    --dest=org.gnome.SessionManager "$path" "$method" "$@"
}

vt_session_inhibitors_are() {
  local path apps=""
  for path in $(vt_session_call /org/gnome/SessionManager org.gnome.SessionManager.GetInhibitors |
                grep -o '/org/gnome/SessionManager/Inhibitor[0-9]*'); do
    apps+="${apps:+, }$(vt_session_call "$path" org.gnome.SessionManager.Inhibitor.GetAppId | awk '{ print $NF }')"
  done
  VT_SEEN="inhibitors: ${apps:-none}"
  [[ $apps == "$1" ]]
}

vt_session_presence() {
  local presence inhibited
  if ! presence=$(vt_session_call /org/gnome/SessionManager/Presence org.freedesktop.DBus.Properties.Get \
         string:org.gnome.SessionManager.Presence string:status) ||
     ! inhibited=$(vt_session_call /org/gnome/SessionManager org.gnome.SessionManager.IsInhibited uint32:8); then
    VT_SEEN="$1 did not answer"
    return 1
  fi
  VT_PRESENCE=${presence##* } VT_INHIBITED=${inhibited##* }
  VT_SEEN="presence $VT_PRESENCE (0 available, 3 idle), idle inhibited: $VT_INHIBITED"
}

vt_session_idle_rows() {
  local seconds=$1 held=$2 held_says=$3 idle=$4 idle_says=$5
  vt_row "full screen: the idle flag inhibited, through the proxy" 30 "$held"
  vt_row "full screen: the one inhibitor is the program's" 0 vt_session_inhibitors_are Vornelt
  # The count starts here, with the hold taken (a slow start-up may have let the delay pass).
  xset s reset
  vt_row "full screen: $held_says at every sample for $seconds s" 0 vt_holds "$seconds" "held" "$held"
  vt_key f
  vt_row "\"f\": a window" 30 vt_wm_windowed
  vt_row "\"f\": no inhibitor left" 10 vt_session_inhibitors_are ""
  vt_row "\"f\": $idle_says within $seconds s" "$seconds" "$idle"
}

vt_logind_unlock() {
  xset s reset
  dbus-send --system --print-reply --dest=org.freedesktop.login1 /org/freedesktop/login1/session/test \
    org.freedesktop.login1.Session.Unlock >/dev/null
}
