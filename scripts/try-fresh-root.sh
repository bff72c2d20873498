#!/usr/bin/env bash
# Tries the README's commands on a fresh minimal Debian root, as on a new machine.
# Usage (as root): try-fresh-root.sh [OPTIONS] RELEASE [WHAT...]
#   RELEASE  a Debian release: bookworm, trixie, ... or 12, 13
#   WHAT     run, test, package (default: all three, in that order)
#     run      bash scripts/run.sh: without a display, its headless demo
#     test     bash scripts/test.sh
#     package  bash scripts/package.sh, then apt-get install of the .deb, then the
#              installed vornelt started from / on a virtual display and its first
#              message judged (tests/install/run_installed.sh, with the text probe
#              tests/e2e/text_probe.cpp built from the tree against the package build's
#              core library: the package set has all it needs, nothing more is installed),
#              then apt-get remove vornelt, which must leave none of its files behind
# Options:
#   --rev REV        the tree to try: git archive of REV of this checkout (default HEAD;
#                    uncommitted changes are not in it)
#   --overlay P=F    put the local file F at path P of the tried tree (repeatable), to try
#                    a changed file without committing it
#   --mirror URL     the Debian archive to bootstrap and install from (default: the one
#                    this machine's apt uses for its own release, read from
#                    /etc/apt/sources.list and /etc/apt/sources.list.d/ at run time;
#                    also VORNELT_MIRROR)
#   --security URL   the security archive (default: the machine's, if it has one; also
#                    VORNELT_SECURITY_MIRROR)
#   --root DIR       where to make the root (default /srv/fresh-root/RELEASE-DATE); it
#                    must not exist or be empty
#   --out DIR        the output folder (default out/fresh-root/RELEASE-DATE)
#   --keep           keep the root afterwards (it is removed by default)
# Environment:
#   VORNELT_TRY_QUICK=1  quick mode, for trying this script itself: the test step installs
#                    the test set, builds only the unit tests and runs `ctest -R unit`
#                    instead of the whole test command.
#
# Every command runs as root in the root (chroot) with CI=true, no DISPLAY and stdin
# from /dev/null. Each step prints one line (result and wall time), then a summary
# table. The output folder holds each step's full log, what each command downloaded
# (in summary.txt: the packages and MB each README command needs on the fresh root, from
# `apt-get --print-uris` before anything is installed, and what each step really
# fetched), run.sh's screenshots and, for a failed step, the screenshots, kept test logs
# and ctest logs it left. Exits non-zero if any step failed.
#
# The mounts (proc, sys read-only, a tmpfs /dev holding only the usual character devices
# and a new devpts instance, a tmpfs /dev/shm) live in a mount namespace of this script's
# own, so they vanish with it even when it is killed; the host's /dev is never bound into
# the root. On every exit the root's processes are ended and its mounts undone, and the
# root is removed only when nothing is mounted below it (rm --one-file-system besides).

# shellcheck disable=SC2317  # the steps' functions are called through step and the EXIT trap, which shellcheck does not follow
set -euo pipefail
# The whole script is one block, read before any of it runs: a checkout or merge that
# changes this file during an hour-long run does not change what the run does.
{

usage() { awk 'NR > 1 && !/^#/ { exit } NR > 1 { sub(/^# ?/, ""); print }' "${BASH_SOURCE[0]}"; exit "${1:-2}"; }
die() { echo "try-fresh-root: $*" >&2; exit 2; }

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

if [[ ${VORNELT_TRY_NAMESPACE:-} != 1 ]]; then
  [[ $(id -u) -eq 0 ]] || die "run as root (debootstrap, chroot and mounts need it)"
  VORNELT_TRY_NAMESPACE=1 exec unshare --mount --propagation private -- \
    bash "${BASH_SOURCE[0]}" "$@"
fi

rev=HEAD keep=0 mirror=${VORNELT_MIRROR:-} security=${VORNELT_SECURITY_MIRROR:-}
root="" out="" overlays=()
while (($#)); do
  case $1 in
    --rev) rev=${2:?--rev needs a revision}; shift 2 ;;
    --overlay) overlays+=("${2:?--overlay needs PATH=FILE}"); shift 2 ;;
    --mirror) mirror=${2:?--mirror needs a URL}; shift 2 ;;
    --security) security=${2:?--security needs a URL}; shift 2 ;;
    --root) root=${2:?--root needs a folder}; shift 2 ;;
    --out) out=${2:?--out needs a folder}; shift 2 ;;
    --keep) keep=1; shift ;;
    -h | --help) usage 0 ;;
    -*) die "unknown option $1" ;;
    *) break ;;
  esac
