#!/usr/bin/env bash
# CPU time the whole program uses with the four simulated products connected: once started
# hidden in the tray and once with the window shown. Each run gets its own settings and data
# folders, skips its first seconds (start-up) and then measures a window of SECONDS seconds.
#
#   bash bench/program_cpu.sh [path/to/korvalen] [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
PROGRAM=${1:-build/bin/korvalen}
SECONDS_MEASURED=${2:-10}
WARMUP=2
TICKS=$(getconf CLK_TCK)

cpu_ticks() {  # utime + stime of a process, in clock ticks
  awk '{ print $14 + $15 }' "/proc/$1/stat"
}

measure() {
  local label=$1
  shift
  local home
  home=$(mktemp -d)
  XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} \
    "$PROGRAM" --simulate "$@" >/dev/null 2>&1 &
  local pid=$!
  sleep "$WARMUP"
  local start
  start=$(cpu_ticks "$pid")
  sleep "$SECONDS_MEASURED"
  local end
  end=$(cpu_ticks "$pid")
  kill -TERM "$pid"
  wait "$pid" || true
  rm -rf "$home"
  awk -v l="$label" -v t="$TICKS" -v s="$SECONDS_MEASURED" -v a="$start" -v b="$end" \
    'BEGIN { c = (b - a) / t; printf "%-14s %6.2f s CPU in %d s (%4.1f %% of one core)\n", l, c, s, 100 * c / s }'
}

measure "window hidden" --hidden
measure "window shown"
