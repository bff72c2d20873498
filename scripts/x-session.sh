# shellcheck shell=bash
# Shell functions (sourced, bash) for running Vornelt as a user meets it on the current
# X display: in a scratch copy of its folder, with real key events (xdotool) and
# screenshots of the whole screen (ImageMagick). Used by the end-to-end tests and by
# the headless demo of run.sh. This file is the one entry; the functions live in its
# parts, each with the list of its functions at its top:
#
#   x-session/core.sh      reporting, processes and waits (vt_wait_for), the EXIT trap,
#                          polls and rows (vt_row, vt_rows_verdict), times
#   x-session/program.sh   the program's start and end (vt_start, vt_escape,
#                          vt_ended_quietly), its window and keys, its figures, its clock
#   x-session/managers.sh  X servers of a test's own, window managers (vt_start_manager,
#                          at the start, later or replacing one another), the checks
#                          under a window manager
#   x-session/pictures.sh  screenshots and their figures, the program's text judged glyph
#                          by glyph (the text probe)
#   x-session/bus.sh       a private session bus, the stand-in inhibit service, the X
#                          server's saver read back
#
# A new end-to-end test is one script and one CMake line: tests/e2e/NAME.sh, which
# sources this file and is run as "NAME.sh PROGRAM [TOOL...]", and
#   vornelt_e2e_test(NAME name [SCREEN WxHxD] [RUNNER xvfb|openbox|mutter] [TOOLS target...] ...)
# in tests/e2e/CMakeLists.txt (the screen, the runner, the tools passed after the
# program, the time limit, the clock). Under a window manager the test says RUNNER
# openbox (openbox manages the screen before the script starts) or RUNNER mutter; a
# script that starts a manager itself at a moment of its own calls vt_start_manager. It
# reads the program's figures with vt_figures, judges with vt_row rows (the window
# manager's checks of managers.sh, the text checks of pictures.sh) and vt_rows_verdict,
# and ends with
#   vt_escape; vt_row "Escape: ..." 0 vt_ended_quietly 1 10
# (tests/e2e/window_manager.sh is one such test).
#
# Variables the caller sets: VT_WRAPPER (a command put before the program), VT_LOGS_DIR,
# VT_KEEP_LOGS (never remove the logs), VT_ROWS_START, VT_MANAGER_CONFIG. Every other VT_*
# variable is set by the functions, as their lists say.

vt_session_parts=$(dirname "${BASH_SOURCE[0]}")/x-session
# shellcheck source=x-session/core.sh
source "$vt_session_parts/core.sh"
# shellcheck source=x-session/program.sh
source "$vt_session_parts/program.sh"
# shellcheck source=x-session/managers.sh
source "$vt_session_parts/managers.sh"
# shellcheck source=x-session/pictures.sh
source "$vt_session_parts/pictures.sh"
# shellcheck source=x-session/bus.sh
source "$vt_session_parts/bus.sh"
unset vt_session_parts
