#!/usr/bin/env bash
# Makes Vornelt's menu icons, packaging/icons/vornelt-{48,128,256}.png, from the
# program's own picture: runs it on a private virtual display, makes the particles
# larger (so that they still show at 48 pixels), takes a screenshot every two seconds
# once the title and the messages are gone, and keeps the square around the densest
# part of the cloud from the shot where that square is brightest.
# Usage: tools/make_icons.sh BUILD_DIR      (needs xvfb, xdotool and imagemagick)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath "${1:?usage: make_icons.sh BUILD_DIR}")
out=$root/packaging/icons

if [[ ${2:-} != --on-display ]]; then
  VORNELT_XVFB_SCREEN=768x768x24 exec "$root/scripts/with-xvfb.sh" bash "$0" "$build" --on-display
fi

source "$root/scripts/x-session.sh"
tmp=$(mktemp -d)
side=320  # pixels of the screen that make the icon

vt_start "$build/vornelt"
vt_wait_window
# "]" makes the particles 1.055555 times larger each time.
for _ in $(seq 14); do vt_key bracketright; done
# The title slides down for ten seconds and each message stays for three.
sleep 12
best=-1
for i in $(seq 10); do
  shot=$tmp/shot$i.png
  vt_shot "$shot"
  # The densest part of the cloud: the brightest point once the picture is blurred.
  centre=$(convert "$shot" -colorspace Gray -blur 0x16 miff:- |
    identify -define identify:locate=maximum -define identify:limit=1 - |
    awk '/Gray:/ { split($NF, p, ","); print p[1], p[2] }')
  read -r cx cy <<<"$centre"
  x=$((cx - side / 2)); y=$((cy - side / 2))
  ((x < 0)) && x=0; ((y < 0)) && y=0
  ((x > 768 - side)) && x=$((768 - side)); ((y > 768 - side)) && y=$((768 - side))
  crop=${side}x${side}+$x+$y
  mean=$(vt_mean "$shot" "$crop")
  if awk -v m="$mean" -v b="$best" 'BEGIN { exit !(m > b) }'; then best=$mean; best_shot=$shot; best_crop=$crop; fi
  sleep 2
done
vt_key Escape
vt_wait_exit 30

mkdir -p "$out"
for size in 48 128 256; do
  convert "$best_shot" -crop "$best_crop" +repage -filter Lanczos -resize "${size}x${size}" \
    -strip -define png:exclude-chunks=date,time "$out/vornelt-$size.png"
done
rm -rf "$tmp"
echo "make_icons: wrote $out/vornelt-{48,128,256}.png (square $best_crop, mean grey $best)"
