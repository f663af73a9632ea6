#!/usr/bin/env bash
# The Debian package of the build, as CPack makes it, read with dpkg-deb alone: its files, its
# control fields, its compressed pages and documents, its copyright and changelog, and the
# programs of an extracted copy; then lintian, when the machine has it, on which any error or
# warning fails. Installing it on this machine is opt-in (ZUX_PACKAGE_INSTALL=1, as root): it
# is then installed with dpkg -i, run and purged, and an installation that was there before is
# never touched. Whatever fails, nothing of the test is left behind.
set -euo pipefail
: "${ZUXL:?ZUXL names the zuxl binary}" "${SOURCE_DIR:?SOURCE_DIR names the source tree}"

build=$(cd "$(dirname "$ZUXL")" && pwd)
work=$(mktemp -d)
mkdir "$work/tmp"
export TMPDIR="$work/tmp" # cpack's and lintian's scratch files go with the rest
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
    exit 77
}

case "${ZUX_PACKAGE_INSTALL:-0}" in
0 | 1) ;;
*) fail "ZUX_PACKAGE_INSTALL is 1 (install the package here) or 0, not '$ZUX_PACKAGE_INSTALL'" ;;
esac
for tool in cpack dpkg-deb dpkg-shlibdeps dpkg-parsechangelog file; do
    command -v "$tool" >/dev/null || skip "no $tool here to build and read the package"
done
cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
    fail "cpack failed: $(cat "$work/cpack.log")"
debs=("$work"/out/zux-launcher_*.deb)
[ -f "${debs[0]}" ] || fail "no .deb was made: $(ls "$work/out")"
deb=${debs[0]}
version=$("$ZUXL" --version | awk '{ print $NF }')

doc=usr/share/doc/zux-launcher
contents=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $NF }' | sort)
expected=$(printf './%s\n' usr/bin/zuxalias usr/bin/zuxcodes usr/bin/zuxinv usr/bin/zuxl \
    $doc/README.md.gz $doc/changelog.gz $doc/copyright \
    usr/share/man/man1/zuxalias.1.gz usr/share/man/man1/zuxcodes.1.gz \
    usr/share/man/man1/zuxinv.1.gz usr/share/man/man1/zuxl.1.gz)
[ "$contents" = "$expected" ] || fail "the package holds:
$contents
instead of:
$expected"

# The control fields: field, then the value it must have.
while IFS='|' read -r field want; do
    have=$(dpkg-deb -f "$deb" "$field")
    [ "$have" = "$want" ] || fail "the package's $field is '$have', not '$want'"
done <<EOF
Package|zux-launcher
Version|$version
Section|utils
Suggests|mgba-sdl | mgba-qt, dosbox
EOF
maintainer=$(dpkg-deb -f "$deb" Maintainer)
named_address='^ZUX Launcher contributors <[^@<> ]+@[^@<> ]+\.[a-z]+>$'
[[ "$maintainer" =~ $named_address ]] ||
    fail "the package's Maintainer is not a name and an address: $maintainer"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libncursesw6; do
    [[ ", $depends" == *", $lib "* || ", $depends," == *", $lib,"* ]] ||
        fail "the package does not depend on $lib: $depends"
done

root="$work/root"
dpkg-deb -x "$deb" "$root"
# Compressed as gzip -9n does (maximum compression, no file name, no time: the same bytes from
# every build), and holding the file it comes from; the changelog comes from the build.
while read -r packed source; do
    header=$(od -An -tx1 -N10 "$root/$packed" | tr -d ' \n')
    [ "$header" = 1f8b0800000000000203 ] ||
        fail "$packed is not compressed as by gzip -9n: its header is $header"
    if [ "$source" != - ]; then
        zcat "$root/$packed" | cmp -s - "$SOURCE_DIR/$source" || fail "$packed does not hold $source"
    fi
done <<EOF
usr/share/man/man1/zuxl.1.gz man/zuxl.1
usr/share/man/man1/zuxinv.1.gz man/zuxinv.1
usr/share/man/man1/zuxalias.1.gz man/zuxalias.1
usr/share/man/man1/zuxcodes.1.gz man/zuxcodes.1
$doc/README.md.gz README.md
$doc/changelog.gz -
EOF

# The changelog's newest entry is this version, by the package's maintainer.
zcat "$root/$doc/changelog.gz" >"$work/changelog"
for field in Version Maintainer; do
    have=$(dpkg-parsechangelog -l "$work/changelog" -S "$field" 2>"$work/parse.err") ||
        fail "dpkg-parsechangelog cannot read the changelog: $(cat "$work/parse.err")"
    want=$(dpkg-deb -f "$deb" "$field")
    [ "$have" = "$want" ] || fail "the changelog's $field is '$have', not the package's '$want'"
done

