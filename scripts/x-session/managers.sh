# shellcheck shell=bash disable=SC2034,SC2153  # the VT_* variables are the session's, shared by
# its parts and read by the scripts that source it: set in one part, read in another
# X servers of a test's own, window managers that manage the screen from the start,
# arrive later or replace one another, and the checks under a window manager (sourced by
# scripts/x-session.sh).
#
# Servers and managers
#   vt_start_xvfb WxHxD           a fresh Xvfb (it picks its own display number) that takes
#                                 clients; DISPLAY names it until vt_stop_xvfb; sets
#                                 VT_XVFB_PID; ends with the script. For a test that wants a
#                                 bare server each time, with nothing a killed manager left
#   vt_stop_xvfb                  end it, after the managers of vt_launch_manager, and
#                                 DISPLAY back to the one before
#   vt_keys_do_not_repeat         the server DISPLAY repeats no key: a key the tests press is
#                                 one press, however late its release comes (a busy machine
#                                 can hold xdotool between the two past the server's repeat
#                                 delay, 660 ms); fails when the server still repeats. Run on
#                                 every server the tests start (here, with-xvfb.sh,
#                                 with-mutter.sh)
#   vt_start_manager NAME [replace|new]
#                                 vt_launch_manager, then vt_wait_manager: the one way to
#                                 start a window manager, at the start or later
#   vt_launch_manager openbox|xfwm4 [replace|new [SECONDS]]
#                                 start openbox (with the rc.xml named by VT_MANAGER_CONFIG,
#                                 if set) or xfwm4 (with its compositor, on the private session
#                                 bus of vt_bus_start, which it starts, to end with the
#                                 script, if none runs) with a folder of its own, with
#                                 "replace" in the place of the running manager (--replace);
#                                 with SECONDS, ready but held until vt_manager_at names the
#                                 moment it counts them from. Returns at once; sets
#                                 VT_MANAGER_PID; each ends with the script
#   vt_manager_at START           the held manager starts SECONDS after START (an
#                                 EPOCHREALTIME, e.g. taken at the program's start), slept in
#                                 its own process: the moment an experiment sets, kept to a
#                                 few ms however slowly the machine starts processes (at
#                                 once when it has passed)
#   vt_wait_manager               wait until it manages the screen: the root names a check
#                                 window that names itself and is not the one named before
#                                 its launch (and openbox has loaded its theme); sets
#                                 VT_MANAGER_CHECK and VT_MANAGER_STARTED (the EPOCHREALTIME
#                                 at which it was started)
#   vt_stop_managers              end every manager of vt_launch_manager now
# Checks under a window manager (for vt_row: each sets VT_SEEN and returns the verdict)
#   vt_wm_full_screen [WxH+X+Y]   the window is full screen (_NET_WM_STATE_FULLSCREEN) and
#                                 covers exactly WxH+X+Y: a monitor's geometry; by default
#                                 the whole screen's
#   vt_wm_windowed [framed]       the window is not full screen, has the windowed size
#                                 (vt_figures) and lies wholly on the screen; with "framed",
#                                 also its frame's extents (_NET_FRAME_EXTENTS) name a title
#                                 bar and the window sits below it in its frame
#   vt_pointer_at_reference       the pointer is at the mouse-look reference point of the
#                                 window (vt_figures)
#   vt_focus                      print the window with the keyboard's focus ("none": none)
#   vt_focused CHECK [ARGS...]    a check: CHECK ARGS... holds and VT_WIN has the keyboard's
#                                 focus (VT_SEEN names the focus)

VT_XVFB_PID="" VT_XVFB_DIR="" VT_XVFB_OUTER_DISPLAY=""
VT_MANAGER_CONFIG=""  # an rc.xml for the next openbox (empty: its default configuration)
VT_MANAGER_PID="" VT_MANAGER_CHECK="" VT_MANAGER_STARTED="" VT_MANAGER_NAME=""
VT_MANAGER_BEFORE="" VT_MANAGER_HOME="" VT_MANAGER_PIDS=() VT_MANAGER_HOMES=()
VT_WM_STATE=""  # the window's state atoms (vt_wm_seen)

