# shellcheck shell=bash
# Shell functions (sourced, bash) for running Vornelt as a user meets it on the current
# X display: in a scratch copy of its folder, with real key events (xdotool) and
# screenshots of the whole screen (ImageMagick). Used by the end-to-end tests and by
# the headless demo of run.sh.
#
# A new end-to-end test is one script and one CMake line: tests/e2e/NAME.sh, which
# sources this file and is run as "NAME.sh PROGRAM [TOOL...]", and
#   vornelt_e2e_test(NAME name [SCREEN WxHxD] [RUNNER xvfb|openbox|mutter] [TOOLS target...] ...)
# in tests/e2e/CMakeLists.txt (the screen, the runner, the tools passed after the
# program, the time limit, the clock). Under a window manager the test says RUNNER
# openbox (openbox manages the screen before the script starts) or RUNNER mutter; a
# script that starts openbox itself at a moment of its own calls vt_start_openbox. It
# reads the program's figures with vt_figures, judges with vt_row rows (the window
# manager's checks below) and vt_rows_verdict, and ends with
#   vt_escape; vt_row "Escape: ..." 0 vt_ended_quietly 1 10
# (tests/e2e/window_manager.sh is one such test).
#
# Session
#   vt_start PROGRAM [nofont]     copy PROGRAM (and font.bmp beside it, unless "nofont")
#                                 into a scratch folder and start it there; sets VT_DIR,
#                                 VT_LOGS, VT_PID; adds vt_cleanup to the caller's EXIT trap.
#                                 Reads VT_WRAPPER (an array: a command put before the
#                                 program, e.g. VT_WRAPPER=(env LD_PRELOAD=...)) and
#                                 VT_LOGS_DIR (where to keep logs)
#   vt_start_command FOLDER COMMAND [ARGS...]
#                                 start COMMAND as it is (not copied, no VT_WRAPPER) in
#                                 FOLDER, its output kept like vt_start's; sets VT_LOGS and
#                                 VT_PID and adds vt_cleanup to the EXIT trap, so that the
#                                 functions below work on it. For a program that must run
#                                 from where it lies (an installed launcher)
#   vt_start_openbox [RC_XML]     start openbox and wait until it manages the screen; ends with the script.
#                                 With RC_XML, openbox reads that configuration (e.g. rules
#                                 for windows by class) instead of its default one
#   vt_stop_openbox               end the openbox of vt_start_openbox now (before a second one)
#   vt_figures                    the program's own figures, printed by the program named by
#                                 VORNELT_E2E_FIGURES (tests/e2e/figures.cpp; the CMake
#                                 function sets it): sets VT_POINTER_REF_X, VT_POINTER_REF_Y
#                                 (the mouse-look reference point), VT_WINDOWED_SIZE (the
#                                 window's side out of full screen), VT_MESSAGE_X,
#                                 VT_MESSAGE_BOTTOM, VT_MESSAGE_GLYPH (the message line's left
#                                 edge, its glyphs' lower edge and height); px; read once
#   vt_wait_window [SECONDS]      wait until its own window (named Vornelt, of its process,
#                                 not a frame of that name) is mapped; sets VT_WIN
#   vt_screen_size                the screen's size; sets VT_SCREEN_W, VT_SCREEN_H (px)
#   vt_wait_size W H [SECONDS]    wait until the window VT_WIN is W x H pixels
#   vt_window_state               print the window's _NET_WM_STATE atoms (empty without any)
#   vt_full_screen_size, vt_windowed_size
#                                 checks (for vt_row): the program runs and its window covers
#                                 the screen, or is smaller; VT_SEEN says the window's size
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
#   vt_window_geometry            the window VT_WIN's position on the screen and size (px):
#                                 sets VT_WIN_X, VT_WIN_Y, VT_WIN_W, VT_WIN_H
#   vt_pointer                    the pointer in the window's coordinates (px): sets
#                                 VT_POINTER_X, VT_POINTER_Y (and the window's geometry)
#   vt_key KEY...                 press keys (xdotool key names: question, Escape, o, ...)
#   vt_wait_exit [SECONDS]        wait for the program to end; sets VT_STATUS, clears VT_PID
#   vt_check_quiet                the program printed nothing and wrote no file (in
#                                 vt_start's folder; after vt_start_command, output only)
#   vt_escape [SECONDS [COMMAND [ARGS...]]]
#                                 Escape (the program's clock, if the test holds it, runs
#                                 on), COMMAND ARGS... at once after the key, then wait up to
#                                 SECONDS (30) for the end; sets VT_STATUS and VT_QUIT_SECONDS
#                                 (seconds from the key to the end)
#   vt_ended_quietly [MIN MAX]    a check (for vt_row, or "|| vt_fail"): after vt_escape, status
#                                 0, nothing printed, the working folder unchanged, and, with
#                                 MIN and MAX, the end MIN to MAX seconds after the key; puts
#                                 all of it in VT_SEEN
#   vt_quit_and_check [SECONDS]   vt_escape, then fail at once unless the status is 0 and
#                                 vt_check_quiet holds
#   vt_clock_control              run the next vt_start's program on the test's own clock:
#                                 preloads $VORNELT_E2E_CLOCK (after $E2E_PRELOAD_FIRST, the
#                                 sanitizer's runtime) through VT_WRAPPER, held at its start
#                                 until vt_clock says otherwise; sets VT_CLOCK_FILE
#   vt_clock RATE [LIMIT]         from now on the program's clock runs at RATE (0 holds it);
#                                 with LIMIT, it holds at LIMIT seconds of its own time, and
#                                 vt_clock returns once it stands there
#   vt_cleanup                    end the program, remove VT_DIR (and VT_LOGS unless a check
#                                 failed or VT_KEEP_LOGS is set); clears the session's variables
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
# Polls and rows (a CHECK puts the figures it judged by into VT_SEEN, emptied before each try)
#   vt_poll SECONDS WHAT CHECK [ARGS...]
#                                 CHECK ARGS... polled until it holds; fails the test once a
#                                 try that started SECONDS or more after the first fails too
#   vt_holds SECONDS WHAT CHECK [ARGS...]
#                                 a check (for vt_row, with no retry: SECONDS 0): CHECK
#                                 ARGS... holds at every sample over SECONDS, sampled on each
#                                 half second (at least one sample a second, the last one at
#                                 or after the end; fewer, as from a slow CHECK, fails: it
#                                 could not look). VT_SEEN names WHAT, how many samples of
#                                 how many held, the longest gap between two, the last
#                                 sample's figures and the first other one's
#   vt_row NAME SECONDS CHECK [ARGS...]
#                                 CHECK ARGS... polled until it holds, failing once a try
#                                 that started SECONDS or more after the first fails too;
#                                 prints "row ok" or "row FAIL" with NAME, VT_SEEN, the
#                                 seconds since VT_ROWS_START (set by the caller; default 0)
#                                 and the seconds it waited against SECONDS (scripts/repeat.sh
#                                 gathers the slowest of each row)
#   vt_rows_verdict               vt_fail naming the rows that failed, or print PASS
# Pictures
#   vt_shot FILE                  screenshot of the whole screen
#   vt_next_shot                  the next screenshot in the logs ($VT_LOGS/shotN.png, N counted
#                                 in VT_SHOTS); sets VT_SHOT
#   vt_poll_shot SECONDS WHAT CHECK [ARGS...]
#                                 vt_poll of a new screenshot each try (vt_next_shot), judged
#                                 by CHECK ARGS... FILE; VT_SHOT is the last one
#   vt_mean FILE WxH+X+Y          mean grey level (0..1) of a rectangle of a screenshot
#   vt_bright_fraction FILE WxH+X+Y [PERCENT]
#                                 fraction of the rectangle's pixels above PERCENT (30) grey
#   vt_diff_pixels FILE1 FILE2 WxH+X+Y
#                                 number of pixels that differ between two screenshots (in
#                                 any colour channel by more than 5%)
#   vt_gray_levels FILE WxH+X+Y COUNT [OPERATOR...]
#                                 the grey levels (0..1) of a rectangle after ImageMagick's
#                                 OPERATORs (e.g. -threshold 20% -scale 1x100!), one a line,
#                                 row by row; fails, saying so on stderr, unless there are
#                                 COUNT of them
# The program's text, judged glyph by glyph (the text probe, tests/e2e/text_probe.cpp:
# TOOLS e2e_text_probe); each check judges a new screenshot of the window VT_WIN
#   vt_text_probe PROBE           the text probe the checks below use
#   vt_message_shows TEXT         the message line shows TEXT, every glyph of it
#   vt_message_refused TEXT       the last screenshot's (VT_SHOT) message line does not show
#                                 TEXT, a near miss of what it shows (the probe could look)
#   vt_help_shows, vt_help_gone   every line of the help screen shows, or none
#   vt_frame_rate_shows OFFSET MIN
#                                 the frame counter OFFSET px left of the right edge shows
#                                 "NNN Frame/Sec" with a rate of MIN or more
#   vt_text_judge FILE COMMAND... the probe's judgement of FILE (message TEXT, help, rate
#                                 OFFSET); sets VT_TEXT_READ; 0 shows, 1 not, 2 could not look
# Reporting
#   vt_note TEXT...               a progress line on stdout
#   vt_fail TEXT...               print FAIL, then what the session saw (vt_report), exit 1
#   vt_report                     on stderr: VT_SEEN, VT_SHOT, the program's state, stdout and
#                                 stderr, the screen's windows, a screenshot's figures and
#                                 where the screenshots are kept
#   vt_now                        seconds since the epoch, with fractions
#   vt_alive                      true while the program VT_PID runs (not ended, not a zombie)
#   vt_pid_alive PID              the same for any process PID (kill -0 also holds for an
#                                 ended process that was not reaped yet)
#   vt_cpu_ticks [PID]            the processor time (user and system, all its threads) of
#                                 PID (VT_PID), in clock ticks (getconf CLK_TCK a second);
#                                 fails when it cannot be read
#   vt_wait_for SECONDS WHAT PID CHECK [ARGS...]
#                                 wait until CHECK ARGS... holds while the process PID runs
#                                 (a server, a service, a window manager getting ready);
#                                 fails, with VT_WAIT_ERROR saying why, once PID has ended
#                                 or after SECONDS. Each wait of the library is one of these
#   vt_add_exit_trap              put vt_cleanup first in the caller's EXIT trap (once)
#
# Waits on pictures, the saver and the stand-in service (the last section of this file)
#   vt_wait_shot SECONDS WHAT CHECK [ARGS...]
#                                 new screenshots (vt_next_shot) until CHECK ARGS... FILE holds
#                                 while the program runs; VT_SHOT is the last one. Fails, with
#                                 VT_WAIT_ERROR naming WHAT, the bound and the last figures,
#                                 once the program has ended or after SECONDS (vt_wait_for)
#   vt_saver PROBE                the X server's saver read by PROBE (tests/e2e/saver_probe.cpp):
#                                 sets VT_SAVER_STATE ("on", "off", ...), VT_SAVER_IDLE (ms since
#                                 the last input) and VT_SEEN; fails the test when it cannot
#   vt_saver_on PROBE, vt_saver_off PROBE
#                                 checks: the saver is on, or off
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
# The desktops' daemons a test starts itself (the idle tests)
#   vt_daemon_home NAME           a scratch HOME for them (/tmp/vornelt-NAME.*, with the XDG
#                                 folders in it) and private session and system buses
#                                 (vt_bus_start, vt_system_bus_start), all exported for what
#                                 the test starts from then on; sets VT_DAEMON_HOME. The
#                                 caller ends it all with vt_daemon_home_stop (in its own EXIT
#                                 trap, set before): the daemons, the buses, the folder
#   vt_daemon_start NAME BUS_NAME COMMAND [ARGS...]
#                                 start a daemon, its output in $VT_DAEMON_HOME/NAME.log, and
#                                 wait until it owns BUS_NAME on the private session bus;
#                                 sets VT_DAEMON_PID; ended by vt_daemon_home_stop, the last
#                                 started first (VT_DAEMON_PIDS: add a process of your own)
#   vt_bus_owned NAME             a check: NAME has an owner on the private session bus
#
# Variables: VT_DIR (the scratch folder the program runs in), VT_LOGS (its stdout, stderr
# and the screenshots), VT_PID, VT_WIN, VT_STATUS, VT_SHOT, VT_SHOTS, VT_SEEN,
# VT_QUIT_SECONDS, VT_CLOCK_FILE, VT_SCREEN_W, VT_SCREEN_H, VT_WIN_X, VT_WIN_Y, VT_WIN_W,
# VT_WIN_H, VT_POINTER_X, VT_POINTER_Y, the figures of vt_figures, VT_WM_PID, VT_WM_HOME
# (openbox's process and folder), VT_WAIT_ERROR, VT_TEXT_PROBE, VT_TEXT_READ as above;
# VT_WRAPPER and VT_KEEP_LOGS (set by the caller: never remove the logs).

