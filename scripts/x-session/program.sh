# shellcheck shell=bash disable=SC2034,SC2153  # the VT_* variables are the session's, shared by
# its parts and read by the scripts that source it: set in one part, read in another
# The program's start and end, its window and keys, and its clock (sourced by
# scripts/x-session.sh).
#
# Start and end
#   vt_start PROGRAM [nofont]     copy PROGRAM (and font.bmp beside it, unless "nofont")
#                                 into a scratch folder and start it there; sets VT_DIR,
#                                 VT_LOGS, VT_PID; puts vt_cleanup first in the caller's EXIT
#                                 trap. Reads VT_WRAPPER (an array: a command put before the
#                                 program, e.g. VT_WRAPPER=(env LD_PRELOAD=...)) and
#                                 VT_LOGS_DIR (where to keep logs)
#   vt_start_command FOLDER COMMAND [ARGS...]
#                                 start COMMAND as it is (not copied, no VT_WRAPPER) in
#                                 FOLDER, its output kept like vt_start's; sets VT_LOGS and
#                                 VT_PID and puts vt_cleanup in the EXIT trap, so that the
#                                 functions below work on it. For a program that must run
#                                 from where it lies (an installed launcher)
#   vt_wait_exit [SECONDS]        wait for the program to end; sets VT_STATUS, clears VT_PID
#   vt_check_quiet                the program printed nothing and wrote no file (in
#                                 vt_start's folder; after vt_start_command, output only)
#   vt_press_escape               press Escape; sets VT_KEY_TIME, the moment from which the
#                                 fade-out's two seconds count at the latest. The fade-out
#                                 counts from the program's last frame before the key, so a
#                                 frame that stalls (a new window manager holding the server)
#                                 shortens it as seen from the key. On the test's clock
#                                 (vt_clock_control) no stall can: the clock is held where it
#                                 stands, Escape pressed, and the clock let run at rate 1,
#                                 VT_KEY_TIME taken just before
#   vt_escape [SECONDS [COMMAND [ARGS...]]]
#                                 vt_press_escape, COMMAND ARGS... at once after it, then wait
#                                 up to SECONDS (30) for the end; sets VT_STATUS and
#                                 VT_QUIT_SECONDS (seconds from VT_KEY_TIME to the end)
#   vt_ended_quietly [MIN MAX]    a check (for vt_row, or "|| vt_fail"): after vt_escape, status
#                                 0, nothing printed, the working folder unchanged, and, with
#                                 MIN and MAX, the end MIN to MAX seconds after the key; puts
#                                 all of it in VT_SEEN
#   vt_quit_and_check [SECONDS]   vt_escape, then fail at once unless the status is 0 and
#                                 vt_check_quiet holds
#   vt_ended_within SECONDS       after keys meant to end it: wait up to SECONDS for the
#                                 program's end; sets VT_STATUS (empty while it runs on) and
#                                 VT_QUIT_SECONDS from VT_KEY_TIME (vt_press_escape's, or
#                                 vt_now at the keys);
#                                 never fails the script, so that a table goes on
# The window and the keys
#   vt_figures                    the program's own figures, printed by the program named by
#                                 VORNELT_E2E_FIGURES (tests/e2e/figures.cpp; the CMake
#                                 function sets it): sets VT_POINTER_REF_X, VT_POINTER_REF_Y
#                                 (the mouse-look reference point), VT_WINDOWED_SIZE (the
#                                 window's side out of full screen), VT_MESSAGE_X,
#                                 VT_MESSAGE_BOTTOM, VT_MESSAGE_GLYPH (the message line's left
#                                 edge, its glyphs' lower edge and height); px; read once
#   vt_wait_window [SECONDS]      wait until its own window (of class Vornelt, of its
#                                 process, not a frame named like it) is mapped; sets VT_WIN
#   vt_screen_size                the screen's size; sets VT_SCREEN_W, VT_SCREEN_H (px)
#   vt_wait_size W H [SECONDS]    wait until the window VT_WIN is W x H pixels
#   vt_window_state               print the window's _NET_WM_STATE atoms (empty without any)
#   vt_full_screen_size, vt_windowed_size
#                                 checks (for vt_row): the program runs and its window covers
#                                 the screen, or is smaller; VT_SEEN says the window's size
#   vt_window_geometry            the window VT_WIN's position on the screen and size (px):
#                                 sets VT_WIN_X, VT_WIN_Y, VT_WIN_W, VT_WIN_H
#   vt_pointer                    the pointer in the window's coordinates (px): sets
#                                 VT_POINTER_X, VT_POINTER_Y (and the window's geometry)
#   vt_key KEY...                 press keys (xdotool key names: question, Escape, o, ...)
#   vt_window_report              print how the program's window (named Vornelt, mapped or
#                                 not) stands: its map state, geometry, WM_STATE and
#                                 _NET_WM_STATE, and where the program waits
# The program's clock
#   vt_clock_control              run the next vt_start's program on the test's own clock:
#                                 preloads $VORNELT_E2E_CLOCK (after $E2E_PRELOAD_FIRST, the
#                                 sanitizer's runtime) through VT_WRAPPER, held at its start
#                                 until vt_clock says otherwise; sets VT_CLOCK_FILE
#   vt_clock RATE [LIMIT]         from now on the program's clock runs at RATE (0 holds it);
#                                 with LIMIT, it holds at LIMIT seconds of its own time, and
#                                 vt_clock returns once it stands there (the program has read
#                                 it there); "vt_clock 0 0" holds it where it stands

