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
#   vt_service_start SERVICE MODE WHERE [SERVES]
#                                 the stand-in bus service (tests/e2e/inhibit_service.cpp) as
#                                 "SERVICE MODE WHERE [SERVES]" (SERVES: the names the inhibit
#                                 service owns, screen-saver when not given, e.g.
#                                 screen-saver:error,session-manager), its stdout in
#                                 WHERE.out and its stderr in WHERE.err; returns once it is
#                                 ready: the inhibit service
#                                 (answer, error, silent) on the private bus (vt_bus_start) has
#                                 written "ready" to its log WHERE; the mute bus's socket or
#                                 the stuck bus's socket or port file is at WHERE. Sets
#                                 VT_SERVICE_PID; the caller ends it with vt_service_stop
#   vt_service_stop               end the service, if one runs
#   vt_saver PROBE                the X server's saver read by PROBE (tests/e2e/saver_probe.cpp):
#                                 sets VT_SAVER_STATE ("on", "off", ...), VT_SAVER_IDLE (ms since
#                                 the last input) and VT_SEEN; fails the test when it cannot
#   vt_saver_on PROBE             a check: the saver is on

VT_BUS_ADDRESS="" VT_BUS_PID="" VT_BUS_DIR=""

vt_bus_start() {
  command -v dbus-daemon >/dev/null || vt_fail "no dbus-daemon (scripts/install-deps.sh test installs it)"
  VT_BUS_DIR=$(mktemp -d /tmp/vornelt-bus.XXXXXX)
  cat >"$VT_BUS_DIR/bus.conf" <<CONF
<busconfig>
  <type>session</type>
  <listen>unix:dir=$VT_BUS_DIR</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
  : >"$VT_BUS_DIR/address"
  dbus-daemon --config-file="$VT_BUS_DIR/bus.conf" --nofork --print-address=3 \
    3>"$VT_BUS_DIR/address" >"$VT_BUS_DIR/log" 2>&1 &
  VT_BUS_PID=$!
  # The address is printed once the bus listens.
  if ! vt_wait_for 30 "the private D-Bus printed its address" "$VT_BUS_PID" vt_bus_listens; then
    cat "$VT_BUS_DIR/log" >&2
    vt_fail "$VT_WAIT_ERROR"
  fi
  vt_note "private session bus at $VT_BUS_ADDRESS (pid $VT_BUS_PID)"
}

vt_bus_listens() { read -r VT_BUS_ADDRESS <"$VT_BUS_DIR/address" && [[ -n "$VT_BUS_ADDRESS" ]]; }

vt_bus_stop() {
  if [[ -n "$VT_BUS_PID" ]]; then
    kill "$VT_BUS_PID" 2>/dev/null || true
    wait "$VT_BUS_PID" 2>/dev/null || true
  fi
  if [[ -n "$VT_BUS_DIR" ]]; then rm -rf "$VT_BUS_DIR"; fi
  VT_BUS_ADDRESS="" VT_BUS_PID="" VT_BUS_DIR=""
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

VT_SERVICE_PID=""

vt_service_start() {
  local service=$1 mode=$2 where=$3 serves=("${@:4}") ready
  [[ -x "$service" ]] || vt_fail "no inhibit service at $service"
  case $mode in
    answer | error | silent)
      [[ -n "$VT_BUS_ADDRESS" ]] || vt_fail "vt_service_start $mode without a private bus (vt_bus_start)"
      ready=(vt_service_ready "$where") ;;
    mute-bus) ready=(test -S "$where") ;;
    full-unix | full-tcp) ready=(test -e "$where") ;;
    *) vt_fail "vt_service_start: no mode $mode" ;;
  esac
  DBUS_SESSION_BUS_ADDRESS=$VT_BUS_ADDRESS "$service" "$mode" "$where" "${serves[@]}" >"$where.out" 2>"$where.err" &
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
