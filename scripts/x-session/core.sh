# shellcheck shell=bash disable=SC2034,SC2153  # the VT_* variables are the session's, shared by
# its parts and read by the scripts that source it: set in one part, read in another
# The session library's ground (sourced by scripts/x-session.sh; every other part uses it):
# reporting, processes, waits, the EXIT trap, polls and rows, and times.
#
# Reporting
#   vt_note TEXT...               a progress line on stdout
#   vt_fail TEXT...               print FAIL, then what the session saw (vt_report), exit 1
#   vt_report                     on stderr: VT_SEEN, VT_SHOT, the program's state, stdout and
#                                 stderr, the screen's windows, a screenshot's figures and
#                                 where the screenshots are kept
# Processes and waits
#   vt_now                        seconds since the epoch, with fractions
#   vt_alive                      true while the program VT_PID runs (not ended, not a zombie)
#   vt_pid_alive PID              the same for any process PID (kill -0 also holds for an
#                                 ended process that was not reaped yet)
#   vt_cpu_ticks [PID]            the processor time (user and system, all its threads) of
#                                 PID (VT_PID), in clock ticks (getconf CLK_TCK a second);
#                                 fails when it cannot be read
#   vt_wait_for SECONDS WHAT PID CHECK [ARGS...]
#                                 wait until CHECK ARGS... holds while the process PID runs
#                                 (a server, a service, a window manager getting ready; "-":
#                                 no process to watch); fails, with VT_WAIT_ERROR saying why,
#                                 once PID has ended or after SECONDS. Every wait of the
#                                 library is one of these
#   vt_wait_line SECONDS WHAT PID FILE
#                                 vt_wait_for until FILE holds a whole line (what a server
#                                 names on a descriptor: its display, its address), put in
#                                 VT_LINE
# The EXIT trap
#   vt_exit_trap first|last COMMAND
#                                 put COMMAND in the caller's EXIT trap, once: first (before
#                                 what the trap holds, which then still sees the script's exit
#                                 status in $?) or last
#   vt_cleanup                    end the program, remove VT_DIR (and VT_LOGS unless a check
#                                 failed or VT_KEEP_LOGS is set); clears the session's
#                                 variables. vt_start puts it first in the EXIT trap
# Polls and rows (a CHECK puts the figures it judged by into VT_SEEN, emptied before each try)
#   vt_poll SECONDS WHAT CHECK [ARGS...]
#                                 CHECK ARGS... polled until it holds; fails the test once a
#                                 try that started SECONDS or more after the first fails too
#   vt_holds SECONDS WHAT CHECK [ARGS...]
#                                 a check (for vt_row, with no retry: SECONDS 0): CHECK
#                                 ARGS... holds at every sample over SECONDS, sampled on each
#                                 half second, the last one at or after the end. A gap of
#                                 more than VT_HOLDS_GAP_LIMIT s between two samples (a
#                                 check slowed down that much) fails: it could not look.
#                                 VT_SEEN names WHAT, how many samples of how many held, the
#                                 longest gap between two, the last sample's figures and the
#                                 first other one's
#   vt_row NAME SECONDS CHECK [ARGS...]
#                                 CHECK ARGS... polled until it holds, failing once a try
#                                 that started SECONDS or more after the first fails too;
#                                 prints "row ok" or "row FAIL" with NAME, VT_SEEN, the
#                                 seconds since VT_ROWS_START (set by the caller; default 0)
#                                 and the seconds it waited against SECONDS (scripts/repeat.sh
#                                 gathers the slowest of each row)
#   vt_rows_verdict               vt_fail naming the rows that failed, or print PASS
# Times (no process started; vt_now starts one)
#   vt_since START [END]          seconds from START to END (EPOCHREALTIMEs; END by default
#                                 now), two decimals, in VT_SINCE
#   vt_sleep_until START SECONDS  sleep until SECONDS after START (an EPOCHREALTIME): for a
#                                 moment an experiment sets (a manager started that long after
#                                 the program), never for a wait; at once when it has passed

VT_SEEN=""
VT_REPORTED=""
VT_KEEP=""         # set once a check failed: the logs are kept for a look afterwards
VT_WAIT_ERROR=""   # why the last vt_wait_for failed
VT_WAITED=""       # s, the last vt_try_until's wait
VT_LINE=""         # the line of the last vt_wait_line
VT_EXIT_STATUS=""  # the script's exit status, kept by vt_cleanup for the commands after it
VT_ROWS_FAILED=()
VT_ROWS_START=${VT_ROWS_START:-0}
VT_SINCE="" VT_LEFT="" VT_MICROS=""
# s, the longest gap between two of vt_holds' samples that still counts as looking. The
# states it samples (a saver or a blank on, a presence idle) stay so until input, so a
# sample that comes late still sees them; one that comes many seconds late does not
# look at the span it was meant for. The pace is two a second, this the bound on a machine
# whose every process is slow.
VT_HOLDS_GAP_LIMIT=5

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
    if [[ $pid != - ]] && ! vt_pid_alive "$pid"; then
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

vt_wait_line() {
  VT_LINE=""
  vt_wait_for "$1" "$2" "$3" vt_line_in "$4"
}
vt_line_in() { [[ -f $1 ]] && IFS= read -r VT_LINE <"$1"; }  # fails until the line's newline is there

# The first command of the EXIT trap of a script that starts the program: a script that
# ends with an error it did not report itself (set -e) still shows what it saw. Leaves
# the exit status in VT_EXIT_STATUS.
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

# The EXIT trap as one list of commands. A command put first is followed by
# "(exit N) && true", which gives $? back its value (the script's exit status, kept in
# VT_EXIT_STATUS by vt_cleanup or here) without tripping set -e, for the commands after it.
vt_exit_trap() {
  local where=$1 command=$2 current words
  current=$(trap -p EXIT)
  [[ "$current" == *"$command"* ]] && return 0
  if [[ -z "$current" ]]; then
    # shellcheck disable=SC2064  # the command is put in now, on purpose
    trap "$command" EXIT
    return 0
  fi
  eval "words=($current)"   # trap -- 'COMMANDS' EXIT
  [[ $where == first || $where == last ]] || vt_fail "vt_exit_trap: first or last, not $where"
  if [[ $where == first ]]; then
    # shellcheck disable=SC2064  # the commands already there are put in now, on purpose
    trap "VT_EXIT_STATUS=\$?; (exit \$VT_EXIT_STATUS) && true; $command; (exit \$VT_EXIT_STATUS) && true; ${words[2]}" EXIT
  else
    # shellcheck disable=SC2064
    trap "${words[2]}; $command" EXIT
  fi
}

# CHECK ARGS... tried until it holds or a try that started LIMIT or more seconds after the
# first fails too: a slow check (a picture judged on a loaded machine can take seconds)
# never ends the wait early. Each try starts with VT_SEEN empty. VT_WAITED: the seconds
# from the first try's start to the last one's end (the margin is LIMIT less it).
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
  (( held == samples && samples >= 2 && longest <= VT_HOLDS_GAP_LIMIT * 1000000 ))
}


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
  printf -v VT_SINCE '%d.%02d' $(( micros / 1000000 )) $(( micros % 1000000 / 10000 ))
}
vt_sleep_until() {
  vt_seconds_left "$1" "$2"
  [[ $VT_LEFT == 0 ]] || sleep "$VT_LEFT"
}
