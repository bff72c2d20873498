#!/usr/bin/env bash
# The program under a real window manager (openbox, which speaks EWMH like the desktops'
# managers), as a user meets it there: full screen with the pointer at the mouse-look
# reference point of the window, the first message, and the hint that lets a compositor
# leave the window alone (_NET_WM_BYPASS_COMPOSITOR = 1); "v" and a nudge of the mouse
# turn the view and the pointer comes back; "f" gives a window of the windowed size on
# screen with an arrow cursor and the same picture, only smaller, and no hint; "f" again
# full screen with the cursor hidden, the pointer at the reference point and the hint;
# Escape ends it with status 0 about two seconds later, with nothing printed. The
# reference point, the windowed size and the message line's place are the program's own
# (vt_figures).
#
# One table of rows (vt_row), each polled until it holds or its time is up; every row is
# printed with the figures it saw, and the test fails at the end if any row did. Under a
# window manager the window is shown at its created size first and made full screen
# later, so the pointer rows are the ones a warp made too early fails.
# Usage: window_manager.sh PROGRAM CURSOR_PROBE TEXT_PROBE   (on a 1920 x 1080 screen openbox
# manages)
set -euo pipefail
source "$(dirname "$0")/../../scripts/x-session.sh"
program=$1 cursor_probe=$2
vt_text_probe "$3"

[[ -x "$cursor_probe" ]] || vt_fail "no cursor probe at $cursor_probe"
vt_screen_size
vt_figures
# The picture below the message line (and a glyph's height of room under it) is judged.
below=$(( VT_MESSAGE_BOTTOM + VT_MESSAGE_GLYPH ))

# --- Figures, each check leaving what it saw in VT_SEEN (full screen, the window and the
# pointer at the reference point are the library's: vt_wm_full_screen, vt_wm_windowed,
# vt_pointer_at_reference)

# The hint that asks a compositing manager to leave the window alone: on (CARDINAL 1)
# while full screen, absent in a window.
compositor_hint() {  # on|absent
  local prop
  prop=$(xprop -id "$VT_WIN" _NET_WM_BYPASS_COMPOSITOR 2>&1)
  VT_SEEN="xprop: $prop"
  if [[ $1 == on ]]; then
    [[ "$prop" == "_NET_WM_BYPASS_COMPOSITOR(CARDINAL) = 1" ]]
  else
    # Also absent when no window has ever had it: "no such atom on any window."
    [[ "$prop" == *"_NET_WM_BYPASS_COMPOSITOR:  not found."* || "$prop" == *"no such atom"* ]]
  fi
}
cursor() {  # shown|hidden: the cursor over the window
  vt_window_geometry
  vt_pointer
  local size visible
  read -r size visible < <("$cursor_probe")
  VT_SEEN="cursor image $size with $visible visible pixels, pointer at window ($VT_POINTER_X, $VT_POINTER_Y)"
  (( VT_POINTER_X >= 0 && VT_POINTER_Y >= 0 && VT_POINTER_X < VT_WIN_W && VT_POINTER_Y < VT_WIN_H )) ||
    return 1
  if [[ $1 == shown ]]; then (( visible >= 20 )); else (( visible == 0 )); fi
}

