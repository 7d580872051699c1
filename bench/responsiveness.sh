#!/usr/bin/env bash
# Input-to-paint latency of the window while the simulated products are busy: starts the program
# with the simulated products and their USB timing, sends synthetic mouse moves to the window
# while the keyboard and the mouse pad stream lighting frames on their cables, the keyboard runs
# a settings read of many transfers, and the mouse's receiver is checked with the mouse switched
# off. Prints percentiles; the last line is input_to_paint_p99_ms=<n>.
#
#   bash bench/responsiveness.sh [build folder] [seconds] [ui-thread-io] [save-to-keyboard]
#                                [recording] [synthetic-capture]
# ("ui-thread-io": every transfer on the UI thread, as before the devices had their I/O workers;
# "save-to-keyboard": the keyboard saves a full macro memory again and again instead of the
# settings read, and the time of each save is printed too;
# "recording": a macro is recorded on the keyboard's macro page in the record-time mode while
# 1000 pointer moves a second, a click and a key stroke every 100 ms are made. When Xvfb exists
# it runs on a free display and the program uses its XInput2 capture, the input coming through
# XTEST; otherwise, or with "synthetic-capture", a capture double posts that input, every move
# included, to the UI thread. The recorded rows are printed as recorded_rows)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
SECONDS_MEASURED=${2:-15}
if [ ! -x "$BUILD/bin/korvalen_responsiveness" ]; then
  cmake --build "$BUILD" --target korvalen_responsiveness >/dev/null
fi
home=$(mktemp -d)
xvfb_pid=
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$home"
}
trap cleanup EXIT

platform=${QT_QPA_PLATFORM:-offscreen}
recording=0 synthetic=0
for a in "${@:3}"; do
  [ "$a" = recording ] && recording=1
  [ "$a" = synthetic-capture ] && synthetic=1
done
if [ "$recording" = 1 ] && [ "$synthetic" = 0 ] && command -v Xvfb >/dev/null; then
  # A display of our own: the first number without a lock file.
  n=90
  while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X$n" ] && break
    sleep 0.1
  done
  export DISPLAY=":$n" XDG_SESSION_TYPE=x11
  unset WAYLAND_DISPLAY
  platform=xcb
fi
XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data QT_QPA_PLATFORM=$platform \
  "$BUILD/bin/korvalen_responsiveness" "$SECONDS_MEASURED" 25 "${@:3}" 2>/dev/null |
  grep -E '^(moves|saves|macro_image|save_to_keyboard|recording|recorded|input_to_paint)'
