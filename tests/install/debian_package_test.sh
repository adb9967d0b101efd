#!/usr/bin/env bash
# Makes the .deb from the build and checks what a Debian user gets: the program in /usr/games
# (the package's section is games), a manual page that names every option of --help, a changelog
# whose last entry is this version, and, when lintian is installed, not one error or warning
# from it. Without lintian the package is checked all the same and the test then says skipped.
# Usage: debian_package_test.sh BUILD_DIR EXPECTED_VERSION
set -euo pipefail
build_dir=$1
expected_version=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "debian package: $*" >&2; exit 1; }

cpack --config "$build_dir/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
package=$(find "$work" -maxdepth 1 -name "tapwright_${expected_version}_*.deb")
[ -n "$package" ] || fail "cpack made no tapwright_${expected_version}_*.deb"
dpkg-deb -x "$package" "$work/root"

[ -x "$work/root/usr/games/tapwright" ] || fail "the program is not /usr/games/tapwright"
[ ! -e "$work/root/usr/bin" ] || fail "a games package has a /usr/bin: $(ls "$work/root/usr/bin")"
[ "$(dpkg-deb -f "$package" Section)" = games ] || fail "the section is not games"

changelog_top=$(gzip -dc "$work/root/usr/share/doc/tapwright/changelog.gz" | head -n 1)
case "$changelog_top" in "tapwright ($expected_version) "*) ;;
  *) fail "the changelog's last entry is \"$changelog_top\", not version $expected_version (packaging/changelog)" ;; esac

# Every option that --help lists, in the manual page (where troff writes "-" as "\-").
manual=$(gzip -dc "$work/root/usr/share/man/man6/tapwright.6.gz" | sed 's/\\-/-/g')
options=$("$build_dir/tapwright" --help | grep -oE '^  -[^ ]+' | tr ',' '\n' | tr -d ' ')
[ -n "$options" ] || fail "tapwright --help lists no option"
for option in $options; do
  grep -qe "$option\b" <<<"$manual" || fail "the manual page (packaging/tapwright.6) does not name $option"
done

if ! command -v lintian >/dev/null; then
  echo "debian package: lintian is not installed (scripts/packages.txt lists it); the package is not linted"
  exit 77
fi
if ! lintian --fail-on error,warning "$package" >"$work/lintian.log" 2>&1; then
  cat "$work/lintian.log" >&2
  fail "lintian finds errors or warnings in the package"
fi
echo "debian package: $(basename "$package") is lintian-clean"
