# Debian 12 packages the program, its tests and its benchmarks need; sourced by scripts/run and scripts/test.
ZANTORO_PACKAGES=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-webengine-dev qt6-webengine-dev-tools libqt6webenginecore6-bin
  libqt6opengl6-dev libgl-dev libxcb1-dev libgtest-dev googletest
  qt6-declarative-dev  # Qt Quick's scene-graph choice: the software compositor where OpenGL is software
  fonts-wqy-microhei fontconfig
  xvfb xauth x11-utils xdotool openbox trayer imagemagick
  desktop-file-utils openssl
  libqt6webengine6-data qt6-translations-l10n
  dpkg-dev fakeroot file lintian appstream
  # the password in the desktop's keyring (Secret Service through QtKeychain)
  qtkeychain-qt6-dev libqt6keychain1
  # the keyring tests: their own session bus and a real gnome-keyring-daemon, secret-tool to look into it
  gnome-keyring dbus libsecret-tools
)

zantoro_install_deps() {
  local missing=()
  for p in "${ZANTORO_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Zantoro needs these packages; install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
}

zantoro_build() {
  local dir="${ZANTORO_BUILD_DIR:-$ROOT/build}"
  cmake -S "$ROOT" -B "$dir" -DCMAKE_BUILD_TYPE="${ZANTORO_BUILD_TYPE:-RelWithDebInfo}" "$@" >/dev/null
  cmake --build "$dir" -j "$(nproc)"
}
