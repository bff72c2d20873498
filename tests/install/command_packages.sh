#!/usr/bin/env bash
# The README's commands call only programs that their own package sets bring. On a fresh
# machine a command has nothing but a minimal Debian (its essential and required
# packages, and apt) and the set that scripts/install-deps.sh installs for it, with what
# those packages depend on; a program that comes only with the test set (or from outside
# any package) fails there, while a developer's machine and CI, which have the test set,
# never see it. So each command runs here, in a copy of the tree, with a PATH that holds
# only the programs of that closure, read from dpkg's database (offline):
#   run      bash scripts/run.sh without a display (the build and the headless demo), and
#            on a display (the program started from the build folder, ended with Escape:
#            run_on_display.sh)
#   package  bash scripts/package.sh: the package's build, lintian, the listing's check
# Every other program of the machine's PATH is there as a stand-in that says which
# program was called and which set lacks it, and exits with 127 as a missing one would.
# Two planted faults show that the check can fail: xset's package dropped from the run
# set (the virtual display's runner calls it), and a program of the test set added to
# the demo's path.
# Usage: command_packages.sh SOURCE_DIR (VORNELT_KEEP_TMP=1 keeps its scratch folder,
# with each try's log and each set's package and program lists)
set -euo pipefail
source_dir=$(realpath "$1")
tmp=$(mktemp -d /tmp/vornelt-commands.XXXXXX)
trap '[[ -n ${VORNELT_KEEP_TMP:-} ]] || rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
failures=0

# dpkg's view of the machine, once: name, status, essential, priority, provides,
# pre-depends, depends.
dpkg-query -W -f='${Package}\t${db:Status-Abbrev}\t${Essential}\t${Priority}\t${Provides}\t${Pre-Depends}\t${Depends}\n' \
  >"$tmp/dpkg.tsv"

# The packages a fresh root holds after `install-deps.sh SET`, one a line, into
# $tmp/SET.packages: the minimal root (essential and required packages, apt), the set's
# packages (less those named in DROP, a planted fault) and everything they depend on.
# A dependency with alternatives takes the first one installed here, or an installed
# package that provides it.
closure() {
  local set=$1 drop=${2:-}
  bash "$source_dir/scripts/install-deps.sh" --list "$set" | grep -vxF -e "${drop:-/}" >"$tmp/$set.roots"
  awk -F'\t' -v out="$tmp/$set.packages" '
    function bare(x) {
      gsub(/\([^)]*\)|\[[^]]*\]|<[^>]*>/, "", x); sub(/:[a-z0-9]+/, "", x); gsub(/[ \t]/, "", x)
      return x
    }
    function add(p) { if (!(p in chosen)) { chosen[p] = 1; queue[++last] = p } }
    function pick(group,   n, alts, i, a, m, ps, j) {
      n = split(group, alts, "|")
      for (i = 1; i <= n; i++) { a = bare(alts[i]); if (a in installed) return a }
      for (i = 1; i <= n; i++) {
        a = bare(alts[i]); if (!(a in providers)) continue
        m = split(providers[a], ps, " ")
        for (j = 1; j <= m; j++) if (ps[j] in chosen) return ps[j]
        return ps[1]
      }
      return ""
    }
    FNR == NR {
      if ($2 !~ /^ii/) next
      installed[$1] = 1; depends[$1] = $6 "," $7
      if ($3 == "yes" || $4 == "required" || $1 == "apt") add($1)
      n = split($5, pv, ",")
      for (i = 1; i <= n; i++) { v = bare(pv[i]); if (v != "") providers[v] = providers[v] " " $1 }
      next
    }
    NF {
      if (!($1 in installed)) { missing = missing " " $1; next }
      add($1)
    }
    END {
      if (missing != "") { print "not installed here:" missing > "/dev/stderr"; exit 1 }
      for (q = 1; q <= last; q++) {
        n = split(depends[queue[q]], groups, ",")
        for (i = 1; i <= n; i++) { if (bare(groups[i]) == "") continue; p = pick(groups[i]); if (p != "") add(p) }
      }
      for (p in chosen) print p > out
    }' "$tmp/dpkg.tsv" "$tmp/$set.roots" ||
    fail "the $set set's packages must be installed for this check (bash scripts/install-deps.sh test)"
}

# Every alternatives link of the machine with its choices: LINK CHOICE PRIORITY a line,
# for masters and their slaves alike.
update-alternatives --get-selections | while read -r name _; do
  update-alternatives --query "$name"
  echo "End."
done | awk '
  /^Link: / { link = $2; next }
  /^Alternative: / { alt = $2; next }
  /^Priority: / { prio = $2; print link, alt, prio; next }
  /^Slaves:/ { in_slaves = 1; next }
  /^ / && in_slaves { if (alt == "") slave_link[$1] = $2; else print slave_link[$1], $2, prio; next }
  /^End\.$/ { link = alt = ""; in_slaves = 0; delete slave_link; next }
  { in_slaves = 0 }' >"$tmp/alternatives"

# The folders of a fresh root's PATH where packages put programs; /usr/local, which no
# package fills (on this machine it may hold programs from outside any package), last.
path_dirs=(/usr/sbin /usr/bin /sbin /bin /usr/local/sbin /usr/local/bin)