VT_DIR=""
VT_LOGS=""
VT_PID=""
VT_WIN=""
VT_STATUS=""
VT_SHOT=""
VT_SHOTS=0
VT_SEEN=""
VT_QUIT_SECONDS=""
VT_REPORTED=""
VT_KEEP=""       # set once a check failed: the logs are kept for a look afterwards
VT_CLOCK_FILE="" # the control file of the program's clock (vt_clock_control)
VT_WRAPPER=()    # the command put before the program by vt_start; cleared by vt_cleanup
VT_SCREEN_W=""   # px
VT_SCREEN_H=""   # px
VT_WIN_X="" VT_WIN_Y="" VT_WIN_W="" VT_WIN_H=""  # px, set by vt_window_geometry
VT_POINTER_X="" VT_POINTER_Y=""                # px, set by vt_pointer
VT_WM_PID="" VT_WM_HOME=""                     # openbox, started by vt_start_openbox
VT_WAIT_ERROR=""                               # why the last vt_wait_for failed
VT_WAITED=""                                   # s, the last vt_try_until's wait
VT_WM_STATE="" VT_WM_CHECK=""  # the window's state atoms (vt_wm_seen); openbox's check window
# The program's figures (px), set by vt_figures: the mouse-look reference point, the
# window's side out of full screen, the message line's left edge, its glyphs' lower edge
# and their height.
VT_POINTER_REF_X="" VT_POINTER_REF_Y="" VT_WINDOWED_SIZE=""
VT_MESSAGE_X="" VT_MESSAGE_BOTTOM="" VT_MESSAGE_GLYPH=""

