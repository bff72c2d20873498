# Shell functions (sourced, bash) for running Vornelt as a user meets it on the current
# X display: in a scratch copy of its folder, with real key events (xdotool) and
# screenshots of the whole screen (ImageMagick). Used by the end-to-end tests and by
# the headless demo of run.sh.
#
#   vt_start PROGRAM [nofont]   copy PROGRAM (and font.bmp beside it, unless "nofont")
#                               into a scratch folder and start it there
#   vt_wait_window              wait until its window exists; sets VT_WIN
#   vt_key KEY...               press keys (xdotool key names: question, Escape, o, ...)
#   vt_shot FILE                screenshot of the whole screen
#   vt_mean FILE WxH+X+Y        mean grey level (0..1) of a rectangle of a screenshot
#   vt_wait_exit SECONDS        wait for the program to end; sets VT_STATUS
#   vt_wait_size W H [SECONDS]  wait until the window is W x H pixels
#   vt_now                      seconds since the epoch, with fractions

VT_DIR=""        # the scratch folder the program runs in
VT_LOGS=""       # its stdout/stderr and the screenshots go here
VT_PID=""
VT_WIN=""
VT_STATUS=""

vt_fail() { echo "FAIL: $*" >&2; exit 1; }
vt_note() { echo "-- $*"; }
vt_now() { date +%s.%N; }

vt_alive() {
  [[ -n "$VT_PID" && -r /proc/$VT_PID/stat ]] || return 1
  local state
  state=$(awk '{print $3}' "/proc/$VT_PID/stat" 2>/dev/null) || return 1
  [[ "$state" != Z && "$state" != X ]]
}

vt_cleanup() {
  if [[ -n "$VT_PID" ]] && vt_alive; then kill "$VT_PID" 2>/dev/null || true; fi
  if [[ -n "$VT_PID" ]]; then wait "$VT_PID" 2>/dev/null || true; fi
  [[ -n "$VT_DIR" ]] && rm -rf "$VT_DIR"
  if [[ -n "$VT_LOGS" && -z "${VT_KEEP_LOGS:-}" ]]; then rm -rf "$VT_LOGS"; fi
}

vt_start() {
  local program=$1 font=${2:-font}
  [[ -x "$program" ]] || vt_fail "no program at $program"
  VT_DIR=$(mktemp -d /tmp/vornelt-run.XXXXXX)
  VT_LOGS=${VT_LOGS_DIR:-$(mktemp -d /tmp/vornelt-logs.XXXXXX)}
  mkdir -p "$VT_LOGS"
  trap vt_cleanup EXIT
  cp "$program" "$VT_DIR/vornelt"
  if [[ "$font" != nofont ]]; then
    [[ -f "$(dirname "$program")/font.bmp" ]] || vt_fail "no font.bmp beside $program"
    cp "$(dirname "$program")/font.bmp" "$VT_DIR/font.bmp"
  fi
  (cd "$VT_DIR" && ls -lA --time-style=full-iso && stat -c %y .) >"$VT_LOGS/files.before"
  (cd "$VT_DIR" && exec ${VT_WRAPPER:-} ./vornelt </dev/null >"$VT_LOGS/stdout" 2>"$VT_LOGS/stderr") &
  VT_PID=$!
}

# Waits until exactly one top-level window named "Vornelt" exists and is mapped.
vt_wait_window() {
  local deadline=$(( SECONDS + ${1:-60} )) ids
  while (( SECONDS < deadline )); do
    vt_alive || vt_fail "the program ended before its window appeared (stderr: $(head -c 500 "$VT_LOGS/stderr"))"
    ids=$(xdotool search --onlyvisible --name '^Vornelt$' 2>/dev/null || true)
    if [[ -n "$ids" ]]; then
      VT_WIN=$(head -n1 <<<"$ids")
      # Keys go to the window with the input focus; there is no window manager.
      xdotool windowfocus "$VT_WIN" 2>/dev/null || true
      return 0
    fi
    sleep 0.1
  done
  vt_fail "no window named Vornelt within ${1:-60} s"
}

vt_key() { xdotool key --delay 50 "$@"; }

vt_wait_size() {
  local want_w=$1 want_h=$2 deadline=$(( SECONDS + ${3:-30} )) geo w h
  while :; do
    geo=$(xwininfo -id "$VT_WIN")
    w=$(awk '/Width:/ {print $2}' <<<"$geo"); h=$(awk '/Height:/ {print $2}' <<<"$geo")
    [[ "$w" == "$want_w" && "$h" == "$want_h" ]] && return 0
    (( SECONDS < deadline )) || vt_fail "window is ${w}x${h}, expected ${want_w}x${want_h}"
    sleep 0.1
  done
}

vt_shot() { import -window root "$1" || vt_fail "screenshot $1 failed"; }

vt_mean() { convert "$1" -crop "$2" +repage -colorspace Gray -format '%[fx:mean]' info:; }

# Fraction (0..1) of the pixels in a rectangle whose grey level exceeds a threshold (percent).
vt_bright_fraction() {
  convert "$1" -crop "$2" +repage -colorspace Gray -threshold "${3:-30}%" -format '%[fx:mean]' info:
}

# Number of pixels that differ between two screenshots within a rectangle.
vt_diff_pixels() {
  local a b
  a=$(mktemp /tmp/vornelt-diff.XXXXXX.png); b=$(mktemp /tmp/vornelt-diff.XXXXXX.png)
  convert "$1" -crop "$3" +repage "$a"; convert "$2" -crop "$3" +repage "$b"
  compare -metric AE -fuzz 5% "$a" "$b" null: 2>&1 || true
  rm -f "$a" "$b"
}

# Text in a rectangle of a screenshot, lower case, letters and digits only.
vt_ocr() {
  local img=$1 geom=$2 tmp
  tmp=$(mktemp /tmp/vornelt-ocr.XXXXXX.png)
  convert "$img" -crop "$geom" +repage -colorspace Gray -resize 400% -negate "$tmp"
  tesseract "$tmp" - --psm "${3:-6}" 2>/dev/null | tr 'A-Z' 'a-z' | tr -cd 'a-z0-9/\n'
  rm -f "$tmp"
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

# The program printed nothing and wrote no file into its working directory.
vt_check_quiet() {
  [[ ! -s "$VT_LOGS/stdout" ]] || vt_fail "output on stdout: $(head -c 300 "$VT_LOGS/stdout")"
  [[ ! -s "$VT_LOGS/stderr" ]] || vt_fail "output on stderr: $(head -c 300 "$VT_LOGS/stderr")"
  (cd "$VT_DIR" && ls -lA --time-style=full-iso && stat -c %y .) >"$VT_LOGS/files.after"
  diff "$VT_LOGS/files.before" "$VT_LOGS/files.after" >&2 || vt_fail "the working directory changed"
}
