#!/usr/bin/env bash
# The launcher, on an installed tree whose program is replaced by a stub that records
# its working directory and arguments:
#  - it runs the program in the data folder with every argument unchanged, also when
#    started through a symbolic link from another folder;
#  - a missing data folder, glyph sheet or program gives one line on stderr naming what
#    is missing, a non-zero status, and no program run.
# Usage: launcher.sh BUILD_DIR
set -euo pipefail
build=$1
tmp=$(mktemp -d /tmp/vornelt-launcher.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$tmp/pristine" >/dev/null
record=$tmp/record
fresh_tree() {  # a copy of the installed tree with the stub in the program's place
  rm -rf "$tmp/prefix"
  cp -a "$tmp/pristine" "$tmp/prefix"
  cat >"$tmp/prefix/libexec/vornelt/vornelt" <<STUB
#!/bin/sh
pwd >"$record"
for a in "\$@"; do printf '[%s]\n' "\$a" >>"$record"; done
STUB
  rm -f "$record"
}

# Arguments with spaces, an empty one, a pattern and toolkit options reach the program as they are.
args=(-geometry 100x100+5+5 "two words" "" '*' -display :0)
expected=$(printf '%s\n' "$tmp/prefix/share/vornelt"; printf '[%s]\n' "${args[@]}")
fresh_tree
for how in direct link; do
  launcher=$tmp/prefix/bin/vornelt
  if [[ $how == link ]]; then
    mkdir -p "$tmp/elsewhere"
    ln -sf "$launcher" "$tmp/elsewhere/vornelt"
    launcher=$tmp/elsewhere/vornelt
  fi
  rm -f "$record"
  (cd / && "$launcher" "${args[@]}") || fail "$how: launcher status $?"
  [[ -f $record ]] || fail "$how: the program did not run"
  [[ $(cat "$record") == "$expected" ]] ||
    fail "$how: the program saw $(cat "$record"), expected $expected"
  echo "-- $how: runs in the data folder with the arguments unchanged"
done

# What is removed | a word the one error line must hold.
while IFS='|' read -r removed word; do
  fresh_tree
  rm -rf "${tmp:?}/prefix/$removed"
  set +e
  (cd / && "$tmp/prefix/bin/vornelt" -display :0) >"$tmp/out" 2>"$tmp/err"
  status=$?
  set -e
  ((status != 0)) || fail "$removed removed: status 0"
  [[ ! -e $record ]] || fail "$removed removed: the program ran anyway"
  [[ ! -s $tmp/out ]] || fail "$removed removed: output on stdout"
  [[ $(wc -l <"$tmp/err") == 1 ]] || fail "$removed removed: stderr is not one line: $(cat "$tmp/err")"
  grep -q "$word" "$tmp/err" || fail "$removed removed: \"$(cat "$tmp/err")\" does not say \"$word\""
  echo "-- $removed removed: status $status, \"$(cat "$tmp/err")\""
done <<'CASES'
share/vornelt|data folder
share/vornelt/font.bmp|glyph sheet
libexec/vornelt/vornelt|program
libexec/vornelt|program
CASES
echo "PASS"
