#!/bin/sh
# Builds the Debian package of a configured build tree, unpacks it, checks its
# control fields and manual pages, runs both programs from it on the sample
# BBS, and lints it when lintian is there.
#   packagecheck.sh BUILD SAMPLE_BBS REFERENCE_DIR VERSION
set -eu
build=$1
sample=$2
reference=$3
version=$4
for tool in dpkg-deb cpack readelf; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed" >&2; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; exit 1; }
deb=$(ls "$work"/out/*.deb)
fail() { echo "package: $*" >&2; exit 1; }

[ "$(dpkg-deb -f "$deb" Package)" = bbs-userlist ] || fail "wrong name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "wrong version"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] || fail "wrong architecture"
dpkg-deb -f "$deb" Depends | grep -q libc6 || fail "no dependency on libc6"
dpkg-deb -f "$deb" Description | grep -q "multi-node BBS" || fail "no description"
for format in fixed-column comma-separated "JSON Lines" CSV "SQL script" --check --scan; do
  dpkg-deb -f "$deb" Description | grep -q -e "$format" || fail "the description omits $format"
done

dpkg-deb -x "$deb" "$work/root"
for page in userlist pickcol; do
  [ -f "$work/root/usr/share/man/man1/$page.1.gz" ] || fail "no manual page $page(1)"
  # The page's footer names the version the package holds.
  zcat "$work/root/usr/share/man/man1/$page.1.gz" | head -1 | grep -q "\"$page $version\"" ||
    fail "the manual page $page(1) does not carry version $version"
done
[ -f "$work/root/usr/share/doc/bbs-userlist/copyright" ] || fail "no copyright file"

# Installed programs carry no symbols and no debug sections, in the package
# and through the install rule alike.
stripped() {
  if readelf -S "$1" | grep -q -E '\.(symtab|debug_)'; then return 1; fi
}
DESTDIR="$work/installed" cmake --install "$build" --prefix /usr/local --strip >/dev/null ||
  fail "cmake --install failed"
for program in userlist pickcol; do
  stripped "$work/root/usr/bin/$program" || fail "$program in the package is not stripped"
  stripped "$work/installed/usr/local/bin/$program" || fail "$program as installed is not stripped"
done

cp -r "$sample" "$work/bbs"
(cd "$work/bbs" && "$work/root/usr/bin/userlist") >"$work/listing.txt"
cmp "$work/listing.txt" "$reference/sample-fixed.txt" || fail "userlist lists the sample otherwise"
"$work/root/usr/bin/pickcol" name <"$work/listing.txt" | head -n 1 | grep -q '^ALICE NAKAMURA' ||
  fail "pickcol cuts otherwise"

if command -v lintian >/dev/null 2>&1; then
  lintian --fail-on error "$deb" || fail "lintian reports an error"
fi
echo "package $(basename "$deb") installs and runs"
