#!/usr/bin/env bash
# `cmake --install` into a fresh prefix gives exactly the expected files, and the
# installed tree runs from anywhere (run_installed.sh, on the current display, its text
# judged by TEXT_PROBE).
# Usage: install_layout.sh BUILD_DIR TEXT_PROBE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$1 probe=$2
tmp=$(mktemp -d /tmp/vornelt-install.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix

cmake --install "$build" --prefix "$prefix" >/dev/null
(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort) >"$tmp/files"
if ! diff -u "$here/expected_files.txt" "$tmp/files"; then
  echo "FAIL: the installed files differ from expected_files.txt (- expected, + installed)" >&2
  exit 1
fi
echo "-- installed files as expected"
bash "$here/run_installed.sh" "$prefix" "$probe"
