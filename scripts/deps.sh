#!/usr/bin/env bash
# Installs everything the build and the tests need on a Debian machine, once.
# Idempotent: a second run checks and returns quickly.
set -euo pipefail

SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi

APT_PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libwxgtk3.2-dev libadplug-dev
  xvfb xauth clang
  dpkg-dev
)
# Needed only when SDL3 is built from Debian's source package.
SDL3_BUILD_DEPS=(
  libx11-dev libxext-dev libxrandr-dev libxcursor-dev libxi-dev libxfixes-dev
  libxss-dev libxtst-dev libxkbcommon-dev libwayland-dev wayland-protocols
  libegl-dev libgl-dev libgles-dev libasound2-dev libpulse-dev libpipewire-0.3-dev
  libdrm-dev libgbm-dev libudev-dev libdbus-1-dev
)

SDL3_VERSION_WANTED=3.2.10
SDL3_PREFIX="${HCD_SDL3_PREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/hcdash-enhanced/sdl3}"

apt_updated=0
apt_update_once() {
  if [ "$apt_updated" = 0 ]; then
    $SUDO apt-get update -qq
    apt_updated=1
  fi
}

missing_packages() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}

install_packages() {
  local missing
  missing=$(missing_packages "$@")
  if [ -n "$missing" ]; then
    apt_update_once
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
  fi
}

sdl3_from_system() {
  dpkg-query -W -f='${Status}' libsdl3-dev 2>/dev/null | grep -q "install ok installed" && return 0
  apt_update_once
  if apt-cache show libsdl3-dev >/dev/null 2>&1; then
    install_packages libsdl3-dev
    return 0
  fi
  return 1
}

sdl3_build_from_source() {
  if [ -f "$SDL3_PREFIX/lib/cmake/SDL3/SDL3Config.cmake" ] ||
     [ -f "$SDL3_PREFIX/lib64/cmake/SDL3/SDL3Config.cmake" ]; then
    return 0
  fi
  install_packages "${SDL3_BUILD_DEPS[@]}"
  local list=/etc/apt/sources.list.d/hcdash-sdl3-src.sources
  if [ ! -f "$list" ]; then
    printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: trixie\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' |
      $SUDO tee "$list" >/dev/null
    apt_updated=0
  fi
  apt_update_once
  local work
  work=$(mktemp -d)
  (
    cd "$work"
    apt-get source --download-only libsdl3 >/dev/null
    dsc=$(ls libsdl3_*.dsc | head -n 1)
    dpkg-source --no-check -x "$dsc" src >/dev/null
    cmake -S src -B build -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$SDL3_PREFIX" -DCMAKE_INSTALL_LIBDIR=lib \
      -DSDL_TESTS=OFF -DSDL_EXAMPLES=OFF -DSDL_TEST_LIBRARY=OFF -DSDL_STATIC=OFF >/dev/null
    cmake --build build >/dev/null
    cmake --install build >/dev/null
  )
  rm -rf "$work"
  echo "SDL3 built into $SDL3_PREFIX"
}

install_packages "${APT_PACKAGES[@]}"
if ! sdl3_from_system; then
  sdl3_build_from_source
fi
echo "$SDL3_PREFIX" > /dev/null
