#!/usr/bin/env bash
# Installs the package into a fresh minimal Debian root, as on a machine that never built Zantoro, with its
# Depends alone (no Recommends), starts the program there on an X server and checks that Chinese is drawn as
# glyphs: fontconfig in the root has a Chinese font, and the first button's caption on screen is no row of
# empty boxes. Then it takes the font away and checks that the same look does see the boxes.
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
# With PIDFILE set, the command's process id is written there.
in_root() {
  unshare --mount --fork bash -c '
    r="$1"; shift
    mount --make-rprivate /
    mount -t proc proc "$r/proc"
    mount --rbind /dev "$r/dev"
    mount -t tmpfs -o mode=1777 tmpfs "$r/dev/shm"
    mount --rbind /sys "$r/sys"
    [ -z "${PIDFILE:-}" ] && exec /usr/sbin/chroot "$r" "$@"
    /usr/sbin/chroot "$r" "$@" &
    echo $! >"$PIDFILE"
    wait $!' in_root "$root" "$@"
}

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

# Starts the program in the root as root (Chromium's own switch turns its sandbox off, as scripts/run does),
# waits for its first button, checks its caption and ends it. $1 names the run; $2 is "glyphs" or "boxes".
look() {
  local name="$1" want="$2" pid shot="$work/$1.png" verdict="" program="$work/$1.pid"
  PIDFILE="$program" in_root env -i DISPLAY="$display" HOME=/root PATH=/usr/bin:/bin LANG=C.UTF-8 \
    QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox \
    ZANTORO_ENTRY_URL=about:blank ZANTORO_FLAG_URL=about:blank ZANTORO_NOTICE_URL=about:blank \
    zantoro >"$work/$name.out" 2>"$work/$name.err" &
  pid=$!
  pids+=("$pid")
  for _ in $(seq 60); do
    sleep 1
    kill -0 "$pid" 2>/dev/null || break
    DISPLAY="$display" import -window root "$shot" 2>/dev/null || continue
    verdict="$(python3 "$here/fresh_root_caption.py" "$shot")" && break
  done
  # The end of the session, as the desktop ends it.
  [ -s "$program" ] && kill -TERM "$(cat "$program")" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  [ -n "$verdict" ] || { cat "$work/$name.err" >&2; fail "$name: the main window's first button never showed"; }
  [ "${verdict%% *}" = "$want" ] || { cat "$work/$name.err" >&2; fail "$name: wanted $want, the caption shows $verdict"; }
  echo "$name: the first button's caption shows $verdict"
  # A root shell has no XDG_RUNTIME_DIR, and the sandbox is off: neither may show on the terminal.
  if grep -E 'QStandardPaths|XDG_RUNTIME_DIR|Sandboxing disabled|Fontconfig' "$work/$name.err" >&2; then
    fail "$name: the program printed a notice it must not"
  fi
  if [ -s "$work/$name.err" ]; then echo "$name printed:"; sed 's/^/  /' "$work/$name.err"; fi
}
look with-the-package glyphs

# The same look without the font must see boxes, or it could not tell the two apart.
in_root dpkg --force-depends --purge fonts-wqy-microhei >/dev/null 2>&1 || fail "could not take the font away"
look without-a-chinese-font boxes
