# Debian 12 packages by purpose; sourced by scripts/run (run, build), scripts/test (all four) and
# scripts/package (build, packaging). One array per purpose: a package goes on a line of its own, or with
# its kin, under a short comment.

# Running the program built here: what the libraries a build pulls in leave out.
ZANTORO_RUN_PACKAGES=(
  # the browser's helper process and its data
  libqt6webenginecore6-bin libqt6webengine6-data
  # the window-system plugins (xcb, offscreen)
  qt6-qpa-plugins
  # Chinese text drawn as glyphs, not boxes
  fonts-wqy-microhei fontconfig
  # Qt's and the browser's own prompts in Chinese
  qt6-translations-l10n
  # the password in the desktop's keyring: QtKeychain, and libsecret, which it opens when it runs
  libqt6keychain1 libsecret-1-0
)

# Building the program and its tests (scripts/run configures the tests too, and builds the program alone).
ZANTORO_BUILD_PACKAGES=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-webengine-dev qt6-webengine-dev-tools
  libqt6opengl6-dev libgl-dev libxcb1-dev
  libgtest-dev googletest
  # Qt Quick's scene-graph choice: the software compositor where OpenGL is software
  qt6-declarative-dev
  # the keyring through the Secret Service
  qtkeychain-qt6-dev
)

# Running the tests.
ZANTORO_TEST_PACKAGES=(
  xvfb xauth x11-utils xdotool openbox trayer imagemagick
  desktop-file-utils openssl
  # the keyring tests: their own session bus and a real gnome-keyring-daemon (its prompter, gcr, comes with it),
  # secret-tool to look into it
  gnome-keyring dbus libsecret-tools
  # the Qt-free core built for Windows (MinGW-w64, GoogleTest from its sources) and its tests run under Wine
  g++-mingw-w64-x86-64 wine64
)

# Building and checking the Debian package; the package test's fresh root.
ZANTORO_PACKAGING_PACKAGES=(
  dpkg-dev fakeroot file lintian appstream python3
  mmdebstrap
)

# zantoro_install_deps PURPOSE...: installs what the purposes (run, build, test, packaging) need and is missing.
zantoro_install_deps() {
  local wanted=() missing=() purpose
  for purpose in "$@"; do
    local -n list="ZANTORO_${purpose^^}_PACKAGES"
    wanted+=("${list[@]}")
    unset -n list
  done
  for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Zantoro needs these packages; install them as root (su -c or sudo):" >&2
    echo "  apt-get install --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# zantoro_build [-DNAME=VALUE...]: configures build/ (or $ZANTORO_BUILD_DIR) and builds everything, the tests
# included, or only $ZANTORO_BUILD_TARGET when that is set (scripts/run: the program alone).
zantoro_build() {
  local dir="${ZANTORO_BUILD_DIR:-$ROOT/build}" target=()
  [ -n "${ZANTORO_BUILD_TARGET:-}" ] && target=(--target "$ZANTORO_BUILD_TARGET")
  cmake -S "$ROOT" -B "$dir" -DCMAKE_BUILD_TYPE="${ZANTORO_BUILD_TYPE:-RelWithDebInfo}" "$@" >/dev/null
  # Without make's progress lines: a start of the program shows nothing when nothing changed. What the compiler
  # says goes to stderr and still shows.
  cmake --build "$dir" -j "$(nproc)" "${target[@]}" | { grep -v '^\[ *[0-9]*%\] ' || true; }
}
