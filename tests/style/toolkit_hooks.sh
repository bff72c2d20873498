#!/usr/bin/env bash
# The toolkit's two hooks into Xlib (app/toolkit_hooks.cpp) work only while the program
# exports them: the dynamic linker binds the toolkit's XSetWMProperties and XMapWindow to
# the program's own definitions only when they stand in its dynamic symbol table. The
# check reads that table (nm -D) and passes on the program; it fails, naming the hook, on
# an executable linked from the same library without the hooks (a unit test's), and on a
# file nm cannot read.
# Usage: toolkit_hooks.sh PROGRAM EXECUTABLE_WITHOUT_HOOKS
set -euo pipefail
source "$(dirname "$0")/planted.sh"
program=${1:?usage: toolkit_hooks.sh PROGRAM EXECUTABLE_WITHOUT_HOOKS}
without=${2:?usage: toolkit_hooks.sh PROGRAM EXECUTABLE_WITHOUT_HOOKS}

# exports_hooks FILE: both hooks are code defined in FILE's dynamic symbol table.
exports_hooks() {
  local symbols hook status=0
  symbols=$(nm -D --defined-only "$1") || { echo "toolkit_hooks: nm could not read $1" >&2; return 1; }
  for hook in XSetWMProperties XMapWindow; do
    if ! grep -Eq "^[0-9a-f]+ T $hook\$" <<<"$symbols"; then
      echo "toolkit_hooks: $1 does not export $hook" >&2
      status=1
    fi
  done
  return "$status"
}

planted_folder vornelt-hooks
planted_passes "the program" exports_hooks "$program" || exit 1
planted_fails "an executable without the hooks" "does not export XMapWindow" exports_hooks "$without"
printf 'not an executable\n' >"$PLANTED_TMP/text"
planted_fails "a file nm cannot read" "nm could not read" exports_hooks "$PLANTED_TMP/text"
planted_verdict