VT_DIR=""        # the scratch folder the program runs in
VT_LOGS=""       # its stdout, stderr and the screenshots
VT_PID=""
VT_WIN=""
VT_STATUS=""
VT_QUIT_SECONDS=""
VT_KEY_TIME=""   # vt_now at the keys meant to end the program (vt_press_escape, vt_ended_within)
VT_CLOCK_FILE="" # the control file of the program's clock (vt_clock_control)
VT_WRAPPER=()    # the command put before the program by vt_start; cleared by vt_cleanup
VT_SCREEN_W=""   # px
VT_SCREEN_H=""   # px
VT_WIN_X="" VT_WIN_Y="" VT_WIN_W="" VT_WIN_H=""  # px, set by vt_window_geometry
VT_POINTER_X="" VT_POINTER_Y=""                # px, set by vt_pointer
# The program's figures (px), set by vt_figures: the mouse-look reference point, the
# window's side out of full screen, the message line's left edge, its glyphs' lower edge
# and their height.
VT_POINTER_REF_X="" VT_POINTER_REF_Y="" VT_WINDOWED_SIZE=""
VT_MESSAGE_X="" VT_MESSAGE_BOTTOM="" VT_MESSAGE_GLYPH=""

# The program's own clock, held or run by the test: what a picture shows at a moment of
# the program's time then no longer depends on how fast the machine takes screenshots.
vt_clock_control() {
  [[ -n "${VORNELT_E2E_CLOCK:-}" && -f "$VORNELT_E2E_CLOCK" ]] ||
    vt_fail "no clock library in VORNELT_E2E_CLOCK (${VORNELT_E2E_CLOCK:-unset})"
  VT_CLOCK_FILE=$(mktemp /tmp/vornelt-clock.XXXXXX)
  echo 0 >"$VT_CLOCK_FILE"
  VT_WRAPPER=(env "LD_PRELOAD=${E2E_PRELOAD_FIRST:+$E2E_PRELOAD_FIRST:}$VORNELT_E2E_CLOCK"
    "VORNELT_CLOCK_CONTROL=$VT_CLOCK_FILE")
}

vt_clock() {
  [[ -n "$VT_CLOCK_FILE" ]] || vt_fail "vt_clock without vt_clock_control"
  rm -f "$VT_CLOCK_FILE.held"
  echo "$*" >"$VT_CLOCK_FILE.new"
  mv -f "$VT_CLOCK_FILE.new" "$VT_CLOCK_FILE"  # a new file: the program never reads half of one
  [[ -n "${2:-}" ]] || { vt_note "program clock: rate $1"; return 0; }
  # The clock makes CONTROL.held once it stands at the limit.
  vt_wait_for 300 "the program's clock stood at $2 s" "$VT_PID" test -e "$VT_CLOCK_FILE.held" ||
    vt_fail "$VT_WAIT_ERROR"
  if [[ $1 == 0 && $2 == 0 ]]; then vt_note "program clock: held where it stood"; else vt_note "program clock: held at $2 s"; fi
}

