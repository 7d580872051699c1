#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the program and the tests need.
# Only packages that are missing are installed, so a prepared machine starts at once.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-qpa-plugins libqt6dbus6 libgl-dev
  libjsoncpp-dev libpugixml-dev libudev-dev libx11-dev libxi-dev libevdev-dev libxtst-dev
  libcurl4-openssl-dev libasound2-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  dbus dbus-x11 xvfb xauth xdotool x11-utils
  fonts-noto-cjk fonts-noto-core fonts-liberation2 fonts-wqy-microhei fonts-dejavu-core
  clang-format python3 openssl
  pulseaudio pulseaudio-utils libpulse-dev libfftw3-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