vt_note() { echo "-- $*"; }
vt_now() { date +%s.%N; }

vt_fail() {
  echo "FAIL: $*" >&2
  vt_report >&2
  exit 1
}

vt_report() {
  local -
  set +e +o pipefail  # report what can be seen, whatever fails on the way
  VT_REPORTED=1
  VT_KEEP=1
  echo "==== what the session saw"
  echo "last figures: ${VT_SEEN:-(none)}"
  [[ -n "$VT_SHOT" ]] && echo "last screenshot judged: $VT_SHOT"
  if [[ -n "$VT_PID" ]]; then
    if vt_alive; then
      # Where it waits, and its processor time: a program stuck in a call shows here.
      echo "program: pid $VT_PID, running (state $(awk '{print $3}' "/proc/$VT_PID/stat")," \
        "waiting in $(cat "/proc/$VT_PID/wchan" 2>/dev/null || echo '?')," \
        "$(vt_cpu_ticks "$VT_PID" || echo "?") ticks of processor time)"
    else
      echo "program: pid $VT_PID, ended"
    fi
  elif [[ -n "$VT_STATUS" ]]; then
    echo "program: ended with status $VT_STATUS"
  fi
  if [[ -n "$VT_LOGS" ]]; then
    local stream
    for stream in stdout stderr; do
      if [[ -s "$VT_LOGS/$stream" ]]; then
        echo "---- program's $stream ($(wc -c <"$VT_LOGS/$stream") bytes; the first 20000):"
        head -c 20000 "$VT_LOGS/$stream"; echo
      else
        echo "---- program's $stream: empty"
      fi
    done
  fi
  echo "---- top-level windows on ${DISPLAY:-(no display)}:"
  timeout 10 xwininfo -root -children 2>&1 | grep -v '^$' | head -n 30
  if [[ -n "$VT_LOGS" && -d "$VT_LOGS" ]] && timeout 20 import -window root "$VT_LOGS/at-failure.png" 2>/dev/null; then
    echo "---- screen at the failure: $(convert "$VT_LOGS/at-failure.png" -colorspace Gray \
      -format '%wx%h, mean grey %[fx:mean], brightest %[fx:maxima]' info: 2>&1)"
  fi
  if [[ -n "$VT_LOGS" && -d "$VT_LOGS" ]]; then
    echo "---- screenshots and output kept in $VT_LOGS:"
    ls -l "$VT_LOGS"
  fi
  echo "===="
}

vt_alive() { [[ -n "$VT_PID" ]] && vt_pid_alive "$VT_PID"; }

vt_pid_alive() {
  local state
  state=$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) || return 1
  [[ -n "$state" && "$state" != Z && "$state" != X ]]
}