# The bright pixels (above 20% grey) of the window below its message line: their
# fraction and their centre relative to the window's centre, in pixels. Prints
# "fraction dx dy" (a black window: "0 0 0"); fails when the screenshot cannot be read.
cloud_figures() {
  local h=$(( VT_WIN_H - below )) geom columns rows
  geom="${VT_WIN_W}x$h+$VT_WIN_X+$(( VT_WIN_Y + below ))"
  columns=$(vt_gray_levels "$VT_SHOT" "$geom" "$VT_WIN_W" -threshold 20% -scale "${VT_WIN_W}x1!") || return 1
  rows=$(vt_gray_levels "$VT_SHOT" "$geom" "$h" -threshold 20% -scale "1x$h!") || return 1
  awk -v w="$VT_WIN_W" -v h="$VT_WIN_H" -v below="$below" '
    FNR == 1 { part++ }
    part == 1 { n += $1; mx += $1 * (FNR - 0.5) }
    part == 2 { m += $1; my += $1 * (FNR - 1 + below + 0.5) }
    END { if (n <= 0 || m <= 0) print 0, 0, 0
          else printf "%.5f %.1f %.1f\n", n / w, mx / n - w / 2, my / m - h / 2 }' <(echo "$columns") <(echo "$rows")
}
cloud_centred() {  # a lit cloud whose centre is within a fifth of the window of its centre
  vt_window_geometry
  vt_next_shot
  local figures lit cx cy
  figures=$(cloud_figures) || { VT_SEEN="the pixels of $VT_SHOT could not be read"; return 1; }
  read -r lit cx cy <<<"$figures"
  VT_SEEN="lit fraction $lit, centre off by ($cx, $cy) px in the ${VT_WIN_W}x${VT_WIN_H} window ($VT_SHOT)"
  awk -v f="$lit" -v x="$cx" -v y="$cy" -v w="$VT_WIN_W" -v h="$VT_WIN_H" \
    'BEGIN { exit !(f > 0.0005 && x < w / 5 && -x < w / 5 && y < h / 5 && -y < h / 5) }'
}
# The window shows what the full screen showed in its central square, scaled down by the
# ratio of the heights (the field of view is vertical): the normalised cross-correlation
# of the two, blurred by a few pixels, is near 1; a picture stretched across, turned,
# mirrored or black is far from it (measured: 0.997 when right; 0.09 with the whole
# screen squeezed in, 0.05 stretched across, 0.2 turned by a nudge of the mouse).
as_in_full_screen() {  # FULL_SCREEN_SHOT
  cloud_centred || return 1
  local seen=$VT_SEEN side=$VT_SCREEN_H ncc
  convert "$VT_SHOT" -crop "${VT_WIN_W}x$(( VT_WIN_H - below ))+$VT_WIN_X+$(( VT_WIN_Y + below ))" +repage \
    -colorspace Gray -blur 0x3 "$VT_LOGS/window.png"
  convert "$1" -crop "${side}x${side}+$(( (VT_SCREEN_W - side) / 2 ))+0" +repage -resize "${VT_WIN_W}x${VT_WIN_H}!" \
    -crop "${VT_WIN_W}x$(( VT_WIN_H - below ))+0+$below" +repage -colorspace Gray -blur 0x3 "$VT_LOGS/expected.png"
  ncc=$(compare -metric NCC "$VT_LOGS/window.png" "$VT_LOGS/expected.png" null: 2>&1 || true)
  VT_SEEN="$seen; correlation $ncc with the centre of the full-screen picture $1"
  awk -v c="$ncc" 'BEGIN { exit !(c + 0 > 0.8) }'
}
changed_pixels() {  # FILE1 FILE2: pixels that differ in the central quarter of the window
  local d
  d=$(vt_diff_pixels "$1" "$2" \
    "$(( VT_WIN_W / 2 ))x$(( VT_WIN_H / 2 ))+$(( VT_WIN_X + VT_WIN_W / 4 ))+$(( VT_WIN_Y + VT_WIN_H / 4 ))")
  echo "${d%.*}"
}
unchanged() {  # FILE1 FILE2
  local changed
  changed=$(changed_pixels "$1" "$2")
  VT_SEEN="$changed pixels changed between $1 and $2"
  (( changed < 50 ))
}
# "v" and a nudge of the mouse: the view turns, the pointer comes back to the reference
# point and the view then stands still again (the clock is held: only the camera moves).
turns_and_comes_back() {  # BEFORE
  vt_pointer_at_reference || return 1
  local seen=$VT_SEEN first second
  vt_next_shot; first=$VT_SHOT
  vt_next_shot; second=$VT_SHOT
  local turned still
  turned=$(changed_pixels "$1" "$first") still=$(changed_pixels "$first" "$second")
  VT_SEEN="$seen; $turned pixels changed since the nudge ($1 to $first), then $still ($first to $second)"
  (( turned > 500 && still < 50 ))
}

# --- The rows. The program's clock is held at 1 s (the first message shows, the cloud
# has not come yet), then at 9 s (the cloud is there, the title has slid away).
vt_clock_control
VT_ROWS_START=$SECONDS
vt_start "$program"
vt_wait_window 60
vt_clock 1 1

vt_row "start-up: full screen" 30 vt_wm_full_screen
vt_row "start-up: the compositor hint on" 10 compositor_hint on
vt_row "start-up: pointer at window ($VT_POINTER_REF_X, $VT_POINTER_REF_Y)" 10 vt_pointer_at_reference
vt_row "start-up: the first message" 20 vt_message_shows "Press ? key for Help Screen"

vt_clock 1 9
vt_row "full screen at 9 s: the cloud centred" 30 cloud_centred
still=$VT_SHOT

vt_key v
# Over the cloud: the stars behind the letters add light, which the judge allows for, and
# the misread a text recognition once made of it is refused on the same screenshot.
camera="Camera 2: Manual Mouse/Arrow Key Control"
vt_row "\"v\": the manual camera's confirmation" 20 vt_message_shows "$camera"
before=$VT_SHOT
vt_row "\"v\": not a near miss of it" 0 vt_message_refused "${camera/Control/Cantrol}"
vt_row "\"v\": the view stands still before the nudge" 0 unchanged "$still" "$before"
xdotool mousemove_relative -- 40 0
vt_row "\"v\", mouse moved 40 px right: the view turns, the pointer comes back" 20 \
  turns_and_comes_back "$before"

vt_key f
vt_row "\"f\": a $VT_WINDOWED_SIZE x $VT_WINDOWED_SIZE window on screen" 30 vt_wm_windowed
vt_row "\"f\": the compositor hint gone" 10 compositor_hint absent
# The pointer was left at the reference point of the full-screen window; over this one
# the window's own cursor shows.
vt_window_geometry
xdotool mousemove $(( VT_WIN_X + VT_WIN_W / 2 )) $(( VT_WIN_Y + VT_WIN_H / 2 ))
vt_row "\"f\": the cursor shown" 20 cursor shown
vt_row "\"f\": the message at the window's top left" 20 vt_message_shows "$camera"
vt_row "\"f\": the cloud centred, as in full screen (not black, not stretched)" 30 \
  as_in_full_screen "$still"

vt_key f
vt_row "\"f\" again: full screen" 30 vt_wm_full_screen
vt_row "\"f\" again: the compositor hint on" 10 compositor_hint on
vt_row "\"f\" again: the cursor hidden" 20 cursor hidden
vt_row "\"f\" again: pointer at window ($VT_POINTER_REF_X, $VT_POINTER_REF_Y)" 10 vt_pointer_at_reference

# Escape: the fade-out runs on the program's clock, then status 0 and nothing printed.
vt_escape 30
vt_row "Escape: ends with status 0 about 2 s later, nothing printed" 0 vt_ended_quietly 1 10

vt_note "$(( SECONDS - VT_ROWS_START )) s from start to end"
vt_rows_verdict
