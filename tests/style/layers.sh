#!/usr/bin/env bash
# The layer check (scripts/check-layers.sh) passes on the tree and fails, naming the file
# and the header, on a copy of the tree with a fault planted: an include that runs up a
# layer, a stale exception, a new source folder in no layer.
# Usage: layers.sh SOURCE_ROOT
set -euo pipefail
source "$(dirname "$0")/planted.sh"
root=$(cd "$1" && pwd)
check=$root/scripts/check-layers.sh
planted_folder vornelt-layers

planted_passes "the tree itself" bash "$check" "$root" || exit 1

# planted NAME EXPECTED_MESSAGE COMMAND...: on a fresh copy, COMMAND plants the fault; the
# check must fail and say EXPECTED_MESSAGE.
planted() {
  local name=$1 expected=$2 copy=$PLANTED_TMP/copy
  shift 2
  rm -rf "$copy"
  mkdir -p "$copy/scripts"
  cp "$root/layers.txt" "$copy/"
  cp "$check" "$copy/scripts/"
  local layer
  while read -r layer; do cp -r "$root/$layer" "$copy/"; done < <(awk '$1 == "layer" {print $2}' "$root/layers.txt")
  (cd "$copy" && "$@")
  planted_fails "$name" "$expected" bash "$copy/scripts/check-layers.sh" "$copy"
}
plant_include() {  # FILE HEADER: the include put after the file's first line
  sed -i "1a #include \"$2\"" "$1"
}

planted "the overlay includes the window's callbacks" \
  'overlay/text.cpp:2: includes app/window.h' plant_include overlay/text.cpp app/window.h
planted "the ground includes the settings" \
  'base/clock.cpp:2: includes controls/settings.h' plant_include base/clock.cpp controls/settings.h
planted "a header of the controls includes the cloud" \
  'controls/camera.h:2: includes sim/cloud.h' plant_include controls/camera.h sim/cloud.h
planted "an exception that no longer occurs" \
  'exception "controls/keys.cpp sim/cloud.h" in layers.txt no longer occurs' \
  sed -i '/#include "sim\/cloud.h"/d' controls/keys.cpp
planted "a source folder in no layer" \
  'audio/ holds sources but is in no layer' \
  bash -c 'mkdir audio && echo "int volume;" >audio/mixer.cpp'

planted_verdict
