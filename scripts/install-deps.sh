#!/usr/bin/env bash
# Installs what Vornelt needs on Debian 12 or 13 (run as root, or as a user with sudo).
#   install-deps.sh run    building and running, and the virtual display of the
#                          headless demo (scripts/run.sh)
#   install-deps.sh package  the run set, plus what makes and checks the Debian
#                          package (scripts/package.sh)
#   install-deps.sh test   the run set, plus the test, benchmark and packaging tools
#                          (scripts/test.sh; the default)
#   install-deps.sh --list SET  installs nothing: prints the set's packages, one a line,
#                          each entry as the name that is installed (or as written, when
#                          none of its names is), for the check of the README commands'
#                          packages (tests/install/command_packages.sh)
# Only missing packages are installed; the package lists are refreshed once, and only
# when something is missing.
#
# An entry "a|b" names one need that releases package under different names: it counts
# as present when any of them is installed, and the first one the archive offers is
# installed (the newer name first, so a transitional package is never chosen when the
# real one is there).
set -euo pipefail
list_only=0
if [[ ${1:-} == --list ]]; then list_only=1; shift; fi
set_name=${1:-test}

run_packages=(
  # toolchain and build
  cmake g++ make pkg-config
  # toolkit, GL and GLU headers, the software GL driver
  'libglut-dev|freeglut3-dev' libglu1-mesa-dev 'libgl-dev|libgl1-mesa-dev' libgl1-mesa-dri
  # the desktop around the window: X, its screen saver and monitors, the session bus
  libx11-dev libxss-dev libxrandr-dev libdbus-1-dev
  # the window's icon, made from the menu icons' PNG files at build time
  libpng-dev
  # the headless demo: virtual display, key events, display query, screenshots, and the
  # key repeat turned off on the virtual display (xset), so that a key held up on a busy
  # machine reaches the program once
  xvfb xauth xdotool x11-utils imagemagick x11-xserver-utils
)
test_packages=(
  # unit tests and benchmarks
  libgtest-dev googletest libbenchmark-dev
  # the glyph-sheet generator and its font
  libfreetype-dev xfonts-base
  # window queries, the cursor's image
  libxfixes-dev
  # window managers for the tests of the program under one: openbox, and mutter with
  # two virtual monitors (headless, its Xwayland on a session bus of its own; dbus-x11
  # stands for the session bus mutter's settings ask for, which would otherwise bring
  # systemd in as the machine's init)
  openbox mutter xwayland dbus-daemon dbus-x11
  # a compositing window manager that comes late or takes over from openbox
  # (tests/e2e/manager_arrival.sh, manager_replaced.sh): xfwm4, on a private session bus
  xfwm4
  # the queries of the screen-saver tests' private session bus (its daemon is in the line
  # above; xset, for the saver's timeout, is in the run set)
  dbus-bin
  # the desktops' idle daemons (tests/e2e/idle_*.sh, docs/testing.md), each with its own
  # query tool: xscreensaver 6 with its helper; MATE's session manager with its
  # screensaver; GNOME's screen-saver proxy (gnome-settings-daemon) in front of
  # gnome-session, with mutter above as its idle monitor; Xfce's power manager and its
  # settings store (xfconf); light-locker; GLib's settings tool (gsettings)
  xscreensaver mate-session-manager mate-screensaver
  gnome-settings-daemon gnome-session-bin xfce4-power-manager xfconf light-locker libglib2.0-bin
  # Cinnamon's session manager, its screen-saver proxy (cinnamon-settings-daemon), its
  # window manager (muffin: cinnamon-session 6 asks its idle monitor) and its screensaver,
  # which reads its keyboard schema from cinnamon-common and imports Caribou
  # (gir1.2-caribou-1.0), neither of them among its declared dependencies
  cinnamon-session cinnamon-settings-daemon muffin cinnamon-screensaver cinnamon-common gir1.2-caribou-1.0
  # LXQt's power manager (its idle suspend, asked of the tests' stand-in logind), and the
  # DPMS header of the stand-in that answers version 2's DPMS requests on Xvfb
  # (tests/e2e/dpms_stand_in.c)
  lxqt-powermanagement libxcb-dpms0-dev
  # KDE's session manager with its screen locker (plasma-workspace: ksmserver)
  plasma-workspace
  # memory and allocation checks
  valgrind heaptrack
  # menu entry and manual page checks
  desktop-file-utils mandoc man-db
  # the second compiler, the layout and lint checks (clang-format 19 and clang-tidy 19,
  # on Debian 12 as on 13) and the shell scripts' check (scripts/check-style.sh)
  clang clang-format-19 clang-tidy-19 shellcheck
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
  *) echo "usage: install-deps.sh [--list] [run|package|test]" >&2; exit 2 ;;
esac

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

# The names of one entry, the newer first.
alternatives() {
  local IFS='|'
  # shellcheck disable=SC2206 # splitting on "|" is the point
  names=($1)
}

if ((list_only)); then
  for entry in "${packages[@]}"; do
    alternatives "$entry"
    pick=${names[0]}
    for name in "${names[@]}"; do
      if installed "$name"; then pick=$name; break; fi
    done
    echo "$pick"
  done
  exit 0
fi

missing=()
for entry in "${packages[@]}"; do
  alternatives "$entry"
  present=0
  for name in "${names[@]}"; do
    if installed "$name"; then present=1; break; fi
  done
  if ((!present)); then missing+=("$entry"); fi
done

if ((${#missing[@]} == 0)); then
  echo "install-deps: all ${#packages[@]} packages of the $set_name set present"
  exit 0
fi

sudo=()
if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q

# Each missing entry as the first of its names that the archive has a candidate for.
chosen=()
for entry in "${missing[@]}"; do
  alternatives "$entry"
  pick=
  for name in "${names[@]}"; do
    candidate=$(apt-cache policy "$name" 2>/dev/null | awk '$1 == "Candidate:" { print $2 }')
    if [[ -n $candidate && $candidate != "(none)" ]]; then pick=$name; break; fi
  done
  if [[ -z $pick ]]; then
    echo "install-deps: the archive offers none of: ${names[*]}" >&2
    exit 1
  fi
  chosen+=("$pick")
done

echo "install-deps: installing ${chosen[*]}"
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${chosen[@]}" </dev/null