done
(($# >= 1)) || usage
case $1 in
  12) release=bookworm ;;
  13) release=trixie ;;
  *) [[ $1 =~ ^[a-z]+$ ]] || die "release \"$1\": a name like bookworm, or 12 or 13"; release=$1 ;;
esac
shift
want_run=0 want_test=0 want_package=0
(($#)) || set -- run test package
for w in "$@"; do
  case $w in
    run) want_run=1 ;;
    test) want_test=1 ;;
    package) want_package=1 ;;
    all) want_run=1 want_test=1 want_package=1 ;;
    *) die "unknown step \"$w\" (run, test, package)" ;;
  esac
done

# The URI of the first enabled "deb" source of the machine for SUITE (one-line format in
# sources.list and *.list, deb822 in *.sources).
host_source() {
  local suite=$1 f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -f $f ]] || continue
    awk -v s="$suite" '
      $1 == "deb" { i = 2; if ($i ~ /^\[/) { while ($i !~ /\]$/ && i < NF) i++; i++ }
                    if ($(i + 1) == s) { print $i; found = 1; exit } }
      END { exit !found }' "$f" && return 0
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [[ -f $f ]] || continue
    awk -v s="$suite" '
      BEGIN { RS = ""; FS = "\n" }
      { types = uris = suites = ""; enabled = "yes"
        for (j = 1; j <= NF; j++) {
          if ($j ~ /^#/) continue
          k = tolower($j); sub(/:.*/, "", k); v = $j; sub(/^[^:]*:[ \t]*/, "", v)
          if (k == "types") types = v; else if (k == "uris") uris = v
          else if (k == "suites") suites = v; else if (k == "enabled") enabled = tolower(v)
        }
        if (enabled == "no" || (" " types " ") !~ / deb /) next
        n = split(suites, ss, /[ \t]+/)
        for (j = 1; j <= n; j++) if (ss[j] == s) { split(uris, us, /[ \t]+/); print us[1]; found = 1; exit }
      }
      END { exit !found }' "$f" && return 0
  done
  return 1
}
host_release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
if [[ -z $mirror ]]; then
  mirror=$(host_source "$host_release") ||
    die "no Debian archive for \"$host_release\" in this machine's apt sources: give --mirror"
fi
if [[ -z $security ]]; then
  security=$(host_source "$host_release-security") || security=""
fi

# The commit is fixed now: a commit made meanwhile in this checkout is not what was tried.
commit=$(git -C "$here" rev-parse --verify "$rev^{commit}") || die "no commit \"$rev\" in $here"
stamp=$(date -u +%Y%m%d-%H%M%S)
out=${out:-$here/out/fresh-root/$release-$stamp}
root=${root:-/srv/fresh-root/$release-$stamp}
[[ $root != *[[:space:]]* ]] || die "the root's path must not hold spaces: $root"
if [[ -e $root ]]; then
  [[ -d $root && -z $(ls -A "$root") ]] || die "$root exists and is not an empty folder"
