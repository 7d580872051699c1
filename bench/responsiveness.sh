#!/usr/bin/env bash
# Input-to-paint latency of the window while the simulated products are busy: starts the program
# with the simulated products and their USB timing, sends synthetic mouse moves to the window
# while the keyboard and the mouse pad stream lighting frames on their cables, the keyboard runs
# a settings read of many transfers, and the mouse's receiver is checked with the mouse switched
# off. Prints percentiles; the last line is input_to_paint_p99_ms=<n>.
#
#   bash bench/responsiveness.sh [build folder] [seconds] [ui-thread-io] [save-to-keyboard]
# ("ui-thread-io": every transfer on the UI thread, as before the devices had their I/O workers;
# "save-to-keyboard": the keyboard saves a full macro memory again and again instead of the
# settings read, and the time of each save is printed too)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
SECONDS_MEASURED=${2:-15}
if [ ! -x "$BUILD/bin/korvalen_responsiveness" ]; then
  cmake --build "$BUILD" --target korvalen_responsiveness >/dev/null
fi
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} \
  "$BUILD/bin/korvalen_responsiveness" "$SECONDS_MEASURED" 25 "${@:3}" 2>/dev/null | grep -E '^(moves|saves|macro_image|save_to_keyboard|input_to_paint)'
