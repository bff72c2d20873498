#!/usr/bin/env bash
# Makes docs/cloud-cycle.gif, a short animation of the cloud bursting out and falling
# back, from frames of the program on a private virtual display (480 x 360).
#
# The program runs on a virtual clock four times as slow as the real one (the end-to-end
# tests' preloaded gettimeofday), so that screenshots, which take a good part of a
# second each on a busy machine, still come often enough in the program's time. "o"
# selects the Big Bang option, whose cloud falls back into the centre and starts over
# every ten to fifteen seconds, and "]" makes the particles a little larger so that
# they show in a small picture. Frames are taken from 11 s of the program's time, after
# the title and the messages have gone, for 26 s; the clip keeps one whole cycle of
# them, from the last empty frame before a cloud bursts out to the first empty one
# after it has fallen back. Each frame is shown for half the program time that passed
# until the next one: the clip plays at twice the real speed.
#
# The particles are pale tints of many colours on black, so each frame gets a palette of
# its own (255 colours and the transparent one), undithered: the dots stay clean and keep
# their tints. Then one frame of the clip, the middle one, must be tinted where the
# program's frame is: of the pixels whose red, green and blue differ by more than 3 % in
# that frame (scaled to the clip's size, not quantised), at least half must differ so in
# the clip too.
# Usage: tools/make_clip.sh BUILD_DIR   (a build with tests: BUILD_DIR/tests/e2e/virtual_clock.so;
#                                        needs xvfb, xdotool and imagemagick)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath "${1:?usage: make_clip.sh BUILD_DIR}")
clock=$build/tests/e2e/virtual_clock.so
out=$root/docs/cloud-cycle.gif
rate=0.25        # program seconds per real second
from=11 to=37     # program seconds
speedup=2
size=400x300      # the clip's frame size
tint=3            # percent: a pixel is tinted when max(R,G,B) - min(R,G,B) is above this
[[ -f $clock ]] || { echo "make_clip: no $clock (cmake --build $build --target e2e_virtual_clock)" >&2; exit 1; }

if [[ ${2:-} != --on-display ]]; then
  VORNELT_XVFB_SCREEN=480x360x24 exec "$root/scripts/with-xvfb.sh" bash "$0" "$build" --on-display
fi

source "$root/scripts/x-session.sh"
frames=$(mktemp -d)
trap 'rm -rf "$frames"' EXIT  # vt_start puts the session's cleanup before it
t0=$(vt_now)
VT_WRAPPER=(env "LD_PRELOAD=$clock" "VORNELT_CLOCK_RATE=$rate")
vt_start "$build/vornelt"
vt_wait_window
vt_key o
for _ in $(seq 8); do vt_key bracketright; done
program_time() { awk -v now="$(vt_now)" -v t0="$t0" -v r="$rate" 'BEGIN { printf "%.3f", (now - t0) * r }'; }
until awk -v t="$(program_time)" -v f="$from" 'BEGIN { exit !(t >= f) }'; do sleep 0.1; done
n=0
while :; do
  t=$(program_time)
  awk -v t="$t" -v e="$to" 'BEGIN { exit !(t < e) }' || break
  vt_shot "$frames/$(printf %04d $n).png"
  echo "$t" >>"$frames/times"
  n=$((n + 1))
done
vt_key Escape
vt_wait_exit 60

# One cycle: from an empty frame followed by a lit one, through lit frames, to the
# next empty one. A frame is empty when (almost) none of its pixels is lit.
mapfile -t times <"$frames/times"
lit=()
for ((i = 0; i < n; i++)); do
  fraction=$(vt_bright_fraction "$frames/$(printf %04d $i).png" 480x360+0+0 20)
  lit+=("$(awk -v f="$fraction" 'BEGIN { print (f > 0.0005) ? 1 : 0 }')")
done
first=-1 last=-1
for ((i = 0; i + 1 < n; i++)); do
  if ((first < 0)); then
    ((lit[i] == 0 && lit[i + 1] == 1)) && first=$i
  elif ((lit[i] == 0)); then
    last=$i; break
  fi
done
if ((first < 0 || last < 0)); then
  echo "make_clip: no whole cycle among the $n frames (lit: ${lit[*]})" >&2; exit 1
fi

# Each frame's delay (hundredths of a second): the program time until the next frame.
args=()
for ((i = first; i <= last; i++)); do
  next=${times[i + 1]:-$to}
  delay=$(awk -v a="${times[i]}" -v b="$next" -v s="$speedup" 'BEGIN { d = int((b - a) * 100 / s + 0.5); print d < 2 ? 2 : d }')
  args+=(-delay "$delay" "$frames/$(printf %04d $i).png")
done
# Not "-layers Optimize": with ImageMagick 6.9 it turns every frame grey when the first
# one is all black, as it is here (with a tinted first frame the colours stay).
convert "${args[@]}" -loop 0 -resize "$size" +dither -colors 255 \
  -layers OptimizeFrame -layers OptimizeTransparency "$out"
bytes=$(stat -c %s "$out")
echo "make_clip: wrote $out (frames $first to $last of $n, $bytes bytes)"
((bytes < 2 * 1024 * 1024)) || { echo "make_clip: the clip is 2 MB or more" >&2; exit 1; }

# The tint check, on the middle frame: the clip's frame as shown (its layers coalesced)
# against the program's frame scaled to the same size.
middle=$(((last - first) / 2))
convert "$out" -coalesce "$frames/clip-%d.png"
shown=$(find "$frames" -name 'clip-*.png' | wc -l)
((shown == last - first + 1)) || { echo "make_clip: $shown frames in the clip, not $((last - first + 1))" >&2; exit 1; }
tinted() {  # FILE RESIZE|"" MASK: MASK is white where FILE (resized) is tinted, black elsewhere
  convert "$1" ${2:+-resize "$2"} -colorspace HCL -channel G -separate +channel -threshold "$tint%" "$3"
}
count() { convert "$@" -format '%[fx:round(mean * w * h)]' info:; }
tinted "$frames/$(printf %04d $((first + middle))).png" "$size" "$frames/source-mask.png"
tinted "$frames/clip-$middle.png" "" "$frames/clip-mask.png"
in_source=$(count "$frames/source-mask.png")
in_clip=$(count "$frames/clip-mask.png")
in_both=$(count "$frames/source-mask.png" "$frames/clip-mask.png" -compose multiply -composite)
figures="frame $middle of the clip: $in_source pixels tinted in the program's frame, $in_clip in the clip's, $in_both in both"
((in_source >= 100)) || { echo "make_clip: too few tinted pixels to judge ($figures)" >&2; exit 1; }
((2 * in_both >= in_source)) || { echo "make_clip: the clip lost the tints ($figures)" >&2; exit 1; }
echo "make_clip: tints kept ($figures)"
