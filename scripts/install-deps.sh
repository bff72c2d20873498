#!/usr/bin/env bash
# Installs what building, running and testing Vornelt needs on Debian 12 (run as root,
# or as a user with sudo). Only missing packages are installed; the package lists are
# refreshed once, and only when something is missing.
set -euo pipefail

packages=(
  # toolchain and build
  cmake g++ make pkg-config
  # toolkit, GL and GLU headers, the software GL driver
  freeglut3-dev libglu1-mesa-dev libgl1-mesa-dev libgl1-mesa-dri
  # unit tests and benchmarks
  libgtest-dev googletest libbenchmark-dev
  # the glyph-sheet generator
  libfreetype-dev
  # virtual display, key events, window queries, screenshots, text recognition
  xvfb xauth xfonts-base xdotool x11-utils libx11-dev imagemagick tesseract-ocr tesseract-ocr-eng
  # memory and allocation checks
  valgrind heaptrack
)
# the second compiler, the layout check and clang-tidy (scripts/check-style.sh)
packages+=(clang clang-format clang-tidy)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]} == 0)); then
  echo "install-deps: all ${#packages[@]} packages present"
  exit 0
fi

sudo=()
if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
