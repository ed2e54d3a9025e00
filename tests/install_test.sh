#!/usr/bin/env bash
# Installs the built program into a throw-away prefix and checks what a desktop needs to find it:
# the program, a valid menu entry that names it and its icon, and the icon at every hicolor size.
# usage: install_test.sh <build directory>
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A prefix with a space in it: nothing in the install may assume a plain path.
prefix="$work/install prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log" >&2; fail "cmake --install"; }

[ -x "$prefix/bin/zantoro" ] || fail "bin/zantoro missing or not executable"
# The shipped program carries no test seam: nothing a test variable could switch on.
! grep -q ZANTORO_TEST "$prefix/bin/zantoro" || fail "bin/zantoro contains a ZANTORO_TEST string"

entry="$prefix/share/applications/zantoro.desktop"
[ -f "$entry" ] || fail "share/applications/zantoro.desktop missing"
desktop-file-validate "$entry" >"$work/validate.log" 2>&1 || { cat "$work/validate.log" >&2; fail "desktop-file-validate"; }
# Hints and warnings count too: a well-kept entry has none.
[ ! -s "$work/validate.log" ] || { cat "$work/validate.log" >&2; fail "desktop-file-validate complained"; }

key() { sed -n "s/^$1=//p" "$entry"; }
[ "$(key Name)" = "Zantoro" ] || fail "Name is '$(key Name)'"
[ "$(key Type)" = "Application" ] || fail "Type is '$(key Type)'"
[ -n "$(key Comment)" ] || fail "no English Comment"
key 'Comment\[zh_CN\]' | grep -qP '[\x{4e00}-\x{9fff}]' || fail "Comment[zh_CN] has no Chinese text"
exec_name="$(key Exec | cut -d' ' -f1)"
[ -x "$prefix/bin/$exec_name" ] || fail "Exec=$exec_name is not the installed program"
icon="$(key Icon)"
[ "$icon" = "zantoro" ] || fail "Icon is '$icon', wants a theme name"

for size in 16 24 32 48 64 128 256; do
  png="$prefix/share/icons/hicolor/${size}x${size}/apps/$icon.png"
  [ -f "$png" ] || fail "icon ${size}x${size} missing"
  got="$(identify -format '%wx%h' "$png")"
  [ "$got" = "${size}x${size}" ] || fail "icon in ${size}x${size} is $got"
done
svg="$prefix/share/icons/hicolor/scalable/apps/$icon.svg"
[ -f "$svg" ] || fail "scalable icon missing"
grep -q '<svg' "$svg" || fail "scalable icon is not SVG"

# Everything the install wrote lies under the prefix.
sed -n 's/^-- \(Installing\|Up-to-date\): //p' "$work/install.log" >"$work/paths"
[ -s "$work/paths" ] || fail "install log lists no files"
while IFS= read -r path; do
  case "$path" in "$prefix"/*) ;; *) fail "installed outside the prefix: $path" ;; esac
done <"$work/paths"
echo "install into '$prefix': $(find "$prefix" -type f | wc -l) files, entry valid"