vt_cpu_ticks() {
  local ticks
  ticks=$(awk '{print $14 + $15}' "/proc/${1:-$VT_PID}/stat" 2>/dev/null) || return 1
  [[ "$ticks" =~ ^[0-9]+$ ]] || return 1
  echo "$ticks"
}

vt_wait_for() {
  local limit=$1 what=$2 pid=$3 deadline
  shift 3
  deadline=$(( SECONDS + limit ))
  VT_WAIT_ERROR=""
  until "$@"; do
    if ! vt_pid_alive "$pid"; then
      VT_WAIT_ERROR="the process $pid ended before $what"
      return 1
    fi
    if (( SECONDS >= deadline )); then
      VT_WAIT_ERROR="no $what within $limit s"
      return 1
    fi
    sleep 0.05
  done
}

# Also the EXIT trap: a script that ends with an error it did not report itself (set -e)
# still shows what it saw. Leaves the exit status in VT_EXIT_STATUS.
vt_cleanup() {
  local status=$?
  local -
  set +e
  if (( status != 0 )) && [[ -z "$VT_REPORTED" && -n "$VT_LOGS" ]]; then
    echo "FAIL: the script ended with status $status" >&2
    vt_report >&2
  fi
  if [[ -n "$VT_PID" ]] && vt_alive; then kill "$VT_PID" 2>/dev/null || true; fi
  if [[ -n "$VT_PID" ]]; then wait "$VT_PID" 2>/dev/null || true; fi
  [[ -n "$VT_DIR" ]] && rm -rf "$VT_DIR"
  if [[ -n "$VT_LOGS" && -z "${VT_KEEP_LOGS:-}" && -z "$VT_KEEP" ]]; then rm -rf "$VT_LOGS"; fi
  [[ -n "$VT_CLOCK_FILE" ]] && rm -f "$VT_CLOCK_FILE" "$VT_CLOCK_FILE.new" "$VT_CLOCK_FILE.held"
  VT_PID="" VT_DIR="" VT_LOGS="" VT_WIN="" VT_SHOT="" VT_SEEN="" VT_CLOCK_FILE="" VT_WRAPPER=()
  VT_EXIT_STATUS=$status
  return 0
}

# Runs vt_cleanup first on exit, then whatever the caller's EXIT trap already held, with
# $? still the script's exit status ("(exit N) && true" sets it without tripping set -e).
vt_add_exit_trap() {
  local current words
  current=$(trap -p EXIT)
  [[ "$current" == *vt_cleanup* ]] && return 0
  if [[ -z "$current" ]]; then
    trap vt_cleanup EXIT
  else
    eval "words=($current)"   # trap -- 'COMMANDS' EXIT
    # shellcheck disable=SC2064  # the caller's commands are put in now, on purpose
    trap "vt_cleanup; (exit \$VT_EXIT_STATUS) && true; ${words[2]}" EXIT
  fi
}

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
  vt_note "program clock: held at $2 s"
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
  vt_add_exit_trap
}

vt_launch() {
  local folder=$1; shift
  (cd "$folder" && exec "$@" </dev/null >"$VT_LOGS/stdout" 2>"$VT_LOGS/stderr") &
  VT_PID=$!
}

# The window manager, with a configuration and cache folder of its own; it ends with the
# script (the session's cleanup runs first, then this). It manages the screen once the
# root window names its check window, and that window names itself; and it has started up
# once it names its theme. A window mapped between the two is never managed (seen on a
# fresh machine, where openbox builds the font cache while it loads the theme): the
# window stays unmapped.
# shellcheck disable=SC2120  # RC_XML is optional; most callers take the default
vt_start_openbox() {
  command -v openbox >/dev/null || vt_fail "no openbox (scripts/install-deps.sh test installs it)"
  VT_WM_HOME=$(mktemp -d /tmp/vornelt-wm.XXXXXX)
  local config=()
  if [[ -n ${1:-} ]]; then
    [[ -f $1 ]] || vt_fail "no openbox configuration at $1"
    config=(--config-file "$1")
  fi
  XDG_CONFIG_HOME=$VT_WM_HOME XDG_CACHE_HOME=$VT_WM_HOME openbox --sm-disable "${config[@]}" >"$VT_WM_HOME/log" 2>&1 &
  VT_WM_PID=$!
  local current words
  current=$(trap -p EXIT)
  if [[ -z "$current" ]]; then
    trap vt_stop_openbox EXIT
  else
    eval "words=($current)"   # trap -- 'COMMANDS' EXIT
    # shellcheck disable=SC2064  # the commands already there are put in now, on purpose
    trap "${words[2]}; vt_stop_openbox" EXIT
  fi
  if ! vt_wait_for 30 "openbox managed the screen and loaded its theme" "$VT_WM_PID" vt_openbox_ready; then
    cat "$VT_WM_HOME/log" >&2
    vt_fail "$VT_WAIT_ERROR"
  fi
  vt_note "openbox manages the screen (check window $VT_WM_CHECK)"
}
vt_openbox_ready() {
  VT_WM_CHECK=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | awk '/window id/ {print $NF}') &&
    [[ -n "$VT_WM_CHECK" ]] && xprop -id "$VT_WM_CHECK" _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "$VT_WM_CHECK" &&
    xprop -root _OB_THEME 2>/dev/null | grep -q '='
}

vt_stop_openbox() {
  [[ -n "${VT_WM_PID:-}" ]] || return 0
  kill "$VT_WM_PID" 2>/dev/null || true
  wait "$VT_WM_PID" 2>/dev/null || true
  rm -rf "$VT_WM_HOME"
  VT_WM_PID=""
}

