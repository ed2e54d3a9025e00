#!/usr/bin/env bash
# Builds the Debian package the way the README says (scripts/package, with the maker's addresses), in a
# throw-away directory, and once more elsewhere to see that the two are byte for byte the same; checks it as apt
# and a software centre would see it: the file's name, the control fields, the files it holds, the menu entry
# and the AppStream description (both validators) with the build's addresses, the licence, the manual page,
# Debian's hardening and stripping, lintian (pedantic) without an error, a warning or a hardening tag, the
# unpacked program answering, and the package installed into a fresh minimal root showing its Chinese and
# printing nothing (fresh_root_test.sh).
# usage: package_test.sh <source directory>
set -euo pipefail
src="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
run() {  # run <log name> <command...>: quiet unless it fails
  "${@:2}" >"$work/$1.log" 2>&1 || { cat "$work/$1.log" >&2; fail "$1"; }
}

# The maker's addresses as a distribution would give them; .test never resolves, so the fresh root's start
# also meets a flag page that cannot be reached.
homepage=https://zantoro.test/
bugtracker='https://zantoro.test/issues?state=open&sort=new'
screenshot=https://zantoro.test/docs/main-window.png
addresses=(-DZANTORO_HOMEPAGE_URL="$homepage" -DZANTORO_BUGTRACKER_URL="$bugtracker"
           -DZANTORO_SCREENSHOT_URL="$screenshot" -DZANTORO_FLAG_URL=https://zantoro.test/flag
           -DZANTORO_NOTICE_URL=https://zantoro.test/notice -DZANTORO_UPDATE_URL=https://zantoro.test/update)
build="$work/build"
ZANTORO_PACKAGE_DIR="$build" ZANTORO_PACKAGE_JOBS="${ZANTORO_PACKAGE_JOBS:-4}" run package "$src/scripts/package" "${addresses[@]}"

version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
[ -n "$version" ] || fail "no project version in the cache"
arch="$(dpkg --print-architecture)"
deb="$build/zantoro_${version}_${arch}.deb"
[ -f "$deb" ] || fail "no $(basename "$deb"); made: $(cd "$build" && ls ./*.deb 2>/dev/null)"

# Reproducible: the same source built again, in another directory, gives the same bytes.
again="$work/again/build"
ZANTORO_PACKAGE_DIR="$again" ZANTORO_PACKAGE_JOBS="${ZANTORO_PACKAGE_JOBS:-4}" run package-again "$src/scripts/package" "${addresses[@]}"
if ! cmp -s "$deb" "$again/$(basename "$deb")"; then
  mkdir -p "$work/a" "$work/b"
  dpkg-deb -R "$deb" "$work/a" && dpkg-deb -R "$again/$(basename "$deb")" "$work/b"
  diff -r "$work/a" "$work/b" >&2 || true
  dpkg-deb -c "$deb" | diff - <(dpkg-deb -c "$again/$(basename "$deb")") >&2 || true
  fail "two builds of the same source differ"
fi

# Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
han() { grep -P >/dev/null '[\x{4e00}-\x{9fff}]'; }
latin() { grep -P >/dev/null '[A-Za-z]{4,}'; }
[ "$(field Package)" = zantoro ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)'"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)'"
field Maintainer | grep -P >/dev/null '^.+ <[^@ ]+@[^@ ]+>$' || fail "Maintainer is '$(field Maintainer)'"
[ -n "$(field Section)" ] || fail "no Section"
[ "$(field Homepage)" = "$homepage" ] || fail "Homepage is '$(field Homepage)'"
depends="$(field Depends)"
twice="$(tr ',|' '\n\n' <<<"$depends" | awk '{print $1}' | sort | uniq -d)"
[ -z "$twice" ] || fail "Depends names $twice twice: $depends"
# Found by dpkg-shlibdeps: the C library and the browser, with versions, come from the program itself.
for lib in libc6 libqt6webenginecore6 libqt6webenginewidgets6 libqt6widgets6; do
  grep -P >/dev/null "(^|, )$lib \\(>= [^)]+\\)" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
# What no library names: a Chinese font, the window-system plugins, the browser's helper process, Qt's Chinese.
for need in 'fonts-wqy-microhei \| fonts-noto-cjk' qt6-qpa-plugins libqt6webenginecore6-bin qt6-translations-l10n; do
  grep -P >/dev/null "(^|, )$need(,|$| )" <<<"$depends" || fail "Depends lacks $need: $depends"
done
synopsis="$(field Description | sed -n 1p)"
long="$(field Description | tail -n +2)"
han <<<"$synopsis" && latin <<<"$synopsis" || fail "synopsis not in Chinese and English: $synopsis"
han <<<"$long" && latin <<<"$long" || fail "long description not in Chinese and English"
dpkg-deb -I "$deb" >"$work/info.txt" || fail "dpkg-deb -I"

# Contents.
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/contents"
want=(/usr/bin/zantoro /usr/share/applications/zantoro.desktop /usr/share/icons/hicolor/scalable/apps/zantoro.svg
      /usr/share/doc/zantoro/copyright /usr/share/doc/zantoro/changelog.gz /usr/share/man/man1/zantoro.1.gz)
for size in 16 24 32 48 64 128 256; do want+=("/usr/share/icons/hicolor/${size}x${size}/apps/zantoro.png"); done
for path in "${want[@]}"; do grep -x >/dev/null "$path" "$work/contents" || fail "package lacks $path"; done
metainfos="$(grep -c '^/usr/share/metainfo/.*\.metainfo\.xml$' "$work/contents" || true)"
[ "$metainfos" = 1 ] || fail "package holds $metainfos metainfo files"
! grep -vP '^/usr(/|$)' "$work/contents" | grep >/dev/null . || fail "files outside /usr: $(grep -vP '^/usr(/|$)' "$work/contents")"

root="$work/root"
run unpack dpkg -x "$deb" "$root"

# The menu entry: valid without a single hint.
entry="$root/usr/share/applications/zantoro.desktop"
desktop-file-validate "$entry" >"$work/desktop.log" 2>&1 || { cat "$work/desktop.log" >&2; fail "desktop-file-validate"; }
[ ! -s "$work/desktop.log" ] || { cat "$work/desktop.log" >&2; fail "desktop-file-validate complained"; }

# The software centre's description.
metainfo="$(ls "$root"/usr/share/metainfo/*.metainfo.xml)"
run appstream appstreamcli validate --no-net "$metainfo"
xml() {  # xml <path> [attribute]: each match as "lang<TAB>text", or its attribute's value
  python3 - "$metainfo" "$1" "${2:-}" <<'PY'
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
lang = '{http://www.w3.org/XML/1998/namespace}lang'
for e in root.findall(sys.argv[2]):
    if sys.argv[3]: print(e.get(sys.argv[3]) or '')
    else: print((e.get(lang) or '-') + '\t' + ' '.join(''.join(e.itertext()).split()))
PY
}
[ "$(basename "$metainfo")" = "$(xml id | cut -f2).metainfo.xml" ] || fail "metainfo file is not named by its id"
xml name | grep -P >/dev/null '^-\t\S' || fail "no English name"
xml name | grep -P '^zh_CN\t' | han || fail "no Chinese name"
xml summary | grep -P >/dev/null '^-\t\S' || fail "no English summary"
xml summary | grep -P '^zh_CN\t' | han || fail "no Chinese summary"
xml description/p | grep -P '^zh_CN\t' | han || fail "no Chinese description"
xml description/p | grep -P >/dev/null '^-\t.{40}' || fail "no English description"
launchable="$(xml "launchable[@type='desktop-id']" | cut -f2)"
[ "$launchable" = zantoro.desktop ] && [ -f "$root/usr/share/applications/$launchable" ] ||
  fail "launchable '$launchable' is not the packaged desktop entry"
xml "content_rating[@type='oars-1.1']" | grep >/dev/null . || fail "no content rating"
image="$(xml "screenshots/screenshot[@type='default']/image" | cut -f2)"
[ "$image" = "$screenshot" ] || fail "screenshot is '$image'"
[ "$(xml "url[@type='homepage']" | cut -f2)" = "$homepage" ] || fail "AppStream homepage is '$(xml "url[@type='homepage']")'"
[ "$(xml "url[@type='bugtracker']" | cut -f2)" = "$bugtracker" ] || fail "AppStream bug tracker is '$(xml "url[@type='bugtracker']")'"
grep >/dev/null '(docs/main-window.png)' "$src/README.md" && [ -f "$src/docs/main-window.png" ] ||
  fail "the screenshot is not the README's picture"
release="$(xml "releases/release[1]" version)"
[ "$release" = "$version" ] || fail "latest AppStream release is $release, the package $version"
xml "releases/release[1]/description/p" | grep -P >/dev/null '^-\t.{20}' || fail "the latest release has no notes"
changelog="$(zcat "$root/usr/share/doc/zantoro/changelog.gz" | sed -n 1p)"
[[ "$changelog" == "zantoro ($version) "* ]] || fail "changelog starts '$changelog'"

# The licence: GPL-3.0-or-later, its text in the source, a machine-readable copyright file in the package.
cmp -s "$src/COPYING" /usr/share/common-licenses/GPL-3 || fail "COPYING is not the GPL 3 text"
copyright="$root/usr/share/doc/zantoro/copyright"
head -1 "$copyright" | grep -x >/dev/null 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "copyright is not machine-readable: $(head -1 "$copyright")"
grep -Pzo >/dev/null 'Files: \*\nCopyright: [^\n]+\nLicense: GPL-3\+\n' "$copyright" || fail "copyright gives the files no GPL-3+"
grep -x >/dev/null "Source: $homepage" "$copyright" || fail "copyright's Source is not the homepage"
grep -x >/dev/null 'License: GPL-3+' "$copyright" && grep >/dev/null '/usr/share/common-licenses/GPL-3' "$copyright" ||
  fail "copyright does not give the GPL-3+ text's place"
[ "$(xml project_license | cut -f2)" = GPL-3.0-or-later ] || fail "AppStream project_license is '$(xml project_license | cut -f2)'"

# Hardening: every unit compiled with Debian's flags, the program linked with full RELRO and BIND_NOW.
commands="$build/compile_commands.json"
units="$(grep -c '"file"' "$commands")"
for flag in -D_FORTIFY_SOURCE=2 -fstack-protector-strong -Werror=format-security; do
  [ "$(grep -c -- "$flag" "$commands")" = "$units" ] || fail "not every one of $units units was compiled with $flag"
done
readelf -d "$root/usr/bin/zantoro" | grep -P >/dev/null 'FLAGS.*\bBIND_NOW\b' || fail "the program is not linked with -z now"
readelf -l "$root/usr/bin/zantoro" | grep >/dev/null GNU_RELRO || fail "the program has no RELRO segment"

# Stripped as Debian strips: no symbols, no compiler identification.
readelf -S "$root/usr/bin/zantoro" >"$work/sections"
! grep -P >/dev/null '\.(comment|symtab|debug_info)\b' "$work/sections" || fail "the program keeps: $(grep -oP '\.(comment|symtab|debug_info)\b' "$work/sections" | xargs)"

# The manual page's use line is the program's.
synopsis="$(zcat "$root/usr/share/man/man1/zantoro.1.gz" | sed -n '/^\.SH SYNOPSIS/,/^\.SH/p' | sed 's/\\f[BIR]//g; s/\\-/-/g')"
for option in --help --version '-platform NAME' '-session ID'; do
  grep -F -- "$option" >/dev/null <<<"$synopsis" || fail "the manual page's synopsis lacks $option"
done

# lintian, pedantic: no error, no warning, no hardening tag. Other notes are listed for whoever reads the log.
lintian -EviIL +pedantic "$deb" >"$work/lintian.log" 2>&1 || true
grep -P '^[EWIPX]: ' "$work/lintian.log" >"$work/tags" || true
if grep -P >/dev/null '^[EW]: |hardening' "$work/tags"; then cat "$work/tags" >&2; fail "lintian errors, warnings or hardening tags"; fi
cat "$work/tags"

# The unpacked program answers.
got="$("$root/usr/bin/zantoro" --version)" || fail "the packaged program's --version failed"
[ "$got" = "Zantoro $version" ] || fail "--version printed '$got'"
echo "$(basename "$deb"): $(wc -l <"$work/contents") entries, validators and lintian clean"

bash "$src/tests/fresh_root_test.sh" "$deb"
