#!/usr/bin/env bash
# Installs the package into a fresh minimal Debian root, as on a machine that never built Zantoro, with its
# Depends alone (no Recommends), starts the program there on an X server as an ordinary user, the browser's
# sandbox on, and checks that Chinese is drawn as glyphs: fontconfig in the root has a Chinese font, Qt's
# Chinese texts are there, and the first button's caption on screen is no row of empty boxes; that start
# prints nothing. Then it takes the font away and checks that the same look does see the boxes.
# usage: fresh_root_test.sh <package.deb>
# Downloaded packages are kept in $ZANTORO_APT_CACHE (default ~/.cache/zantoro/fresh-root-apt) for the next
# run; the root itself is made anew every time.
set -euo pipefail
deb="$(realpath "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
fail() { echo "FAIL: $*" >&2; exit 1; }
if [ "$(id -u)" -ne 0 ]; then
  echo "fresh root: not run, it needs root (a chroot, mounts)"
  exit 0
fi
cache="${ZANTORO_APT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zantoro/fresh-root-apt}"
mkdir -p "$cache"
work="$(mktemp -d)"
root="$work/root"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The suites this machine's packages come from, so that the package's versioned Depends can be met.
mirror=http://deb.debian.org/debian
started=$SECONDS
mmdebstrap --variant=minbase --quiet --skip=download/empty --skip=essential/unlink \
  --setup-hook='mkdir -p "$1"/var/cache/apt/archives/' \
  --setup-hook="sync-in '$cache' /var/cache/apt/archives/" \
  --customize-hook="copy-in '$deb' /tmp" \
  --customize-hook='chroot "$1" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends /tmp/'"$(basename "$deb")" \
  --customize-hook="sync-out /var/cache/apt/archives '$cache'" \
  bookworm "$root" "deb $mirror bookworm main" "deb $mirror bookworm-updates main" \
  "deb http://deb.debian.org/debian-security bookworm-security main" >"$work/mmdebstrap.log" 2>&1 ||
  { tail -50 "$work/mmdebstrap.log" >&2; fail "mmdebstrap"; }
echo "fresh root with the package: $((SECONDS - started)) s, $(du -sm "$root" | cut -f1) MB"

# Runs a command in the root, with /proc, /dev and /sys, in a mount namespace of its own that goes with it.
# With PIDFILE set, the command's process id is written there. The root becomes the namespace's own root
# (pivot_root, not chroot): the kernel makes no user namespace inside a chroot, and the browser's sandbox is one.
in_root() {
  unshare --mount --fork bash -c '
    r="$1"; shift
    mount --make-rprivate /
    mount --bind "$r" "$r"
    mount -t proc proc "$r/proc"
    mount --rbind /dev "$r/dev"
    mount -t tmpfs -o mode=1777 tmpfs "$r/dev/shm"
    mount --rbind /sys "$r/sys"
    [ -n "${PIDFILE:-}" ] && exec 5>"$PIDFILE"
    mkdir -p "$r/.host"
    cd "$r"
    pivot_root . .host
    /.host/usr/bin/umount -l /.host
    [ -z "${PIDFILE:-}" ] && exec "$@"
    "$@" &
    echo $! >&5
    wait $!' in_root "$root" "$@"
}

# An ordinary user in the root, as a desktop would have one.
echo 'zantoro-user:x:1000:1000:Zantoro user:/home/zantoro-user:/bin/sh' >>"$root/etc/passwd"
echo 'zantoro-user:x:1000:' >>"$root/etc/group"
mkdir -p "$root/home/zantoro-user"
chown 1000:1000 "$root/home/zantoro-user"

# Qt's own buttons and the browser's menus in Chinese.
for texts in qtbase_zh_CN.qm qtwebengine_zh_CN.qm; do
  [ -f "$root/usr/share/qt6/translations/$texts" ] || fail "the root has no $texts: Qt's own texts would be English"
done