vt_start() {
  local program=$1 font=${2:-font}
  [[ -x "$program" ]] || vt_fail "no program at $program"
  VT_DIR=$(mktemp -d /tmp/vornelt-run.XXXXXX)
  vt_open_logs
  cp "$program" "$VT_DIR/vornelt"
  if [[ "$font" != nofont ]]; then
    [[ -f "$(dirname "$program")/font.bmp" ]] || vt_fail "no font.bmp beside $program"
    cp "$(dirname "$program")/font.bmp" "$VT_DIR/font.bmp"
  fi
  (cd "$VT_DIR" && ls -lA --time-style=full-iso && stat -c %y .) >"$VT_LOGS/files.before"
  vt_launch "$VT_DIR" "${VT_WRAPPER[@]}" ./vornelt
}

vt_start_command() {
  vt_open_logs
  vt_launch "$@"
}

# The two halves of a start. vt_open_logs: a fresh session's logs folder and figures,
# and vt_cleanup in the EXIT trap. vt_launch FOLDER COMMAND [ARGS...]: the command in
# the background in FOLDER, its output into VT_LOGS; sets VT_PID.
vt_open_logs() {
  VT_LOGS=${VT_LOGS_DIR:-$(mktemp -d /tmp/vornelt-logs.XXXXXX)}
  VT_STATUS="" VT_SHOT="" VT_SHOTS=0 VT_SEEN=""
  mkdir -p "$VT_LOGS"
  vt_exit_trap first vt_cleanup
}

vt_launch() {
  local folder=$1; shift
  (cd "$folder" && exec "$@" </dev/null >"$VT_LOGS/stdout" 2>"$VT_LOGS/stderr") &
  VT_PID=$!
}

# Waits until the program's own window, of class "Vornelt" (WM_CLASS, set from its first
# map), is mapped: found by its class, not its title, since a window manager's frame can
# carry the client's title (mutter 48 draws X title bars in a client of its own,
# mutter-x11-frames, whose frame windows are named like the client). Of those, the
# window is the program's by the process that owns it: its _NET_WM_PID is VT_PID. The
# toolkit sets that property only when it finds a window manager at start-up; without
# one the one such window that names no process is taken. VT_PID is the program's own
# process under any wrapper: vt_launch execs the command, and env, valgrind and the
# installed launcher exec the program in turn.
vt_program_window() {
  local id pid unowned=()
  for id in $(xdotool search --onlyvisible --class '^Vornelt$' 2>/dev/null || true); do
    pid=$(xprop -id "$id" _NET_WM_PID 2>/dev/null | awk '/= / { print $NF }')
    if [[ "$pid" == "$VT_PID" ]]; then echo "$id"; return 0; fi
    [[ -n "$pid" ]] || unowned+=("$id")
  done
  (( ${#unowned[@]} == 1 )) && echo "${unowned[0]}"
}

# shellcheck disable=SC2120  # SECONDS is optional; most callers take the default
vt_wait_window() {
  [[ -n "$VT_PID" ]] || vt_fail "vt_wait_window without a program"
  vt_wait_for "${1:-60}" "a window of class Vornelt of process $VT_PID was mapped" "$VT_PID" vt_found_window ||
    vt_fail "$VT_WAIT_ERROR"
  # Keys go to the window with the input focus, which no one gives it on a bare server.
  xdotool windowfocus "$VT_WIN" 2>/dev/null || true
}
vt_found_window() {
  local id
  id=$(vt_program_window) || return 1
  VT_WIN=$id
}

vt_key() { xdotool key --delay 50 "$@"; }

vt_screen_size() {
  local size
  size=$(xdpyinfo | awk '/dimensions:/ { print $2; exit }') || true
  [[ "$size" =~ ^([0-9]+)x([0-9]+)$ ]] || vt_fail "no screen size from xdpyinfo on ${DISPLAY:-(no display)}"
  VT_SCREEN_W=${BASH_REMATCH[1]} VT_SCREEN_H=${BASH_REMATCH[2]}
}

# The program's own figures, from the program that prints them (tests/e2e/figures.cpp,
# named by VORNELT_E2E_FIGURES); read once.
vt_figures() {
  [[ -z "$VT_WINDOWED_SIZE" ]] || return 0
  local program=${VORNELT_E2E_FIGURES:-} out name value
  [[ -n "$program" && -x "$program" ]] || vt_fail "no figures program in VORNELT_E2E_FIGURES (${program:-unset})"
  out=$("$program") || vt_fail "$program failed"
  while read -r name value; do
    [[ "$value" =~ ^[0-9]+$ ]] || vt_fail "$program printed \"$name $value\", not a name and a number"
    case $name in
      pointer_reference_x) VT_POINTER_REF_X=$value ;;
      pointer_reference_y) VT_POINTER_REF_Y=$value ;;
      windowed_size) VT_WINDOWED_SIZE=$value ;;
      message_line_x) VT_MESSAGE_X=$value ;;
      message_line_bottom) VT_MESSAGE_BOTTOM=$value ;;
      message_glyph) VT_MESSAGE_GLYPH=$value ;;
      *) vt_fail "$program printed a figure the session does not know: \"$name\"" ;;
    esac
  done <<<"$out"
  [[ -n "$VT_POINTER_REF_X" && -n "$VT_POINTER_REF_Y" && -n "$VT_WINDOWED_SIZE" && -n "$VT_MESSAGE_X" &&
    -n "$VT_MESSAGE_BOTTOM" && -n "$VT_MESSAGE_GLYPH" ]] || vt_fail "$program left figures out: $out"
}

