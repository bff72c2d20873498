#!/usr/bin/env bash
# Installs what Vornelt needs on Debian 12 (run as root, or as a user with sudo).
#   install-deps.sh run    building and running, and the virtual display of the
#                          headless demo (scripts/run.sh)
#   install-deps.sh package  the run set, plus what makes and checks the Debian
#                          package (scripts/package.sh)
#   install-deps.sh test   the run set, plus the test, benchmark and packaging tools
#                          (scripts/test.sh; the default)
# Only missing packages are installed; the package lists are refreshed once, and only
# when something is missing.
set -euo pipefail
set_name=${1:-test}

run_packages=(
  # toolchain and build
  cmake g++ make pkg-config
  # toolkit, GL and GLU headers, the software GL driver
  freeglut3-dev libglu1-mesa-dev libgl1-mesa-dev libgl1-mesa-dri
  # the desktop around the window: X, its screen saver and monitors, the session bus
  libx11-dev libxss-dev libxrandr-dev libdbus-1-dev
  # the headless demo: virtual display, key events, display query, screenshots
  xvfb xauth xdotool x11-utils imagemagick
)
test_packages=(
  # unit tests and benchmarks
  libgtest-dev googletest libbenchmark-dev
  # the glyph-sheet generator and its font
  libfreetype-dev xfonts-base
  # window queries, the cursor's image, text recognition
  libxfixes-dev tesseract-ocr tesseract-ocr-eng
  # window managers for the tests of the program under one: openbox, and mutter with
  # two virtual monitors (headless, its Xwayland on a session bus of its own; dbus-x11
  # stands for the session bus mutter's settings ask for, which would otherwise bring
  # systemd in as the machine's init)
  openbox mutter xwayland dbus-daemon dbus-x11
  # the screen-saver tests: the saver's timeout, and the queries of their private session
  # bus (its daemon is in the line above)
  x11-xserver-utils dbus-bin
  # memory and allocation checks
  valgrind heaptrack
  # menu entry and manual page checks
  desktop-file-utils mandoc man-db
  # the second compiler, the layout check (clang-format 19, on Debian 12 as on 13),
  # clang-tidy and the shell scripts' check (scripts/check-style.sh)
  clang clang-format-19 clang-tidy shellcheck
)
package_packages=(
  # the Debian package: computed dependencies (dpkg-shlibdeps, file), lint, and the
  # software-centre listing's validator (appstreamcli)
  dpkg-dev file lintian appstream
)

case $set_name in
  run) packages=("${run_packages[@]}") ;;
  package) packages=("${run_packages[@]}" "${package_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}" "${package_packages[@]}") ;;
  *) echo "usage: install-deps.sh [run|package|test]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]} == 0)); then
  echo "install-deps: all ${#packages[@]} packages of the $set_name set present"
  exit 0
fi

sudo=()
if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
