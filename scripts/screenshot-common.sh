# What the screenshot scripts share; sourced by each of them, with ROOT set. Each retakes its pictures under a
# throw-away X server with throw-away home and data directories, on local pages (no outside network).

# Re-runs the calling script inside a throw-away X server, built first unless ZANTORO_BUILD_DIR names a build.
# Inside, it sets build, program, out and work, and removes what the script started when it ends.
shot_begin() {
  local script="$1"; shift
  if [ "${1:-}" != "--inside" ]; then
    if [ -z "${ZANTORO_BUILD_DIR:-}" ]; then
      source "$ROOT/scripts/deps.sh"
      zantoro_install_deps run build test
      zantoro_build
    fi
    exec xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" "$script" --inside
  fi
  build="${ZANTORO_BUILD_DIR:-$ROOT/build}"
  program="$build/zantoro"
  [ -x "$program" ] || { echo "no program in $build" >&2; exit 1; }
  out="${ZANTORO_SCREENSHOT_DIR:-$ROOT/docs}"
  mkdir -p "$out"
  work="$(mktemp -d)"
  program_pid="" helper_pids=()
  trap shot_cleanup EXIT
}

shot_cleanup() {
  # Only what the script started: the program's session, then the page server, window manager, tray host.
  if [ -n "$program_pid" ]; then kill -TERM -- "-$program_pid" 2>/dev/null || true; sleep 1
                                 kill -KILL -- "-$program_pid" 2>/dev/null || true; fi
  local pid
  for pid in "${helper_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}

wait_for() {  # wait_for <seconds> <command...>: until the command succeeds
  local limit=$(( $1 * 10 )); shift
  for _ in $(seq "$limit"); do "$@" && return 0; sleep 0.1; done
  return 1
}

visible_windows() { xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null || true; }

free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

# Serves $work/site on 127.0.0.1 and sets base; its requests are logged in $work/server.log.
shot_serve_site() {
  local port; port="$(free_port)"
  python3 -m http.server --bind 127.0.0.1 --directory "$work/site" "$port" >"$work/server.log" 2>&1 &
  helper_pids+=($!)
  base="http://127.0.0.1:$port"
  server_up() { python3 -c "import urllib.request; urllib.request.urlopen('$base/')" 2>/dev/null; }
  wait_for 10 server_up || { cat "$work/server.log" >&2; echo "the page server did not start" >&2; exit 1; }
}

# Throw-away home, data, cache, config, runtime and drive-C directories, and the program's pages pointed at
# the given entry, flag, notice and update addresses.
shot_environment() {
  local d
  for d in home data cache config runtime drive_c; do mkdir -p "$work/$d"; done
  chmod 700 "$work/runtime"
  export HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" XDG_CONFIG_HOME="$work/config"
  export XDG_RUNTIME_DIR="$work/runtime" ZANTORO_DRIVE_C="$work/drive_c"
  export ZANTORO_ENTRY_URL="$1" ZANTORO_SITE_HOSTS=127.0.0.1 ZANTORO_FLAG_URL="$2"
  export ZANTORO_NOTICE_URL="$3" ZANTORO_UPDATE_URL="$4"
  unset QT_QPA_PLATFORM
  if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
}

# A window manager, so that the main window is maximised as on a desktop.
shot_window_manager() {
  openbox --sm-disable >/dev/null 2>&1 &
  helper_pids+=($!)
  wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
  wait_for 10 wm_running || echo "no window manager: the main window keeps its own size" >&2
}

# Starts the program in a session of its own and waits for its main window; sets main_window.
shot_start_program() {
  setsid "$program" >"$work/program.log" 2>&1 &
  program_pid=$!
  main_shown() { [ -n "$(visible_windows)" ]; }
  wait_for 60 main_shown || { cat "$work/program.log" >&2; echo "no main window" >&2; exit 1; }
  main_window="$(visible_windows | head -n 1)"
}