vt_start_xvfb() {
  local screen=$1 display=""
  command -v Xvfb >/dev/null || vt_fail "no Xvfb (scripts/install-deps.sh installs it)"
  VT_XVFB_DIR=$(mktemp -d /tmp/vornelt-xvfb.XXXXXX)
  # -noreset: a server that resets when its last client leaves refuses the next one a moment.
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset +extension GLX \
    3>"$VT_XVFB_DIR/display" 2>"$VT_XVFB_DIR/log" &
  VT_XVFB_PID=$!
  vt_exit_trap last vt_stop_xvfb
  vt_wait_line 30 "display named by Xvfb" "$VT_XVFB_PID" "$VT_XVFB_DIR/display" ||
    { cat "$VT_XVFB_DIR/log" >&2; vt_fail "$VT_WAIT_ERROR"; }
  display=$VT_LINE
  VT_XVFB_OUTER_DISPLAY=${DISPLAY:-}
  export DISPLAY=":$display"
  vt_wait_for 30 "a client connected to $DISPLAY" "$VT_XVFB_PID" xdpyinfo -display "$DISPLAY" >/dev/null 2>&1 ||
    { cat "$VT_XVFB_DIR/log" >&2; vt_fail "$VT_WAIT_ERROR"; }
  vt_keys_do_not_repeat
}

vt_keys_do_not_repeat() {
  # The setting lasts while the server does not reset: the tests' servers run -noreset.
  local settings=""
  xset r off && settings=$(xset q)
  [[ $settings =~ auto\ repeat:\ +off ]] ||
    vt_fail "the X server on $DISPLAY still repeats keys after xset r off"
}

vt_stop_xvfb() {
  [[ -n "$VT_XVFB_PID" ]] || return 0
  vt_stop_managers
  kill "$VT_XVFB_PID" 2>/dev/null || true
  wait "$VT_XVFB_PID" 2>/dev/null || true
  rm -rf "$VT_XVFB_DIR"
  export DISPLAY=$VT_XVFB_OUTER_DISPLAY
  VT_XVFB_PID="" VT_XVFB_DIR=""
}

vt_launch_manager() {
  local name=$1 replace=() settings=() command=()
  [[ ${2:-} != replace ]] || replace=(--replace)
  command -v "$name" >/dev/null || vt_fail "no $name (scripts/install-deps.sh test installs it)"
  VT_MANAGER_NAME=$name
  VT_MANAGER_BEFORE=$(vt_root_check) || true
  VT_MANAGER_HOME=$(mktemp -d /tmp/vornelt-wm.XXXXXX)
  VT_MANAGER_HOMES+=("$VT_MANAGER_HOME")
  case $name in
    openbox)
      settings=("XDG_CONFIG_HOME=$VT_MANAGER_HOME" "XDG_CACHE_HOME=$VT_MANAGER_HOME")
      command=(openbox --sm-disable "${replace[@]}")
      if [[ -n $VT_MANAGER_CONFIG ]]; then
        [[ -f $VT_MANAGER_CONFIG ]] || vt_fail "no openbox configuration at $VT_MANAGER_CONFIG"
        command+=(--config-file "$VT_MANAGER_CONFIG")
      fi
      ;;
    xfwm4)
      if [[ -z "$VT_BUS_ADDRESS" ]]; then
        vt_bus_start >&2
        vt_exit_trap last vt_bus_stop
      fi
      # Its settings come from xfconf over the session bus; the private bus starts no
      # service, so it takes its defaults. No accessibility bus either.
      settings=("DBUS_SESSION_BUS_ADDRESS=$VT_BUS_ADDRESS" NO_AT_BRIDGE=1
        "XDG_CONFIG_HOME=$VT_MANAGER_HOME" "XDG_CACHE_HOME=$VT_MANAGER_HOME"
        "XDG_DATA_HOME=$VT_MANAGER_HOME")
      command=(xfwm4 --compositor=on "${replace[@]}")
      ;;
    *) vt_fail "vt_launch_manager: openbox or xfwm4, not $name" ;;
  esac
  local seconds=${3:-}
  [[ -z $seconds ]] || mkfifo "$VT_MANAGER_HOME/at"
  (
    if [[ -n $seconds ]]; then
      read -r start <"$VT_MANAGER_HOME/at"
      vt_sleep_until "$start" "$seconds"
    fi
    export "${settings[@]}"
    echo "$EPOCHREALTIME" >"$VT_MANAGER_HOME/started"
    exec "${command[@]}" >"$VT_MANAGER_HOME/log" 2>&1
  ) &
  VT_MANAGER_PID=$!
  VT_MANAGER_PIDS+=("$VT_MANAGER_PID")
  vt_exit_trap last vt_stop_managers
}

vt_manager_at() { echo "$1" >"$VT_MANAGER_HOME/at"; }

vt_wait_manager() {
  if ! vt_wait_for 30 "$VT_MANAGER_NAME managed the screen" "$VT_MANAGER_PID" vt_new_check; then
    cat "$VT_MANAGER_HOME/log" >&2
    vt_fail "$VT_WAIT_ERROR"
  fi
  read -r VT_MANAGER_STARTED <"$VT_MANAGER_HOME/started"
}

vt_start_manager() {
  vt_launch_manager "$1" "${2:-new}"
  vt_wait_manager
  vt_note "$1 manages the screen (check window $VT_MANAGER_CHECK)"
}

