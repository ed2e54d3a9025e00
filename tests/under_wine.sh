#!/usr/bin/env bash
# Runs Windows test executables under Wine, one after the other: under_wine.sh WINE64 PREFIX EXE...
# The Wine prefix is the build's own (made on first use, `wineboot -i`), no display is used and no dialog can
# wait for one, and the prefix's wine server is ended afterwards.
set -uo pipefail
wine64="$1" prefix="$2"
shift 2
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEARCH=win64
# No Mono or Gecko install prompt, no window driver: nothing here may wait for a display.
export WINEDLLOVERRIDES="mscoree,mshtml=;winex11.drv,winewayland.drv="
unset DISPLAY WAYLAND_DISPLAY
wineserver="$(dirname "$wine64")/wineserver"
[ -x "$wineserver" ] || wineserver=wineserver
trap '"$wineserver" -k >/dev/null 2>&1 || true' EXIT
if [ ! -f "$prefix/system.reg" ]; then
  mkdir -p "$prefix"
  "$wine64" wineboot -i >/dev/null 2>&1 || { echo "wineboot failed in $prefix" >&2; exit 1; }
  "$wineserver" -w
fi
failed=0
for exe in "$@"; do
  echo "== $(basename "$exe")"
  "$wine64" "$exe" --gtest_brief=1 || { echo "FAILED: $(basename "$exe")" >&2; failed=1; }
done
exit $failed