fi
mkdir -p "$root" "$out"
root=$(realpath "$root") out=$(realpath "$out")
[[ $root =~ ^/[^/]+/.+ ]] || die "refusing $root as a root: too close to /"
[[ $out != "$root" && $out != "$root"/* ]] || die "the output folder must be outside the root"
tree=/root/vornelt
# Each step runs as a job of its own process group (job control), so that the group, with
# everything it started on the host (debootstrap) or in the root, can be ended at exit.
set -m
step_pid=""

# Mount points at or below the root, deepest first (mountinfo's fifth field).
mounts_below_root() {
  awk -v r="$root" '$5 == r || index($5, r "/") == 1 { print length($5), $5 }' /proc/self/mountinfo |
    sort -rn | cut -d' ' -f2-
}
# Ends the processes running in the root (a demo's virtual display, a hung test):
# TERM, then KILL for any still there after 10 s.
stop_root_processes() {
  local sig p r pids deadline
  for sig in TERM KILL; do
    pids=()
    for p in /proc/[0-9]*; do
      r=$(readlink "$p/root" 2>/dev/null) || continue
      [[ $r == "$root" || $r == "$root"/* ]] && pids+=("${p#/proc/}")
    done
    ((${#pids[@]})) || return 0
    echo "try-fresh-root: ending processes left in the root ($sig): ${pids[*]}" >&2
    kill "-$sig" "${pids[@]}" 2>/dev/null || true
    deadline=$((SECONDS + 10))
    while ((SECONDS < deadline)); do
      for p in "${pids[@]}"; do [[ -d /proc/$p ]] && { sleep 0.2; continue 2; }; done
      break
    done
  done
}
unmount_root() {
  local m
  while read -r m; do
    [[ -n $m ]] || continue
    umount "$m" 2>/dev/null || umount -l "$m" || echo "try-fresh-root: cannot unmount $m" >&2
  done < <(mounts_below_root)
}
# Ends the running step's process group: TERM, then KILL after 10 s.
stop_step() {
  [[ -n $step_pid ]] || return 0
  local sig deadline
  for sig in TERM KILL; do
    pgrep -g "$step_pid" >/dev/null || break
    echo "try-fresh-root: ending the running step ($sig)" >&2
    kill "-$sig" -- "-$step_pid" 2>/dev/null
    deadline=$((SECONDS + 10))
    while ((SECONDS < deadline)) && pgrep -g "$step_pid" >/dev/null; do sleep 0.2; done
  done
  wait "$step_pid" 2>/dev/null
  step_pid=""
}
cleanup() {
  local status=$?
  set +e
  trap - INT TERM
  stop_step
  stop_root_processes
  unmount_root
  local left
  left=$(mounts_below_root)
  if [[ -n $left ]]; then
    echo "try-fresh-root: still mounted below the root, so it is kept: $left" >&2
  elif ((keep)); then
    echo "try-fresh-root: root kept at $root (nothing mounted in it)"
  else
    rm -rf --one-file-system -- "$root"
  fi
  exit "$status"
}
trap cleanup EXIT
trap 'echo "try-fresh-root: interrupted" >&2; exit 130' INT
trap 'echo "try-fresh-root: stopped" >&2; exit 143' TERM

mount_root() {
  mount -t proc proc "$root/proc"
  mount -t sysfs -o ro,nosuid,nodev,noexec sysfs "$root/sys"
  mount -t tmpfs -o mode=755,nosuid,size=64m vornelt-dev "$root/dev"
  local device
  for device in null:1:3 zero:1:5 full:1:7 random:1:8 urandom:1:9 tty:5:0; do
    IFS=: read -r name major minor <<<"$device"
    mknod -m 666 "$root/dev/$name" c "$major" "$minor"
  done
  mkdir "$root/dev/pts" "$root/dev/shm"
  mount -t devpts -o newinstance,ptmxmode=0666,mode=620,gid=5 devpts "$root/dev/pts"
  ln -s pts/ptmx "$root/dev/ptmx"
  ln -s /proc/self/fd "$root/dev/fd"
  ln -s /proc/self/fd/0 "$root/dev/stdin"
  ln -s /proc/self/fd/1 "$root/dev/stdout"
  ln -s /proc/self/fd/2 "$root/dev/stderr"
  mount -t tmpfs -o mode=1777,nosuid,nodev shm "$root/dev/shm"
}

# A command as root in the root, with a clean environment: no DISPLAY, CI=true.
in_root() {
  chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb CI=true \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
}
in_tree() { in_root bash -c "cd $tree && $1"; }

# The packages apt's cache holds: name and size, to tell what a step fetched.
archive_list() {
  find "$root/var/cache/apt/archives" -maxdepth 1 -name '*.deb' -printf '%f %s\n' 2>/dev/null | sort || true
}
mb() { awk -v b="$1" 'BEGIN { printf "%.1f", b / 1e6 }'; }

names=() results=() times=() fetched=()
failed=0 step_ok=0
# step NAME COMMAND...: runs COMMAND (in the background, so that a signal is taken at
# once) with its output in NN-NAME.log; prints and records the result, the wall time and
# the packages fetched into the root meanwhile. Leaves step_ok 1 or 0. Called as a
# plain command, never in a condition, so that COMMAND runs under set -e.
step() {
  local name=$1; shift
  local log
  log=$(printf '%s/%02d-%s.log' "$out" $((${#names[@]} + 1)) "$name")
  local before after start rc elapsed got got_n got_bytes
  before=$(archive_list)
  printf '%-10s ' "$name"
  start=$(date +%s.%N)
  "$@" >"$log" 2>&1 </dev/null &
  step_pid=$!
  rc=0
  wait "$step_pid" || rc=$?
  step_pid=""
  elapsed=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.0f", b - a }')
  after=$(archive_list)
  got=$(comm -13 <(echo "$before") <(echo "$after") | awk 'NF { n++; s += $2 } END { printf "%d %d", n, s }')
  read -r got_n got_bytes <<<"$got"
  local result=PASS
  ((rc == 0)) || { result="FAIL ($rc)"; failed=1; }
  names+=("$name") results+=("$result") times+=("$elapsed")
  if ((got_n)); then fetched+=("$got_n pkgs, $(mb "$got_bytes") MB"); else fetched+=("-"); fi
  printf '%-9s %6s s  %s  log: %s\n' "$result" "$elapsed" "${fetched[-1]}" "$log"
  step_ok=1
  if ((rc != 0)); then
    step_ok=0
    keep_artifacts "$name" "$log" || echo "           (some of what it left could not be copied)"
  fi
}
skip() {
  names+=("$1") results+=("skipped: $2") times+=("-") fetched+=("-")
  printf '%-10s skipped (%s)\n' "$1" "$2"
}

# What a failed step left, copied out of the root: run.sh's screenshots, ctest's own logs
# of each build folder, and the temporary folders and the pictures and logs of the tree
# that the step's log names (a failed end-to-end test prints the folder it keeps its
# screenshots and the program's output in).
keep_artifacts() {
  local name=$1 log=$2 dest=$out/artifacts/$1 p b
  mkdir -p "$dest"
  [[ -d $root$tree/out/screenshots ]] && cp -a "$root$tree/out/screenshots" "$dest/"
  for b in "$root$tree"/build*/; do
    [[ -d $b/Testing/Temporary ]] || continue
    mkdir -p "$dest/ctest-$(basename "$b")"
    cp -a "$b/Testing/Temporary/." "$dest/ctest-$(basename "$b")/"
  done
  grep -oE "(/tmp/[A-Za-z0-9._-]+|$tree/[A-Za-z0-9._/-]+\.(png|log|txt))" "$log" 2>/dev/null | sort -u |
    while read -r p; do
      [[ -e $root$p ]] || continue
      mkdir -p "$dest/files$(dirname "$p")"
      cp -a "$root$p" "$dest/files$p"
    done
  echo "           kept for the failure: $dest"
}

# --- the steps ------------------------------------------------------------------------

bootstrap() { debootstrap --variant=minbase "$release" "$root" "$mirror"; }

prepare() {
  {
    echo "deb $mirror $release main"
    echo "deb $mirror $release-updates main"
    [[ -n $security ]] && echo "deb $security $release-security main"
  } >"$root/etc/apt/sources.list"
  mkdir -p "$root$tree"
  git -C "$here" archive --format=tar "$commit" | tar -x -C "$root$tree"
  local o
  for o in "${overlays[@]}"; do
    [[ $o == *=* && -f ${o#*=} ]] || { echo "overlay $o: not PATH=FILE"; return 1; }
    cp "${o#*=}" "$root$tree/${o%%=*}"
    echo "overlay: ${o%%=*} from ${o#*=}"
  done
  mount_root
  echo "tree: $commit ($rev)"
  echo "release: $release, debootstrapped from $mirror"
  cat "$root/etc/apt/sources.list"
}

# What each README command needs to fetch on the fresh root: install-deps.sh's own
# install, with its apt-get install turned into --print-uris (nothing is installed).
plan_downloads() {
  local set run_bytes=0
  mkdir -p "$root/tmp/plan"
  cat >"$root/tmp/plan/apt-get" <<'EOF'
#!/bin/sh
if [ "$1" = install ]; then shift; exec /usr/bin/apt-get install --print-uris -qq "$@"; fi
exec /usr/bin/apt-get "$@"
EOF
  chmod +x "$root/tmp/plan/apt-get"
  for set in run package test; do
    in_root env PATH=/tmp/plan:/usr/sbin:/usr/bin:/sbin:/bin \
      bash "$tree/scripts/install-deps.sh" "$set" >"$root/tmp/plan/$set.txt" || return 1
    awk -v set="$set" -v q="'" -v run="$run_bytes" 'index($0, q) == 1 { n++; s += $3 }
      END { printf "%-8s %4d packages, %6.1f MB to download on the fresh root", set, n, s / 1e6
            if (set != "run") printf " (%.1f MB more than run)", (s - run) / 1e6
            printf "\n" }' "$root/tmp/plan/$set.txt"
    if [[ $set == run ]]; then
      run_bytes=$(awk -v q="'" 'index($0, q) == 1 { s += $3 } END { printf "%d", s }' "$root/tmp/plan/run.txt")
    fi
  done
  rm -rf "$root/tmp/plan"
}

run_command() { in_tree 'bash scripts/run.sh'; }

test_command() {
  if [[ -z ${VORNELT_TRY_QUICK:-} ]]; then
    in_tree 'bash scripts/test.sh'
    return
  fi
  echo "quick mode: the test set, the unit tests only"
  # shellcheck disable=SC2016  # expanded in the root
  in_tree 'bash scripts/install-deps.sh test &&
    cmake -S . -B build -DVORNELT_TESTS=ON -DVORNELT_BENCH=OFF &&
    targets=$(for f in tests/unit/test_*.cpp; do f=${f##*/}; echo "unit_${f%.cpp}"; done) &&
    cmake --build build -j2 --target $targets &&
    ctest --test-dir build -R "^unit\." --output-on-failure'
}

package_command() { in_tree 'bash scripts/package.sh'; }
install_command() {
  in_tree 'export DEBIAN_FRONTEND=noninteractive; apt-get install -y ./out/vornelt_*.deb && dpkg -s vornelt'
}
# The installed program from /, as tests/install/run_installed.sh starts it; its
# screenshots go to out/installed. The text probe that judges its text is built as
# tests/e2e/CMakeLists.txt builds it, linked with the core library of the package's build
# (build-deb, configured without the tests): libpng, and GL for the core's texture upload.
installed_command() {
  in_tree "g++ -std=c++17 -O2 -I. -Ibuild-deb tests/e2e/text_probe.cpp build-deb/libvornelt_core.a \
      -lpng -lGL -o /tmp/text_probe &&
    cd / && VT_LOGS_DIR=$tree/out/installed VT_KEEP_LOGS=1 \
      bash $tree/scripts/with-xvfb.sh bash $tree/tests/install/run_installed.sh /usr /tmp/text_probe"
}

# The package removed as install.md says (apt-get remove vornelt): no longer installed,
# and none of the files it installed left behind.
remove_command() {
  # shellcheck disable=SC2016  # expanded in the root
  in_tree 'export DEBIAN_FRONTEND=noninteractive
    dpkg-query -L vornelt >/tmp/vornelt-files
    apt-get remove -y vornelt
    if dpkg-query -W -f="\${Status}" vornelt 2>/dev/null | grep -q "install ok installed"; then
      echo "vornelt is still installed"; exit 1
    fi
    left=0 files=0
    while read -r f; do
      [ -d "$f" ] && continue
      files=$((files + 1))
      if [ -e "$f" ] || [ -L "$f" ]; then echo "left behind: $f"; left=1; fi
    done </tmp/vornelt-files
    rm -f /tmp/vornelt-files
    [ "$left" = 0 ] && echo "removed: none of its $files files is left"'
}

echo "try-fresh-root: $release, tree ${commit:0:7} ($rev), root $root"
echo "try-fresh-root: output in $out"
step debootstrap bootstrap
if ((step_ok)); then step prepare prepare; else skip prepare "no root"; fi
if ((step_ok)); then
  step downloads plan_downloads
  if ((want_run)); then
    step run run_command
    if [[ -d $root$tree/out/screenshots ]]; then cp -a "$root$tree/out/screenshots" "$out/run-screenshots"; fi
  fi
  if ((want_test)); then step test test_command; fi
  if ((want_package)); then
    step package package_command
    if ((step_ok)); then
      step install install_command
      if ((step_ok)); then
        step installed installed_command
        if [[ -d $root$tree/out/installed ]]; then cp -a "$root$tree/out/installed" "$out/installed-screenshots"; fi
        step remove remove_command
      else
        skip installed "no package installed"
        skip remove "no package installed"
      fi
    else
      skip install "no package"
      skip installed "no package"
      skip remove "no package"
    fi
  fi
fi

{
  echo "Fresh $release root, tree $commit ($rev), $(date -u '+%Y-%m-%d %H:%M UTC')"
  [[ -n ${VORNELT_TRY_QUICK:-} ]] && echo "(quick mode: the test step ran the unit tests only)"
  echo
  printf '| %-11s | %-22s | %9s | %-20s |\n' step result "wall (s)" fetched
  printf '|%s|%s|%s|%s|\n' -------------  ------------------------ ----------- ----------------------
  for i in "${!names[@]}"; do
    printf '| %-11s | %-22s | %9s | %-20s |\n' "${names[i]}" "${results[i]}" "${times[i]}" "${fetched[i]}"
  done
  echo
  echo "What each README command downloads on the fresh $release root (apt-get --print-uris):"
  grep -h 'to download on the fresh root' "$out"/*-downloads.log 2>/dev/null || echo "(not measured)"
  echo
  echo "What apt said in each step (\"Need to get\", \"newly installed\"):"
  for f in "$out"/*.log; do
    grep -hE '^Need to get|newly installed' "$f" | sed "s|^|$(basename "$f" .log): |" || true
  done
} >"$out/summary.txt"
echo
cat "$out/summary.txt"
echo
echo "try-fresh-root: logs and summary in $out"
exit "$failed"
}