# The check window the root names, if it names itself; empty otherwise.
vt_root_check() {
  local check
  check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | awk '/window id/ {print $NF}')
  [[ -n "$check" ]] && xprop -id "$check" _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "$check" &&
    echo "$check"
}
# A window mapped after openbox names its check window but before it has loaded its
# theme is never managed (seen on a fresh machine, where openbox builds the font cache
# while it loads the theme): the window stays unmapped. So openbox is ready once it names
# its theme too.
vt_new_check() {
  VT_MANAGER_CHECK=$(vt_root_check) || return 1
  [[ -n "$VT_MANAGER_CHECK" && "$VT_MANAGER_CHECK" != "$VT_MANAGER_BEFORE" ]] || return 1
  [[ $VT_MANAGER_NAME != openbox ]] || xprop -root _OB_THEME 2>/dev/null | grep -q '='
}

vt_stop_managers() {
  local pid
  for pid in "${VT_MANAGER_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${VT_MANAGER_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  (( ${#VT_MANAGER_HOMES[@]} == 0 )) || rm -rf "${VT_MANAGER_HOMES[@]}"
  VT_MANAGER_PIDS=() VT_MANAGER_HOMES=() VT_MANAGER_PID="" VT_MANAGER_CHECK="" VT_MANAGER_HOME=""
}

vt_focus() {
  local focus
  focus=$(xdotool getwindowfocus 2>/dev/null) || focus=none
  echo "${focus:-none}"
}

vt_focused() {
  local status=0 focus
  "$@" || status=1
  focus=$(vt_focus)
  VT_SEEN+="${VT_SEEN:+, }focus $focus (window $VT_WIN)"
  (( status == 0 )) && [[ "$focus" == "$VT_WIN" ]]
}

# The window manager's view of the window: where it put it and what state it says.
vt_wm_seen() {
  [[ -n "$VT_SCREEN_W" ]] || vt_screen_size
  vt_window_geometry
  VT_WM_STATE=$(vt_window_state)
  VT_SEEN="window ${VT_WIN_W}x${VT_WIN_H}+${VT_WIN_X}+${VT_WIN_Y} on the ${VT_SCREEN_W}x${VT_SCREEN_H} screen, state \"$VT_WM_STATE\""
}
vt_wm_full_screen() {
  vt_wm_seen
  local want=${1:-${VT_SCREEN_W}x${VT_SCREEN_H}+0+0}
  [[ $# -eq 0 ]] || VT_SEEN+=", full screen wanted at $want"
  [[ "$VT_WM_STATE" == *_NET_WM_STATE_FULLSCREEN* && "${VT_WIN_W}x${VT_WIN_H}+${VT_WIN_X}+${VT_WIN_Y}" == "$want" ]]
}
# With "framed": mutter 48 first gives the window the size asked without its frame's
# borders and then takes the title bar out of it (512 x 473), so the size counts once the
# frame's extents (left, right, top, bottom) name a title bar and the window sits below it
# in its frame (mutter names the extents a moment before it moves the window down).
vt_wm_windowed() {
  vt_figures
  vt_wm_seen
  [[ "$VT_WM_STATE" != *_NET_WM_STATE_FULLSCREEN* &&
    "$VT_WIN_W x $VT_WIN_H" == "$VT_WINDOWED_SIZE x $VT_WINDOWED_SIZE" ]] &&
    (( VT_WIN_X >= 0 && VT_WIN_Y >= 0 && VT_WIN_X + VT_WIN_W <= VT_SCREEN_W && VT_WIN_Y + VT_WIN_H <= VT_SCREEN_H )) ||
    return 1
  [[ ${1:-} == framed ]] || return 0
  local extents in_frame title_bar
  extents=$(xprop -id "$VT_WIN" _NET_FRAME_EXTENTS | sed 's/.*= *//; s/.*not found.*//')
  in_frame=$(xwininfo -id "$VT_WIN" | awk '/Relative upper-left Y:/ { print $NF }')
  VT_SEEN+=", frame extents \"$extents\", $in_frame px down its frame"
  [[ "$extents" =~ ^[0-9]+,\ [0-9]+,\ ([0-9]+),\ [0-9]+$ ]] || return 1
  title_bar=${BASH_REMATCH[1]}
  [[ "$in_frame" =~ ^[0-9]+$ ]] && (( title_bar > 0 && in_frame >= title_bar ))
}
vt_pointer_at_reference() {
  vt_figures
  vt_pointer
  VT_SEEN="pointer at window ($VT_POINTER_X, $VT_POINTER_Y); window at +$VT_WIN_X+$VT_WIN_Y"
  (( VT_POINTER_X == VT_POINTER_REF_X && VT_POINTER_Y == VT_POINTER_REF_Y ))
}
