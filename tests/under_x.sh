#!/usr/bin/env bash
# Runs one test program on a desktop of its own: an X server on a free display (Xvfb), a window manager
# (openbox) and, unless told otherwise, a notification area (trayer). All three are started here and end
# with the test, whatever its outcome.
# usage: under_x.sh [--screen WxH] [--no-tray] [--scale F] -- program [arguments...]
set -uo pipefail
screen=1600x1000 tray=1 scale=""
while [ $# -gt 0 ]; do
  case "$1" in
    --screen) screen="$2"; shift 2 ;;
    --no-tray) tray=0; shift ;;
    --scale) scale="$2"; shift 2 ;;
    --) shift; break ;;
    *) echo "under_x.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
[ $# -gt 0 ] || { echo "under_x.sh: no program" >&2; exit 2; }

work="$(mktemp -d)"
server_pid="" wm_pid="" tray_pid=""
cleanup() {
  # Only what this script started, the tray and the window manager before their server.
  for pid in "$tray_pid" "$wm_pid" "$server_pid"; do
    [ -n "$pid" ] || continue
    kill "$pid" 2>/dev/null
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT
wait_for() {  # wait_for <tenths of a second> <command...>: until the command succeeds
  local limit=$1; shift
  for _ in $(seq "$limit"); do "$@" && return 0; sleep 0.1; done
  return 1
}
fail() { echo "under_x.sh: $*" >&2; for f in "$work"/*.log; do [ -s "$f" ] && { echo "--- $f" >&2; tail -n 20 "$f" >&2; }; done; exit 1; }

# The server picks a free display and writes its number once it accepts clients.
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
server_pid=$!
display_written() { grep -q . "$work/display" 2>/dev/null && [ "$(wc -l <"$work/display")" -ge 1 ]; }
wait_for 200 display_written || fail "Xvfb wrote no display number"
export DISPLAY=":$(head -n 1 "$work/display" | tr -d '[:space:]')"

# The desktop is this server's alone: no session bus of the user's (a tray there would take the icon), and
# Qt talks to X itself.
unset DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY XDG_SESSION_TYPE
export QT_QPA_PLATFORM=xcb
[ -n "$scale" ] && export QT_SCALE_FACTOR="$scale"

openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
wait_for 200 wm_running || fail "openbox did not take the display"

if [ "$tray" = 1 ]; then
  # The notification area is there once the tray host's window is on the screen.
  tray_running() { xdotool search --onlyvisible --class trayer >/dev/null 2>&1; }
  # Now and then (about one start in a hundred under load) trayer makes its panel and never maps it; a new
  # trayer on the same desktop then comes up as usual.
  for attempt in 1 2 3; do
    trayer --edge bottom --align right --widthtype request --height 28 --SetDockType true --SetPartialStrut true \
           --transparent false --tint 0x303030 --distance 0 >>"$work/trayer.log" 2>&1 &
    tray_pid=$!
    wait_for 100 tray_running && break
    kill "$tray_pid" 2>/dev/null; wait "$tray_pid" 2>/dev/null; tray_pid=""
    echo "trayer attempt $attempt: no panel on the screen" >>"$work/trayer.log"
  done
  [ -n "$tray_pid" ] || fail "trayer did not start"
  export ZANTORO_TEST_TRAY_HOST=trayer
fi
export ZANTORO_TEST_DESKTOP="$DISPLAY"

"$@"
rc=$?
exit $rc