# A folder for PATH with the programs of $tmp/SET.packages: each program of the
# machine's PATH is a link to itself when one of those packages ships it, an
# alternatives link goes to the best choice those packages ship, and anything else
# (another package's, or from outside any package) is a link to the stand-in, which
# records the call in $tmp/SET.missing.
bin_dir() {
  local set=$1 d f name target
  local dir=$tmp/$set.bin
  mkdir -p "$dir"
  xargs -d '\n' dpkg-query -L <"$tmp/$set.packages" 2>/dev/null |
    grep -E '^(/usr)?/(s?bin|games)/[^/]+$' | xargs -d '\n' realpath -eq | sort -u >"$tmp/$set.shipped" || true
  awk 'FNR == NR { shipped[$1] = 1; next }
       ($2 in shipped) && (!($1 in best) || $3 > prio[$1]) { best[$1] = $2; prio[$1] = $3 }
       END { for (l in best) print l, best[l] }' "$tmp/$set.shipped" "$tmp/alternatives" >"$tmp/$set.chosen"
  cat >"$tmp/$set.stand-in" <<EOF
#!/bin/bash
name=\${0##*/}
echo "\$name" >>"$tmp/$set.missing"
echo "command-packages: \$name is called, and the $set set does not bring it" >&2
exit 127
EOF
  chmod +x "$tmp/$set.stand-in"
  declare -A shipped=() chosen=()
  while read -r f; do shipped[$f]=1; done <"$tmp/$set.shipped"
  while read -r f target; do chosen[$f]=$target; done <"$tmp/$set.chosen"
  for d in "${path_dirs[@]}"; do
    for f in "$d"/*; do
      name=${f##*/}
      [[ -x $f && ! -d $f && ! -e $dir/$name && ! -L $dir/$name ]] || continue
      if [[ -n ${chosen[$f]:-} ]]; then
        ln -s "${chosen[$f]}" "$dir/$name"
      elif [[ -n ${shipped[$(realpath -eq "$f")]:-} ]]; then
        ln -s "$f" "$dir/$name"
      else
        ln -s "$tmp/$set.stand-in" "$dir/$name"
      fi
    done
  done
}

# The package that ships PROGRAM on this machine, for the report.
package_of() {
  local f
  local PATH
  PATH=$(IFS=:; echo "${path_dirs[*]}")
  f=$(command -v "$1") || { echo "no package"; return; }
  dpkg-query -S "$(realpath "$f")" 2>/dev/null | head -n 1 | cut -d: -f1 || echo "no package"
}

# try SET WHAT EXPECT COMMAND...: runs COMMAND in the tree copy with the SET closure's
# PATH and no display. EXPECT is "pass" (it must succeed and call nothing the set lacks)
# or a program it must be caught calling (a planted fault).
try() {
  local set=$1 what=$2 expect=$3 log status=0 names name
  shift 3
  log=$tmp/log.$((++tries))
  rm -f "$tmp/$set.missing"
  (cd "$tmp/tree" && env -u DISPLAY PATH="$tmp/$set.bin" "$@") >"$log" 2>&1 </dev/null || status=$?
  names=""
  [[ ! -f $tmp/$set.missing ]] || names=$(sort -u "$tmp/$set.missing" | tr '\n' ' ')
  for name in $names; do
    echo "command-packages: $what calls $name ($(package_of "$name")), which the $set set does not bring"
  done
  if [[ $expect == pass ]]; then
    if [[ -z $names && $status -eq 0 ]]; then
      echo "ok: $what, with the $set set's programs alone"
      return 0
    fi
    [[ -n $names ]] || echo "command-packages: $what failed with status $status"
    echo "--- the output of $what:"; tail -n 60 "$log"; echo "---"
    failures=$((failures + 1))
  elif [[ " $names" == *" $expect "* && $status -ne 0 ]]; then
    echo "ok: planted fault caught: $what calls $expect, which the $set set lacks"
  else
    echo "command-packages: planted fault NOT caught: $what (status $status, missing: ${names:-none})"
    tail -n 30 "$log"
    failures=$((failures + 1))
  fi
}
tries=0

mkdir "$tmp/tree"
tar -C "$source_dir" --exclude='./build*' --exclude=./out --exclude=./.git -cf - . | tar -C "$tmp/tree" -xf -

for set in run package; do
  closure "$set"
  bin_dir "$set"
  echo "-- the $set set: $(wc -l <"$tmp/$set.packages") packages with the minimal root, $(wc -l <"$tmp/$set.shipped") programs"
done
try run "bash scripts/run.sh (no display)" pass bash scripts/run.sh
[[ -x $tmp/tree/build/vornelt ]] || fail "run.sh left no build/vornelt"
try run "bash scripts/run.sh (on a display)" pass \
  bash scripts/with-xvfb.sh bash "$source_dir/tests/install/run_on_display.sh"
try package "bash scripts/package.sh" pass bash scripts/package.sh

# The planted faults, on the program run.sh built.
mv "$tmp/run.bin" "$tmp/run.full.bin"
closure run x11-xserver-utils
bin_dir run
try run "the virtual display's runner, its set without x11-xserver-utils" xset \
  bash scripts/with-xvfb.sh true
rm -rf "$tmp/run.bin"
mv "$tmp/run.full.bin" "$tmp/run.bin"
# shellcheck disable=SC2016  # the demo's own line, matched as it stands
sed -i 's|^vt_start "\$program"$|shellcheck --version >/dev/null\n&|' "$tmp/tree/scripts/demo.sh"
grep -q "^shellcheck --version" "$tmp/tree/scripts/demo.sh" || fail "could not plant a call into the demo"
try run "the demo with a test-set program added" shellcheck \
  bash scripts/with-xvfb.sh bash scripts/demo.sh build/vornelt out/planted

((failures == 0)) || fail "$failures of $tries tries failed"
echo "command-packages: $tries of $tries tries as expected"