# The window's _NET_WM_STATE atoms as xprop lists them (empty when it has none).
vt_window_state() { xprop -id "$VT_WIN" _NET_WM_STATE | sed 's/.*= *//; s/.*not found.*//'; }

# The window's size while the program runs; fails when either has gone.
vt_window_size() {
  VT_SEEN="the program has ended"
  vt_alive || return 1
  vt_window_geometry 2>/dev/null || true
  VT_SEEN="window ${VT_WIN_W}x${VT_WIN_H} on the ${VT_SCREEN_W}x${VT_SCREEN_H} screen"
  [[ -n "$VT_WIN_W" && -n "$VT_WIN_H" ]]
}
vt_full_screen_size() { vt_window_size && [[ "$VT_WIN_W x $VT_WIN_H" == "$VT_SCREEN_W x $VT_SCREEN_H" ]]; }
vt_windowed_size() { vt_window_size && [[ "$VT_WIN_W x $VT_WIN_H" != "$VT_SCREEN_W x $VT_SCREEN_H" ]]; }

vt_window_geometry() {
  local geo
  geo=$(xwininfo -id "$VT_WIN")
  VT_WIN_X=$(awk '/Absolute upper-left X/ {print $4}' <<<"$geo")
  VT_WIN_Y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$geo")
  VT_WIN_W=$(awk '/Width:/ {print $2}' <<<"$geo")
  VT_WIN_H=$(awk '/Height:/ {print $2}' <<<"$geo")
}

vt_pointer() {
  local x y
  vt_window_geometry
  read -r x y < <(xdotool getmouselocation --shell | awk -F= '$1 == "X" {x = $2} $1 == "Y" {y = $2} END {print x, y}')
  VT_POINTER_X=$(( x - VT_WIN_X )) VT_POINTER_Y=$(( y - VT_WIN_Y ))
}

vt_wait_size() {
  vt_wait_for "${3:-30}" "window ${1}x${2}" "$VT_PID" vt_window_is "$1" "$2" ||
    vt_fail "$VT_WAIT_ERROR (window ${VT_WIN_W}x${VT_WIN_H})"
}
vt_window_is() {
  vt_window_geometry
  VT_SEEN="window ${VT_WIN_W}x${VT_WIN_H}"
  [[ "$VT_WIN_W" == "$1" && "$VT_WIN_H" == "$2" ]]
}

vt_wait_exit() {
  vt_wait_for "${1:-30}" "end of the program" - vt_ended ||
    vt_fail "the program did not end within ${1:-30} s"
  vt_reap
}
vt_ended() { ! vt_alive; }
# The ended program's status into VT_STATUS; VT_PID cleared.
vt_reap() {
  VT_STATUS=0
  wait "$VT_PID" || VT_STATUS=$?
  VT_PID=""
}

