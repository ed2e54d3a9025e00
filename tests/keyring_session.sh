#!/usr/bin/env bash
# Runs a test program in a D-Bus session of its own (started by dbus-run-session around this script) with a
# real gnome-keyring-daemon, unlocked with a test password, its keyrings in a throw-away directory. With
# --no-keyring the daemon starts with no keyring at all, as on a desktop where none was ever made.
#   dbus-run-session -- bash keyring_session.sh [--no-keyring] PROGRAM [ARGS...]
set -euo pipefail
keyring=1
if [ "${1:-}" = --no-keyring ]; then keyring=0; shift; fi
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || { echo "keyring_session.sh: run me under dbus-run-session" >&2; exit 1; }
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/data" "$home/runtime"
chmod 700 "$home/runtime"
# The daemon finds its keyrings and its control socket by these; the test main sets its own afterwards.
export XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/runtime"
# In the foreground, as this script's child: the script ends it and collects it.
if [ "$keyring" = 1 ]; then
  printf '%s' "zantoro-test-keyring" | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null &
else
  gnome-keyring-daemon --foreground --components=secrets </dev/null >/dev/null &
fi
pid=$!
for _ in $(seq 100); do
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true' && break
  sleep 0.05
done
dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
  org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets | grep -q 'boolean true' ||
  { echo "keyring_session.sh: gnome-keyring-daemon did not come up on the bus" >&2; exit 1; }
export ZANTORO_TEST_BUS=own ZANTORO_TEST_KEYRING_PID="$pid"
status=0
"$@" || status=$?
kill -CONT "$pid" 2>/dev/null || true
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
exit "$status"
