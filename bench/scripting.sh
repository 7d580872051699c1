#!/usr/bin/env bash
# How long scripts wait for the program: korvalenctl end to end (process start, bus call, answer)
# against `korvalen --simulate --headless` on a private session bus, for a read command and for a
# profile switch, RUNS times each. Prints the median and the slowest run in milliseconds.
#
#   bash bench/scripting.sh [build-folder] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
RUNS=${2:-50}
if [[ -z "${KORVALEN_BENCH_INNER:-}" ]]; then
  KORVALEN_BENCH_INNER=1 exec dbus-run-session -- bash "$0" "$BUILD" "$RUNS"
fi
work=$(mktemp -d)
trap 'kill -TERM $pid 2>/dev/null; wait $pid 2>/dev/null; rm -rf "$work"' EXIT
export HOME=$work XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
ctl=$BUILD/bin/korvalenctl
"$BUILD/bin/korvalen" --simulate --headless 2> "$work/program.log" &
pid=$!
for _ in $(seq 1 400); do "$ctl" profile keyboard list > /dev/null 2>&1 && break; sleep 0.05; done
"$ctl" profile keyboard add > /dev/null

# Runs a command RUNS times and prints "label median_ms max_ms".
timed() {
  local label=$1
  shift
  for i in $(seq 1 "$RUNS"); do
    local start end
    start=$(date +%s%N)
    "$@" "$i" > /dev/null
    end=$(date +%s%N)
    echo $(((end - start) / 1000))
  done | sort -n | awk -v l="$label" '{ t[NR] = $1 } END {
      printf "%s median_ms=%.1f max_ms=%.1f\n", l, t[int((NR + 1) / 2)] / 1000, t[NR] / 1000 }'
}
read_devices() { "$ctl" devices; }
switch_profile() { "$ctl" profile keyboard select "profile$(($1 % 2 + 1))"; }
timed "korvalenctl devices" read_devices
timed "korvalenctl profile keyboard select" switch_profile
