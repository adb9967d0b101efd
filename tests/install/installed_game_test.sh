#!/usr/bin/env bash
# Installs the build into a fresh prefix and plays the installed game headless from another
# folder: it must find its assets from its own place, never through the build or the checkout.
# Usage: installed_game_test.sh BUILD_DIR EXPECTED_VERSION
set -euo pipefail
build_dir=$1
expected_version=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
fail() { echo "installed game: $*" >&2; exit 1; }

cmake --install "$build_dir" --prefix "$prefix" >/dev/null

for file in bin/tapwright share/tapwright/levels/level-1.json share/tapwright/fonts/Comfortaa-Bold.ttf \
            share/doc/tapwright/fonts/Comfortaa-OFL.txt share/applications/tapwright.desktop \
            share/icons/hicolor/256x256/apps/tapwright.png share/doc/tapwright/copyright \
            share/doc/tapwright/changelog.gz share/man/man6/tapwright.6.gz; do
  [ -e "$prefix/$file" ] || fail "$file is not installed"
done
grep -qx 'Exec=tapwright' "$prefix/share/applications/tapwright.desktop" || fail "the desktop entry does not start tapwright"
# A PNG's IHDR holds width and height as big-endian words at bytes 16..23.
png_size() { od -An -tx1 -j16 -N8 "$1" | tr -d ' \n'; }
[ "$(png_size "$prefix/share/icons/hicolor/256x256/apps/tapwright.png")" = "0000010000000100" ] ||
  fail "the installed icon is not 256x256"

# Another folder, and no way back to the checkout: the build's assets link is out of reach.
mkdir "$work/elsewhere"
cd "$work/elsewhere"
version=$("$prefix/bin/tapwright" --version)
[ "$version" = "tapwright $expected_version" ] || fail "--version says \"$version\", not \"tapwright $expected_version\""

"$prefix/bin/tapwright" --icon icon.png || fail "--icon drew no icon"
[ "$(png_size icon.png)" = "0000010000000100" ] || fail "--icon drew no 256x256 picture"

answers=$(printf '%s\n' '{"cmd":"wait","seconds":1}' '{"cmd":"state"}' |
          "$prefix/bin/tapwright" --headless --store :memory: 2>"$work/stderr")
if grep -q 'error' "$work/stderr"; then cat "$work/stderr" >&2; fail "the installed game logged an error"; fi
state=$(printf '%s\n' "$answers" | tail -n 1)
case "$state" in *'"loadError":null'*) ;; *) fail "the installed game could not load its level: ${state:0:400}" ;; esac
case "$state" in *'"pins":[{'*) ;; *) fail "the installed game built no board: ${state:0:400}" ;; esac
echo "installed game: plays from $prefix"
