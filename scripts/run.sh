#!/usr/bin/env bash
# Installs what is missing, builds Vornelt and starts it from the build folder (which
# holds font.bmp). Without a usable display it runs a short demo on a virtual one and
# saves screenshots instead. Usage: bash scripts/run.sh [toolkit options...]
# VORNELT_BUILD_DIR chooses the build folder (default: build).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh run
build=${VORNELT_BUILD_DIR:-build}
# Tests and benchmarks only where their libraries are installed (scripts/test.sh).
cmake -S . -B "$build" -DVORNELT_TESTS=AUTO -DVORNELT_BENCH=AUTO
cmake --build "$build" -j2 --target vornelt

if [[ -n "${DISPLAY:-}" ]] && xdpyinfo >/dev/null 2>&1; then
  cd "$build"
  exec ./vornelt "$@"
fi
echo "run: no usable display; running a short demo on a virtual one"
exec "$root/scripts/with-xvfb.sh" bash "$root/scripts/demo.sh" "$root/$build/vornelt" "$root/out/screenshots"
