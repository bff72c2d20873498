#!/usr/bin/env bash
# The Debian package made by CPack from the build folder:
#  - its files are exactly the installed layout under /usr (nothing from the build tree);
#  - its Depends were computed from the program's libraries and name the toolkit, GL,
#    GLU and the desktop's libraries (X, its screen saver and monitors, the session bus);
#  - lintian finds no error in it;
#  - its software-centre listing names the package's version as its newest release;
#  - unpacked anywhere with dpkg-deb -x, it runs (run_installed.sh, current display, its
#    text judged by TEXT_PROBE).
# Usage: deb.sh BUILD_DIR VERSION (the project's) TEXT_PROBE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "$1") probe=$3
tmp=$(mktemp -d /tmp/vornelt-deb.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$tmp/out" >"$tmp/cpack.log" 2>&1) || { cat "$tmp/cpack.log" >&2; fail "cpack failed"; }
debs=("$tmp"/out/vornelt_*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "no vornelt_*.deb from cpack"
deb=${debs[0]}
version=$2
[[ $(basename "$deb") == "vornelt_${version}_$(dpkg --print-architecture).deb" ]] ||
  fail "package named $(basename "$deb"), expected version $version"
echo "-- made $(basename "$deb")"

dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./usr/||' | LC_ALL=C sort >"$tmp/files"
diff -u "$here/expected_files.txt" "$tmp/files" || fail "the package's files differ (- expected, + packaged)"
echo "-- files as expected"

depends=$(dpkg-deb -f "$deb" Depends)
echo "-- Depends: $depends"
# Versioned C library and toolkit entries come from the libraries' symbol files.
for want in 'libc6 (>= ' 'libglut3.12 (>= ' 'libglu1-mesa' 'libopengl0' 'libglx0' \
  'libx11-6' 'libxss1' 'libxrandr2' 'libdbus-1-3'; do
  [[ $depends == *"$want"* ]] || fail "Depends lacks \"$want\""
done
[[ $(dpkg-deb -f "$deb" Section) =~ ^(games|graphics)$ ]] || fail "section $(dpkg-deb -f "$deb" Section)"

lintian --fail-on error "$deb" >"$tmp/lintian.log" 2>&1 || { cat "$tmp/lintian.log" >&2; fail "lintian found errors"; }
echo "-- lintian: no error ($(grep -c '^W:' "$tmp/lintian.log" || true) warnings)"

dpkg-deb -x "$deb" "$tmp/root"
# Releases are listed newest first.
release=$(sed -n 's|^ *<release version="\([^"]*\)".*|\1|p' "$tmp"/root/usr/share/metainfo/*.metainfo.xml | head -n 1)
[[ $release == "$version" ]] || fail "the listing's newest release is \"$release\", the package's version $version"
echo "-- listing: newest release $release"
bash "$here/run_installed.sh" "$tmp/root/usr" "$probe"
