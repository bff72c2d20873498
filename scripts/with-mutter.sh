#!/usr/bin/env bash
# Runs a command on a private desktop with two monitors: mutter as a headless Wayland
# compositor with two virtual 1920 x 1080 monitors side by side, and its Xwayland as the
# X display (a 3840 x 1080 screen that mutter manages), on a session D-Bus of its own and
# a private XDG_RUNTIME_DIR. Usage: with-mutter.sh COMMAND [ARGS...]
# The command gets DISPLAY, XAUTHORITY, DBUS_SESSION_BUS_ADDRESS and XDG_RUNTIME_DIR of
# that desktop (no WAYLAND_DISPLAY: X clients only). Exits with the command's status;
# mutter, its Xwayland and the bus end with it. A failure prints mutter's log.
# Xwayland is rootless: the root window cannot be captured (screenshot a window).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/x-session.sh"  # vt_pid_alive, vt_wait_for
source "$(dirname "${BASH_SOURCE[0]}")/runner.sh"
tmp=$(mktemp -d /tmp/vornelt-mutter.XXXXXX)
runtime=$tmp/runtime
mkdir -m 0700 "$runtime"
# shellcheck disable=SC2317  # run by the EXIT trap, which shellcheck does not follow past "exit"
cleanup() {
  runner_stop_command
  if [[ -n "${mutter_pid:-}" ]]; then kill "$mutter_pid" 2>/dev/null || true; wait "$mutter_pid" 2>/dev/null || true; fi
  if [[ -n "${bus_pid:-}" ]]; then kill "$bus_pid" 2>/dev/null || true; wait "$bus_pid" 2>/dev/null || true; fi
  rm -rf "$tmp"
}
show_log() {
  [[ -z "${mutter_pid:-}" ]] || vt_pid_alive "$mutter_pid" || echo "with-mutter: mutter ended before the command did" >&2
  [[ -f "$tmp/mutter.log" ]] || return 0
  echo "with-mutter: mutter's log (the last 60 lines):" >&2
  tail -n 60 "$tmp/mutter.log" >&2
}
fail_start() { echo "with-mutter: $*" >&2; show_log; exit 1; }
trap cleanup EXIT
runner_begin with-mutter show_log "$@"

for tool in dbus-daemon mutter Xwayland xdpyinfo xprop; do
  command -v "$tool" >/dev/null || fail_start "no $tool (scripts/install-deps.sh test installs it)"
done

# The session bus; it names its address once it listens.
dbus-daemon --session --nofork --print-address=3 3>"$tmp/bus-address" 2>"$tmp/bus.log" &
bus_pid=$!
vt_wait_line 30 "session bus address" "$bus_pid" "$tmp/bus-address" ||
  { cat "$tmp/bus.log" >&2; fail_start "the session bus did not start: $VT_WAIT_ERROR"; }
bus_address=$VT_LINE
[[ -n "$bus_address" ]] || { cat "$tmp/bus.log" >&2; fail_start "the session bus named an empty address"; }

# mutter picks a free X display number itself and names it in its log. It puts the
# display's socket in /tmp/.X11-unix and gives up at once when that folder is missing,
# as on a fresh machine where no X server has run yet (Xvfb makes it itself).
[[ -d /tmp/.X11-unix ]] || mkdir -m 1777 /tmp/.X11-unix || [[ -d /tmp/.X11-unix ]] ||
  fail_start "no /tmp/.X11-unix, and it cannot be made"
unset DISPLAY WAYLAND_DISPLAY XAUTHORITY
XDG_RUNTIME_DIR=$runtime DBUS_SESSION_BUS_ADDRESS=$bus_address \
  mutter --headless --virtual-monitor 1920x1080 --virtual-monitor 1920x1080 --wayland \
  >"$tmp/mutter.log" 2>&1 &
mutter_pid=$!

# Ready once Xwayland accepts a client with mutter's cookie and mutter manages its screen
# (the root names a check window).
display="" auth=""
# shellcheck disable=SC2317  # called by vt_wait_for
managed() {
  [[ -n "$display" ]] ||
    display=$(sed -n 's/.*Using public X11 display \(:[0-9]*\),.*/\1/p' "$tmp/mutter.log" | head -n1)
  [[ -n "$auth" ]] || auth=$(find "$runtime" -maxdepth 1 -name '.mutter-Xwaylandauth.*' | head -n1)
  [[ -n "$display" && -n "$auth" ]] &&
    XAUTHORITY=$auth xdpyinfo -display "$display" >/dev/null 2>&1 &&
    XAUTHORITY=$auth xprop -display "$display" -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}
vt_wait_for 60 "an X display managed by mutter" "$mutter_pid" managed || fail_start "$VT_WAIT_ERROR"
export DISPLAY=$display XAUTHORITY=$auth DBUS_SESSION_BUS_ADDRESS=$bus_address XDG_RUNTIME_DIR=$runtime
vt_keys_do_not_repeat

runner_run