# Waits until the program's own window, named "Vornelt", is mapped. A window manager's
# frame can carry the client's name too (mutter 48 draws X title bars in a client of its
# own, mutter-x11-frames), so a window is the program's by the process that owns it: its
# _NET_WM_PID is VT_PID. The toolkit sets that property only when it finds a window
# manager at start-up; without one (no frames either) the one named window that names no
# process is taken. VT_PID is the program's own process under any wrapper: vt_launch
# execs the command, and env, valgrind and the installed launcher exec the program in turn.
vt_program_window() {
  local id pid unowned=()
  for id in $(xdotool search --onlyvisible --name '^Vornelt$' 2>/dev/null || true); do
    pid=$(xprop -id "$id" _NET_WM_PID 2>/dev/null | awk '/= / { print $NF }')
    if [[ "$pid" == "$VT_PID" ]]; then echo "$id"; return 0; fi
    [[ -n "$pid" ]] || unowned+=("$id")
  done
  (( ${#unowned[@]} == 1 )) && echo "${unowned[0]}"
}

# shellcheck disable=SC2120  # SECONDS is optional; most callers take the default
vt_wait_window() {
  [[ -n "$VT_PID" ]] || vt_fail "vt_wait_window without a program"
  vt_wait_for "${1:-60}" "a window named Vornelt of process $VT_PID was mapped" "$VT_PID" vt_found_window ||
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
  # shellcheck disable=SC2034  # read by the scripts that call it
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
  # shellcheck disable=SC2034  # read by the scripts that call it
  VT_POINTER_X=$(( x - VT_WIN_X )) VT_POINTER_Y=$(( y - VT_WIN_Y ))
}

vt_wait_size() {
  local want_w=$1 want_h=$2 deadline=$(( SECONDS + ${3:-30} )) w h
  while :; do
    vt_window_geometry
    w=$VT_WIN_W h=$VT_WIN_H
    VT_SEEN="window ${w}x${h}"
    [[ "$w" == "$want_w" && "$h" == "$want_h" ]] && return 0
    (( SECONDS < deadline )) || vt_fail "window is ${w}x${h}, expected ${want_w}x${want_h}"
    sleep 0.1
  done
}

vt_shot() { import -window root "$1" || vt_fail "screenshot $1 failed"; }

vt_next_shot() {
  VT_SHOT="$VT_LOGS/shot$VT_SHOTS.png"; VT_SHOTS=$(( VT_SHOTS + 1 ))
  vt_shot "$VT_SHOT"
}

# CHECK ARGS... tried until it holds or a try that started LIMIT or more seconds after the
# first fails too: a slow check (text recognition on a loaded machine can take many
# seconds) never ends the wait early. Each try starts with VT_SEEN empty. VT_WAITED: the
# seconds from the first try's start to the last one's end (the margin is LIMIT less it).
vt_try_until() {
  local limit=$1; shift
  local deadline=$(( SECONDS + limit )) started first=$EPOCHREALTIME status
  while :; do
    started=$SECONDS
    VT_SEEN=""
    status=0
    "$@" || status=1
    if (( status == 0 || started >= deadline )); then
      vt_since "$first"
      VT_WAITED=$VT_SINCE
      return "$status"
    fi
    sleep 0.2
  done
}

vt_poll() {
  local limit=$1 what=$2; shift 2
  vt_try_until "$limit" "$@" || vt_fail "no $what within $limit s (${VT_SEEN:-no figures})"
  vt_note "$what (waited $VT_WAITED of $limit s; ${VT_SEEN:-no figures})"
}

vt_holds() {
  local seconds=$1 what=$2; shift 2
  local start now last left longest=0 samples=0 held=0 last_seen first_other="" gap
  start=${EPOCHREALTIME//[!0-9]/} last=$start
  vt_micros "$seconds"
  local end=$(( 10#$start + VT_MICROS ))  # µs
  while :; do
    now=${EPOCHREALTIME//[!0-9]/}
    (( 10#$now - 10#$last <= longest )) || longest=$(( 10#$now - 10#$last ))
    last=$now
    VT_SEEN=""
    samples=$(( samples + 1 ))
    if "$@"; then
      held=$(( held + 1 ))
    elif [[ -z "$first_other" ]]; then
      vt_since "$start" "$now"
      first_other="at $VT_SINCE s: ${VT_SEEN:-no figures}"
    fi
    last_seen=${VT_SEEN:-no figures}
    (( 10#$now < end )) || break
    # On the next half second from the start (a slow check skips none but those it
    # covered), the last sample at the end.
    now=$(( 10#${EPOCHREALTIME//[!0-9]/} - 10#$start ))
    left=$(( (now / 500000 + 1) * 500000 - now ))
    (( 10#$start + now + left <= end )) || left=$(( end - 10#$start - now ))
    (( left <= 0 )) || sleep "$(printf '0.%06d' "$left")"
  done
  printf -v gap '%d.%02d' $(( longest / 1000000 )) $(( longest % 1000000 / 10000 ))
  VT_SEEN="$what: $held of $samples samples over $seconds s held (longest gap $gap s); last: $last_seen"
  VT_SEEN+="${first_other:+; first other $first_other}"
  (( held == samples && samples > seconds ))
}

vt_poll_shot() {
  local limit=$1 what=$2; shift 2
  vt_poll "$limit" "$what" vt_judge_shot "$@"
}

# A new screenshot judged by CHECK ARGS... FILE; VT_SEEN names the screenshot too.
vt_judge_shot() {
  local status=0
  vt_next_shot
  "$@" "$VT_SHOT" || status=$?
  VT_SEEN="${VT_SEEN:-no figures}; $VT_SHOT"
  return "$status"
}

# The pictures are judged by figures that ImageMagick computes itself (-format with
# %[fx:...]) or by raw samples of a fixed depth and byte order (gray:-), never by parsing
# its txt: listing or a metric's printout, which differ between ImageMagick 6 (Debian 12)
# and 7 (Debian 13): the same screenshot gives the same numbers on both.
vt_mean() { convert "$1" -crop "$2" +repage -colorspace Gray -format '%[fx:mean]' info:; }

vt_bright_fraction() {
  convert "$1" -crop "$2" +repage -colorspace Gray -threshold "${3:-30}%" -format '%[fx:mean]' info:
}

# Both pictures in sRGB first: a screenshot that is all black is saved as a grey PNG, and
# ImageMagick 7 compares a one-channel picture with a three-channel one otherwise.
vt_diff_pixels() {
  convert "$1" "$2" -crop "$3" +repage -colorspace sRGB -compose difference -composite \
    -separate -evaluate-sequence max -threshold 5% -precision 12 -format '%[fx:round(mean * w * h)]' info:
}

vt_gray_levels() {
  local file=$1 geom=$2 count=$3 levels n
  shift 3
  levels=$(convert "$file" -crop "$geom" +repage -colorspace Gray "$@" -depth 16 -endian MSB gray:- |
    od -An -v -tu2 --endian=big -w2 | awk '{ printf "%.6f\n", $1 / 65535 }')
  n=$(grep -c . <<<"$levels" || true)
  if [[ "$n" != "$count" ]]; then
    echo "vt_gray_levels: $n grey levels read from $file ($geom $*), not $count" >&2
    return 1
  fi
  echo "$levels"
}

vt_wait_exit() {
  local deadline=$(( SECONDS + ${1:-30} ))
  while vt_alive; do
    (( SECONDS < deadline )) || vt_fail "the program did not end within ${1:-30} s"
    sleep 0.05
  done
  set +e
  wait "$VT_PID"
  VT_STATUS=$?
  set -e
  VT_PID=""
}

vt_check_quiet() {
  [[ ! -s "$VT_LOGS/stdout" ]] || vt_fail "output on stdout"
  [[ ! -s "$VT_LOGS/stderr" ]] || vt_fail "output on stderr"
  [[ -n "$VT_DIR" ]] || return 0
  (cd "$VT_DIR" && ls -lA --time-style=full-iso && stat -c %y .) >"$VT_LOGS/files.after"
  diff "$VT_LOGS/files.before" "$VT_LOGS/files.after" >&2 || vt_fail "the working directory changed"
}

vt_escape() {
  local t_key
  [[ -z "$VT_CLOCK_FILE" ]] || vt_clock 1  # the fade-out runs on the program's clock
  t_key=$(vt_now)
  vt_key Escape
  if (( $# > 1 )); then "${@:2}"; fi
  vt_wait_exit "${1:-30}"
  VT_QUIT_SECONDS=$(awk -v a="$(vt_now)" -v b="$t_key" 'BEGIN { printf "%.2f", a - b }')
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

# --- A private session bus, and a table of rows.

VT_BUS_ADDRESS="" VT_BUS_PID="" VT_BUS_DIR=""
VT_SYSTEM_BUS_ADDRESS="" VT_SYSTEM_BUS_PID="" VT_SYSTEM_BUS_DIR=""
VT_LAUNCHED_PID="" VT_LAUNCHED_ADDRESS=""  # the last bus of vt_bus_launch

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

VT_ROWS_FAILED=()
VT_ROWS_START=${VT_ROWS_START:-0}

vt_row() {
  local name=$1 limit=$2
  shift 2
  if vt_try_until "$limit" "$@"; then
    echo "row ok   | $name | $VT_SEEN | at $(( SECONDS - VT_ROWS_START )) s | waited $VT_WAITED of $limit s"
  else
    echo "row FAIL | $name | $VT_SEEN | at $(( SECONDS - VT_ROWS_START )) s | waited $VT_WAITED of $limit s"
    VT_ROWS_FAILED+=("$name")
  fi
}

vt_rows_verdict() {
  if (( ${#VT_ROWS_FAILED[@]} > 0 )); then
    vt_fail "${#VT_ROWS_FAILED[@]} row(s) failed: $(printf '%s; ' "${VT_ROWS_FAILED[@]}")"
  fi
  echo "PASS"
}

# --- Bare servers of a test's own, and window managers that arrive or replace one another.
#   vt_start_xvfb WxHxD           a fresh Xvfb (it picks its own display number) that takes
#                                 clients; DISPLAY names it until vt_stop_xvfb; sets
#                                 VT_XVFB_PID; ends with the script. For a test that wants a
#                                 bare server each time, with nothing a killed manager left
#   vt_stop_xvfb                  end it, after the managers of vt_launch_manager and
#                                 vt_start_openbox, and DISPLAY back to the one before
#   vt_launch_manager openbox|xfwm4 [replace|new [SECONDS]]
#                                 start openbox or xfwm4 (with its compositor, on the private
#                                 session bus of vt_bus_start, which it starts, to end with
#                                 the script, if none runs) with a folder of its own, with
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
#                                 its launch; sets VT_MANAGER_CHECK and VT_MANAGER_STARTED
#                                 (the EPOCHREALTIME at which it was started)
#   vt_start_manager NAME [replace]
#                                 vt_launch_manager, then vt_wait_manager
#   vt_stop_managers              end every manager of vt_launch_manager now
#   vt_since START [END]          seconds from START to END (EPOCHREALTIMEs; END by default
#                                 now), two decimals, in VT_SINCE; no process started
#                                 (vt_now starts one)
#   vt_sleep_until START SECONDS  sleep until SECONDS after START (an EPOCHREALTIME): for a
#                                 moment an experiment sets (a manager started that long after
#                                 the program), never for a wait; at once when it has passed
#   vt_focus                      print the window with the keyboard's focus ("none": none)
#   vt_focused CHECK [ARGS...]    a check: CHECK ARGS... holds and VT_WIN has the keyboard's
#                                 focus (VT_SEEN names the focus)
#   vt_window_report              print how the program's window (named Vornelt, mapped or
#                                 not) stands: its map state, geometry, WM_STATE and
#                                 _NET_WM_STATE, and where the program waits
#   vt_ended_within SECONDS       after keys meant to end it: wait up to SECONDS for the
#                                 program's end; sets VT_STATUS (empty while it runs on) and
#                                 VT_QUIT_SECONDS from VT_KEY_TIME (vt_now at the key);
#                                 never fails the script, so that a table goes on

VT_XVFB_PID="" VT_XVFB_DIR="" VT_XVFB_OUTER_DISPLAY=""
VT_MANAGER_PID="" VT_MANAGER_CHECK="" VT_MANAGER_STARTED="" VT_MANAGER_NAME=""
VT_MANAGER_BEFORE="" VT_MANAGER_HOME="" VT_MANAGER_PIDS=() VT_MANAGER_HOMES=()
VT_KEY_TIME="" VT_SINCE="" VT_LEFT="" VT_MICROS=""

# COMMAND put after the commands the EXIT trap already holds, once.
vt_append_exit_trap() {
  local current words
  current=$(trap -p EXIT)
  [[ "$current" == *"$1"* ]] && return 0
  if [[ -z "$current" ]]; then
    # shellcheck disable=SC2064  # the command is put in now, on purpose
    trap "$1" EXIT
  else
    eval "words=($current)"   # trap -- 'COMMANDS' EXIT
    # shellcheck disable=SC2064  # the commands already there are put in now, on purpose
    trap "${words[2]}; $1" EXIT
  fi
}

vt_start_xvfb() {
  local screen=$1 display=""
  command -v Xvfb >/dev/null || vt_fail "no Xvfb (scripts/install-deps.sh installs it)"
  VT_XVFB_DIR=$(mktemp -d /tmp/vornelt-xvfb.XXXXXX)
  mkfifo "$VT_XVFB_DIR/fd"
  # -noreset: a server that resets when its last client leaves refuses the next one a moment.
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset +extension GLX \
    3>"$VT_XVFB_DIR/fd" 2>"$VT_XVFB_DIR/log" &
  VT_XVFB_PID=$!
  vt_append_exit_trap vt_stop_xvfb
  read -r -t 30 display <"$VT_XVFB_DIR/fd" || { cat "$VT_XVFB_DIR/log" >&2; vt_fail "Xvfb named no display within 30 s"; }
  VT_XVFB_OUTER_DISPLAY=${DISPLAY:-}
  export DISPLAY=":$display"
  vt_wait_for 30 "a client connected to $DISPLAY" "$VT_XVFB_PID" xdpyinfo -display "$DISPLAY" >/dev/null 2>&1 ||
    { cat "$VT_XVFB_DIR/log" >&2; vt_fail "$VT_WAIT_ERROR"; }
}

vt_stop_xvfb() {
  [[ -n "$VT_XVFB_PID" ]] || return 0
  vt_stop_managers
  vt_stop_openbox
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
      ;;
    xfwm4)
      if [[ -z "$VT_BUS_ADDRESS" ]]; then
        vt_bus_start >&2
        vt_append_exit_trap vt_bus_stop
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
  vt_append_exit_trap vt_stop_managers
}

vt_manager_at() { echo "$1" >"$VT_MANAGER_HOME/at"; }

vt_wait_manager() {
  if ! vt_wait_for 30 "$VT_MANAGER_NAME managed the screen" "$VT_MANAGER_PID" vt_new_check; then
    cat "$VT_MANAGER_HOME/log" >&2
    vt_fail "$VT_WAIT_ERROR"
  fi
  # shellcheck disable=SC2034  # read by the scripts that call it
  read -r VT_MANAGER_STARTED <"$VT_MANAGER_HOME/started"
}

vt_start_manager() {
  vt_launch_manager "$1" "${2:-new}"
  vt_wait_manager
}

# The check window the root names, if it names itself; empty otherwise.
vt_root_check() {
  local check
  check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | awk '/window id/ {print $NF}')
  [[ -n "$check" ]] && xprop -id "$check" _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "$check" &&
    echo "$check"
}
vt_new_check() {
  VT_MANAGER_CHECK=$(vt_root_check) || return 1
  [[ -n "$VT_MANAGER_CHECK" && "$VT_MANAGER_CHECK" != "$VT_MANAGER_BEFORE" ]]
}

vt_stop_managers() {
  local pid
  for pid in "${VT_MANAGER_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${VT_MANAGER_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  (( ${#VT_MANAGER_HOMES[@]} == 0 )) || rm -rf "${VT_MANAGER_HOMES[@]}"
  VT_MANAGER_PIDS=() VT_MANAGER_HOMES=() VT_MANAGER_PID="" VT_MANAGER_CHECK="" VT_MANAGER_HOME=""
}

# Times as whole microseconds: EPOCHREALTIME's digits (its separator follows the locale),
# and a count of seconds with up to six decimals.
vt_micros() {
  local whole=${1%%.*} fraction=""
  [[ $1 != *.* ]] || fraction=${1#*.}
  fraction="${fraction}000000"
  VT_MICROS=$(( 10#${whole:-0} * 1000000 + 10#${fraction:0:6} ))
}
vt_seconds_left() {  # START SECONDS: VT_LEFT, seconds until SECONDS after START (0 if past)
  local now=${EPOCHREALTIME//[!0-9]/} start=${1//[!0-9]/} left
  vt_micros "$2"
  left=$(( 10#$start + VT_MICROS - 10#$now ))
  (( left > 0 )) || left=0
  printf -v VT_LEFT '%d.%06d' $(( left / 1000000 )) $(( left % 1000000 ))
}
vt_since() {
  local end=${2:-$EPOCHREALTIME} micros
  local now=${end//[!0-9]/} start=${1//[!0-9]/}
  micros=$(( 10#$now - 10#$start + 5000 ))
  # shellcheck disable=SC2034  # read by the scripts that call it
  printf -v VT_SINCE '%d.%02d' $(( micros / 1000000 )) $(( micros % 1000000 / 10000 ))
}
vt_sleep_until() {
  vt_seconds_left "$1" "$2"
  [[ $VT_LEFT == 0 ]] || sleep "$VT_LEFT"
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
  local deadline=$(( SECONDS + $1 ))
  VT_STATUS=""
  while vt_alive; do
    (( SECONDS < deadline )) || return 1
    sleep 0.05
  done
  VT_STATUS=0
  wait "$VT_PID" || VT_STATUS=$?
  VT_PID=""
  VT_QUIT_SECONDS=$(awk -v a="$(vt_now)" -v b="$VT_KEY_TIME" 'BEGIN { printf "%.2f", a - b }')
}

# --- Waits on pictures, the X server's saver and the stand-in bus service: shared by the
# headless demo and the tests.

vt_wait_shot() {
  local limit=$1 what=$2
  shift 2
  [[ -n "$VT_PID" ]] || vt_fail "vt_wait_shot without a program"
  vt_wait_for "$limit" "$what" "$VT_PID" vt_judge_shot "$@" && return 0
  VT_WAIT_ERROR+=" (last seen: ${VT_SEEN:-no figures})"
  return 1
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

# --- The desktops' daemons that a test starts itself (the idle tests).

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
  local name=$1 bus_name=$2
  shift 2
  [[ -n $VT_DAEMON_HOME ]] || vt_fail "vt_daemon_start without vt_daemon_home"
  "$@" >"$VT_DAEMON_HOME/$name.log" 2>&1 &
  VT_DAEMON_PID=$!
  VT_DAEMON_PIDS+=("$VT_DAEMON_PID")
  if ! vt_wait_for 60 "$name owns $bus_name" "$VT_DAEMON_PID" vt_bus_owned "$bus_name"; then
    tail -n 20 "$VT_DAEMON_HOME/$name.log" >&2
    vt_fail "$VT_WAIT_ERROR"
  fi
}

vt_daemon_home_stop() {
  local i
  for (( i = ${#VT_DAEMON_PIDS[@]} - 1; i >= 0; i-- )); do
    kill "${VT_DAEMON_PIDS[i]}" 2>/dev/null || true
    wait "${VT_DAEMON_PIDS[i]}" 2>/dev/null || true
  done
  VT_DAEMON_PIDS=()
  vt_system_bus_stop
  vt_bus_stop
  if [[ -n $VT_DAEMON_HOME ]]; then rm -rf "$VT_DAEMON_HOME"; fi
  VT_DAEMON_HOME=""
}

# --- The program's text, judged glyph by glyph. The text probe (tests/e2e/text_probe.cpp,
# built from the program's headers) lays the expected text out as the program does, with
# the glyph sheet the program reads (font.bmp in its working folder), and judges every
# glyph cell of the window in a screenshot: the text shows when each cell's own glyph fits
# the pixels there and explains them better than any other glyph of the sheet. The cloud
# behind a letter only adds light, so a star never makes the right text misread, and one
# wrong glyph is enough to fail.

VT_TEXT_PROBE=""  # the text probe's file, named by vt_text_probe
VT_TEXT_READ=""   # what the probe read in the last judgement

vt_text_probe() {
  [[ -x $1 ]] || vt_fail "no text probe at $1"
  VT_TEXT_PROBE=$1
}

# The probe's judgement of the window VT_WIN in FILE; sets VT_TEXT_READ and VT_SEEN.
# Returns 0 when the text shows, 1 when it does not, 2 when the probe could not look (no
# program, no glyph sheet, an unreadable screenshot).
vt_text_judge() {
  local file=$1 geometry status=0
  shift
  [[ -n $VT_TEXT_PROBE ]] || vt_fail "vt_text_judge without a text probe (vt_text_probe PROBE)"
  if ! vt_alive; then
    VT_SEEN="the program has ended: no glyph sheet to judge with"
    return 2
  fi
  vt_window_geometry
  geometry="${VT_WIN_W}x${VT_WIN_H}+${VT_WIN_X}+${VT_WIN_Y}"
  VT_TEXT_READ=$("$VT_TEXT_PROBE" "$file" "$geometry" "/proc/$VT_PID/cwd/font.bmp" "$@" 2>&1) || status=$?
  VT_SEEN="${VT_TEXT_READ:-the probe printed nothing} (window $geometry of $file)"
  return "$status"
}

# Checks (for vt_row and vt_poll; each puts what the probe read into VT_SEEN). Each but
# vt_message_refused judges a new screenshot.
vt_message_shows() { vt_next_shot && vt_text_judge "$VT_SHOT" message "$1"; }
# The last screenshot's message line does not show TEXT (a near miss of what it shows),
# and the probe could look.
vt_message_refused() {
  local status=0
  vt_text_judge "$VT_SHOT" message "$1" || status=$?
  VT_SEEN="\"$1\" refused: $VT_SEEN"
  (( status == 1 ))
}
vt_help_shows() { vt_next_shot && vt_text_judge "$VT_SHOT" help; }
vt_help_gone() {
  local status=0
  vt_next_shot
  vt_text_judge "$VT_SHOT" help || status=$?
  (( status == 1 )) && [[ $VT_TEXT_READ == "help: 0 of "* ]]
}
# The frame counter OFFSET px left of the window's right edge shows a rate of at least MIN.
vt_frame_rate_shows() {
  vt_next_shot
  vt_text_judge "$VT_SHOT" rate "$1" || return 1
  [[ $VT_TEXT_READ =~ rate\ ([0-9]+)$ ]] && (( BASH_REMATCH[1] >= $2 ))
}