vt_check_quiet() {
  [[ ! -s "$VT_LOGS/stdout" ]] || vt_fail "output on stdout"
  [[ ! -s "$VT_LOGS/stderr" ]] || vt_fail "output on stderr"
  [[ -n "$VT_DIR" ]] || return 0
  (cd "$VT_DIR" && ls -lA --time-style=full-iso && stat -c %y .) >"$VT_LOGS/files.after"
  diff "$VT_LOGS/files.before" "$VT_LOGS/files.after" >&2 || vt_fail "the working directory changed"
}

vt_press_escape() {
  if [[ -z "$VT_CLOCK_FILE" ]]; then
    VT_KEY_TIME=$(vt_now)
    vt_key Escape
    return 0
  fi
  # Escape takes the time of the frame before it. Once the program has read the held
  # clock, that is the held time, however late the key is handled; the fade-out then
  # lasts its two seconds of the program's time from the moment the clock runs again.
  vt_clock 0 0 >/dev/null
  vt_key Escape
  VT_KEY_TIME=$(vt_now)
  vt_clock 1 >/dev/null
}

vt_escape() {
  vt_press_escape
  if (( $# > 1 )); then "${@:2}"; fi
  vt_wait_exit "${1:-30}"
  VT_QUIT_SECONDS=$(awk -v a="$(vt_now)" -v b="$VT_KEY_TIME" 'BEGIN { printf "%.2f", a - b }')
}

vt_ended_quietly() {
  local out err changed=""
  out=$(wc -c <"$VT_LOGS/stdout") err=$(wc -c <"$VT_LOGS/stderr")
  if [[ -n "$VT_DIR" ]]; then
    (cd "$VT_DIR" && ls -lA --time-style=full-iso && stat -c %y .) >"$VT_LOGS/files.after"
    diff "$VT_LOGS/files.before" "$VT_LOGS/files.after" >"$VT_LOGS/files.diff" || changed=1
  fi
  VT_SEEN="status $VT_STATUS $VT_QUIT_SECONDS s after Escape; printed $out + $err bytes (stdout + stderr)"
  [[ -z "$VT_DIR" ]] || VT_SEEN+="; working directory ${changed:+changed}${changed:-unchanged}"
  if (( VT_STATUS != 0 || out != 0 || err != 0 )) || [[ -n "$changed" ]]; then return 1; fi
  (( $# < 2 )) || awk -v t="$VT_QUIT_SECONDS" -v lo="$1" -v hi="$2" 'BEGIN { exit !(t >= lo && t <= hi) }'
}

# shellcheck disable=SC2120  # SECONDS is optional; most callers take the default
vt_quit_and_check() {
  vt_escape "${1:-30}"
  VT_SEEN="ended $VT_QUIT_SECONDS s after Escape"
  (( VT_STATUS == 0 )) || vt_fail "exit status $VT_STATUS after Escape"
  vt_check_quiet
}

vt_window_report() {
  local id info wm_state net_state
  id=$(xdotool search --name '^Vornelt$' 2>/dev/null | head -n 1) || true
  if [[ -z "$id" ]]; then
    echo -n "no window named Vornelt"
  else
    info=$(xwininfo -id "$id" 2>/dev/null)
    wm_state=$(xprop -id "$id" WM_STATE 2>/dev/null | grep -v 'not found' | head -n 1) || true
    net_state=$(xprop -id "$id" _NET_WM_STATE 2>/dev/null | grep -v 'not found') || true
    echo -n "window $(printf '0x%x' "$id") $(awk '/Map State:/ {print $3}' <<<"$info")" \
      "$(awk '/-geometry/ {print $2}' <<<"$info"), ${wm_state:-no WM_STATE}, ${net_state:-no _NET_WM_STATE}"
  fi
  if vt_alive; then
    echo ", program waiting in $(cat "/proc/$VT_PID/wchan" 2>/dev/null || echo '?')"
  else
    echo ", program ended"
  fi
}

vt_ended_within() {
  VT_STATUS=""
  vt_wait_for "$1" "end of the program" - vt_ended || return 1
  vt_reap
  VT_QUIT_SECONDS=$(awk -v a="$(vt_now)" -v b="$VT_KEY_TIME" 'BEGIN { printf "%.2f", a - b }')
}