# fontconfig in the root: the best face for Chinese covers it.
match="$(in_root fc-match -f '%{family[0]}\t%{lang}' :lang=zh-cn)"
grep -P >/dev/null '\tzh-cn|\|zh-cn' <<<"$match" || fail "no Chinese font in the root: fc-match :lang=zh-cn gives '${match%%$'\t'*}'"
echo "fc-match :lang=zh-cn in the root: ${match%%$'\t'*}"

# An X server of its own; the root reaches it by its abstract socket, which a chroot shares.
Xvfb -displayfd 4 -screen 0 1600x900x24 -nolisten tcp 4>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
display=":$(head -1 "$work/display")"
[ "$display" != ":" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"

# The browser's processes under process $1 that run in a user namespace other than $1's: the sandbox's.
sandboxed_processes() {
  local top="$1" ns pid
  [ -n "$top" ] || return 0
  ns="$(readlink "/proc/$top/ns/user")"
  for pid in $(ps -e -o pid=,ppid= | awk -v top="$top" '
      { parent[$1] = $2 }
      END { for (p in parent) { q = p; while (q in parent && q != top && q > 1) q = parent[q]; if (q == top && p != top) print p } }'); do
    tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -q -- '--type=' || continue
    # An if, not &&: a last process outside the sandbox would end the loop, and with it the script, in failure.
    if [ "$(readlink "/proc/$pid/ns/user" 2>/dev/null)" != "$ns" ]; then echo "$pid"; fi
  done
}

# Starts the program in the root as the ordinary user, the browser's sandbox on, on a blank entry page (no
# other site is reached from here) and the maker's pages the package was built with, waits for its first
# button, checks its caption and ends it. $1 names the run; $2 is "glyphs" or "boxes".
look() {
  local name="$1" want="$2" pid shot="$work/$1.png" verdict="" program="$work/$1.pid"
  PIDFILE="$program" in_root setpriv --reuid=1000 --regid=1000 --clear-groups \
    env -i DISPLAY="$display" HOME=/home/zantoro-user USER=zantoro-user LOGNAME=zantoro-user PATH=/usr/bin:/bin \
    LANG=C.UTF-8 ZANTORO_ENTRY_URL=about:blank \
    zantoro >"$work/$name.out" 2>"$work/$name.err" &
  pid=$!
  pids+=("$pid")
  for _ in $(seq 60); do
    sleep 1
    kill -0 "$pid" 2>/dev/null || break
    DISPLAY="$display" import -window root "$shot" 2>/dev/null || continue
    verdict="$(python3 "$here/fresh_root_caption.py" "$shot")" && break
  done
  # The start-up sequence's pages (the flag page, which never resolves here) have failed by now; the browser's
  # zygote and the renderers it makes run in the sandbox, a user namespace of their own.
  sleep 5
  sandboxed_processes "$(cat "$program" 2>/dev/null)" >"$work/$name.sandbox"
  [ -s "$work/$name.sandbox" ] || fail "$name: no process of the browser runs in a sandbox"
  # The end of the session, as the desktop ends it.
  [ -s "$program" ] && kill -TERM "$(cat "$program")" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  [ -n "$verdict" ] || { cat "$work/$name.err" >&2; fail "$name: the main window's first button never showed"; }
  [ "${verdict%% *}" = "$want" ] || { cat "$work/$name.err" >&2; fail "$name: wanted $want, the caption shows $verdict"; }
  echo "$name: the first button's caption shows $verdict"
  # A normal start prints nothing: not the missing XDG_RUNTIME_DIR of a bare session, not the unreachable
  # flag page, not a word from the sandbox.
  if [ -s "$work/$name.err" ] || [ -s "$work/$name.out" ]; then
    cat "$work/$name.out" "$work/$name.err" >&2
    fail "$name: the program printed something on a normal start"
  fi
}
look with-the-package glyphs

# The same look without the font must see boxes, or it could not tell the two apart.
in_root dpkg --force-depends --purge fonts-wqy-microhei >/dev/null 2>&1 || fail "could not take the font away"
look without-a-chinese-font boxes