# The changelog's entry and the description name every program of the package; the screen that
# the description, the page and --help give is the one zuxl needs: 80 x 24 (row 25 is never
# drawn).
description=$(dpkg-deb -f "$deb" Description)
for prog in zuxl zuxinv zuxalias zuxcodes; do
    grep -qw "$prog" "$work/changelog" || fail "the changelog does not name $prog"
    grep -qw "$prog" <<<"$description" || fail "the package's description does not name $prog"
done
for where in description page help; do
    case $where in
    description) said=$description ;;
    page) said=$(zcat "$root/usr/share/man/man1/zuxl.1.gz" | sed 's/\\(mu/x/g') ;;
    help) said=$("$root/usr/bin/zuxl" --help) ;;
    esac
    sizes=$(grep -o '80 x [0-9]*' <<<"$said" | sort -u)
    [ "$sizes" = "80 x 24" ] || fail "the $where gives the screen as '$sizes', not 80 x 24"
done

# The copyright file, machine-readable, with the LICENSE's notice and text.
copyright="$root/$doc/copyright"
[ "$(head -n 1 "$copyright")" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
    fail "the copyright file is not in the machine-readable format: $(head -n 1 "$copyright")"
holder=$(sed -n 's/^Copyright (c) //p' "$SOURCE_DIR/LICENSE")
grep -qxF "Copyright: $holder" "$copyright" || fail "the copyright file does not name '$holder'"
# A field goes on in lines that begin with a blank; a blank line, even of spaces, ends it.
text=$(awk '/^License: Expat$/ { inside = 1; next } inside && /^ ./ { print; next } inside { exit }' "$copyright" |
    sed 's/^ //; s/^\.$//')
[ "$text" = "$(sed '1,/^Copyright (c) /d' "$SOURCE_DIR/LICENSE" | sed '/./,$!d')" ] ||
    fail "the copyright file's Expat licence is not the LICENSE's text:
$text"

for prog in zuxl zuxinv zuxalias zuxcodes; do
    said=$("$root/usr/bin/$prog" --version 2>&1) || fail "the packaged $prog --version failed: $said"
    [ "$said" = "$prog (ZUX Launcher) $version" ] || fail "the packaged $prog --version says: $said"
done

checked="dpkg-deb"
if command -v lintian >/dev/null; then
    # Running as root draws a notice on standard error, not a tag; the tags are the lines with a
    # level letter, and only errors and warnings fail.
    if ! lintian --fail-on error,warning --pedantic --display-info "$deb" >"$work/lintian.log" 2>&1; then
        fail "lintian finds fault with the package:
$(cat "$work/lintian.log")"
    fi
    grep -E '^[EWIPX]: ' "$work/lintian.log" || true
    checked+=" and lintian"
fi

if [ "${ZUX_PACKAGE_INSTALL:-0}" = 0 ]; then
    echo "package: ok (built and checked with $checked; ZUX_PACKAGE_INSTALL=1 installs it here too)"
    exit 0
fi
[ "$(id -u)" = 0 ] || fail "ZUX_PACKAGE_INSTALL=1 installs the package on this machine, which needs root"
command -v dpkg >/dev/null || fail "ZUX_PACKAGE_INSTALL=1, but there is no dpkg to install the package"
# Two suites that install at once would purge each other's package: a lock on dpkg's own folder
# keeps them apart and leaves no file behind.
exec 9</var/lib/dpkg
command -v flock >/dev/null && { flock -w 300 9 || fail "another run holds the package lock"; }
if dpkg-query -W -f='${Status}' zux-launcher >/dev/null 2>&1; then
    skip "built and checked; zux-launcher is already known to dpkg here, left alone"
fi
for f in /usr/bin/zuxl /usr/bin/zuxinv /usr/bin/zuxalias /usr/bin/zuxcodes; do
    [ ! -e "$f" ] || skip "built and checked; $f exists and would be replaced"
done

installed_here=1
dpkg -i "$deb" >"$work/install.log" 2>&1 || fail "dpkg -i failed: $(cat "$work/install.log")"
said=$(/usr/bin/zuxl --version) || fail "the installed zuxl --version failed"
[ "$said" = "$("$ZUXL" --version)" ] || fail "the installed zuxl says: $said"
for prog in zuxinv zuxalias zuxcodes; do
    /usr/bin/$prog --version | grep -q "^$prog (ZUX Launcher) " || fail "the installed $prog failed"
done
[ -f /$doc/copyright ] || fail "no copyright file in the documentation folder"
dpkg --purge zux-launcher >"$work/purge.log" 2>&1 || fail "dpkg --purge failed: $(cat "$work/purge.log")"
installed_here=0
[ ! -e /usr/bin/zuxl ] || fail "/usr/bin/zuxl is still there after the purge"
echo "package: ok (built, checked with $checked, installed, run and purged)"
