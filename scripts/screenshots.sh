#!/usr/bin/env bash
# Screenshots taken from the program itself with the simulated products: the keyboard page under
# three lighting effects (docs/images/keyboard-<effect>.png), the mouse's settings and recoil
# pages and the mouse pad's page.
#
#   bash scripts/screenshots.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}

shot() {  # mode number, file
  local home
  home=$(mktemp -d)
  XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} \
    "$BUILD/bin/korvalen" --simulate --screenshot="$2" --screenshot-delay=5000 >/dev/null 2>&1 &
  local pid=$!
  # The effect is set through the program's own bus API once the keyboard is ready.
  for _ in $(seq 1 100); do
    "$BUILD/bin/korvalenctl" light keyboard --mode "$1" --brightness 4 --speed 3 >/dev/null 2>&1 &&
      break
    sleep 0.1
  done
  wait "$pid"
  rm -rf "$home"
}

page() {  # kind[:function page], file
  local home
  home=$(mktemp -d)
  XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} \
    "$BUILD/bin/korvalen" --simulate --screenshot="$2" --screenshot-delay=4000 \
    --screenshot-page="$1" >/dev/null 2>&1
  rm -rf "$home"
}

if [ -z "${KORVALEN_SHOTS_BUS:-}" ]; then
  # A private session bus: no other running instance takes the calls.
  exec env KORVALEN_SHOTS_BUS=1 dbus-run-session -- bash "$0" "$@"
fi
mkdir -p docs/images
shot wave docs/images/keyboard-wave.png
shot sparkle docs/images/keyboard-sparkle.png
shot vertical-wave docs/images/keyboard-vertical-wave.png
page mouse:4 docs/images/mouse-settings.png
page mouse:5 docs/images/mouse-recoil.png
page mousepad docs/images/mousepad.png
