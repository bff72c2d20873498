#!/usr/bin/env bash
# Builds the glyph-sheet reader's libFuzzer target with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz/ and runs it, starting from the real sheet
# and a few cuts of it. Not part of the test suite, which runs a fixed corpus.
# Usage: bash tests/fuzz/run-font-fuzzer.sh [libFuzzer options]
# (default: -max_total_time=60 -max_len=60000). See font_loader_fuzzer.cpp.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
out=$root/build-fuzz

if ! command -v clang++ >/dev/null; then
  sudo=()
  if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
  "${sudo[@]}" apt-get install -y -q --no-install-recommends clang </dev/null
fi

mkdir -p "$out/font-corpus"
clang++ -std=c++17 -g -O1 -Wall -Wextra -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root" "$root/tests/fuzz/font_loader_fuzzer.cpp" "$root/textures/font_loader.cpp" \
  "$root/textures/upload.cpp" -lGL -o "$out/font_loader_fuzzer"

# Seeds: the sheet, and cuts of it inside the header, the first row and the last row.
sheet=$root/assets/font.bmp
if [[ -z $(ls -A "$out/font-corpus") ]]; then
  cp "$sheet" "$out/font-corpus/sheet"
  for n in 0 20 54 55 57 438 49000 49205; do head -c "$n" "$sheet" >"$out/font-corpus/cut-$n"; done
fi

if (($# == 0)); then set -- -max_total_time=60; fi
cd "$out"
exec ./font_loader_fuzzer -max_len=60000 "$@" font-corpus
