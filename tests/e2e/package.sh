#!/usr/bin/env bash
# The Debian package of the build: CPack makes it with the programs, the manual pages and the
# documents, its dependencies found by dpkg-shlibdeps; as root, it is installed with dpkg -i,
# the installed programs say their version, and it is purged again. The machine is left as it
# was whatever fails: an installation that was there before is never touched, the package is
# purged on every way out, and a lock keeps two runs of the suite apart.
set -euo pipefail
: "${ZUXL:?ZUXL names the zuxl binary}"

build=$(cd "$(dirname "$ZUXL")" && pwd)
work=$(mktemp -d)
installed_here=0
cleanup() {
    if [ "$installed_here" = 1 ]; then
        dpkg --purge zux-launcher >"$work/purge.log" 2>&1 ||
            echo "package: could not purge zux-launcher: $(cat "$work/purge.log")" >&2
    fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
skip() {
    echo "package: $* (skipped)"
    exit 0
}

for tool in cpack dpkg-deb dpkg-shlibdeps file; do
    command -v "$tool" >/dev/null || skip "no $tool here to build the package"
done
cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
    fail "cpack failed: $(cat "$work/cpack.log")"
debs=("$work"/out/zux-launcher_*.deb)
[ -f "${debs[0]}" ] || fail "no .deb was made: $(ls "$work/out")"
deb=${debs[0]}

contents=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $NF }' | sort)
expected=$(printf '%s\n' ./usr/bin/zuxalias ./usr/bin/zuxinv ./usr/bin/zuxl \
    ./usr/share/doc/zux-launcher/LICENSE ./usr/share/doc/zux-launcher/README.md \
    ./usr/share/man/man1/zuxalias.1 ./usr/share/man/man1/zuxinv.1 ./usr/share/man/man1/zuxl.1)
[ "$contents" = "$expected" ] || fail "the package holds:
$contents
instead of:
$expected"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libncursesw6; do
    [[ ", $depends" == *", $lib "* || ", $depends," == *", $lib,"* ]] ||
        fail "the package does not depend on $lib: $depends"
done
[ "$(dpkg-deb -f "$deb" Version)" = "$("$ZUXL" --version | awk '{ print $NF }')" ] ||
    fail "the package's version is not the program's"

[ "$(id -u)" = 0 ] || skip "built and checked; installing it needs root"
command -v dpkg >/dev/null || skip "built and checked; no dpkg to install it"
exec 9>/tmp/zux-launcher-package-test.lock
command -v flock >/dev/null && { flock -w 300 9 || fail "another run holds the package lock"; }
if dpkg-query -W -f='${Status}' zux-launcher >/dev/null 2>&1; then
    skip "built and checked; zux-launcher is already known to dpkg here, left alone"
fi
for f in /usr/bin/zuxl /usr/bin/zuxinv /usr/bin/zuxalias; do
    [ ! -e "$f" ] || skip "built and checked; $f exists and would be replaced"
done

installed_here=1
dpkg -i "$deb" >"$work/install.log" 2>&1 || fail "dpkg -i failed: $(cat "$work/install.log")"
version=$(/usr/bin/zuxl --version) || fail "the installed zuxl --version failed"
[ "$version" = "$("$ZUXL" --version)" ] || fail "the installed zuxl says: $version"
for prog in zuxinv zuxalias; do
    /usr/bin/$prog --version | grep -q "^$prog (ZUX Launcher) " || fail "the installed $prog failed"
done
[ -f /usr/share/doc/zux-launcher/LICENSE ] || fail "no LICENSE in the documentation folder"
dpkg --purge zux-launcher >"$work/purge.log" 2>&1 || fail "dpkg --purge failed: $(cat "$work/purge.log")"
installed_here=0
[ ! -e /usr/bin/zuxl ] || fail "/usr/bin/zuxl is still there after the purge"
echo "package: ok (built, installed, run and purged)"
