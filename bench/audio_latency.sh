#!/usr/bin/env bash
# Sound to light: a private PulseAudio server with a null output, `korvalen --simulate
# --headless` recording it on a private session bus with the keyboard in music mode, and noise
# bursts played into the output. Each burst is timed from its first sample written to the first
# frame the simulated keyboard received that shows it. The last two lines are the median and the
# 99th percentile.
#
#   bash bench/audio_latency.sh [build-folder] [bursts]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
BURSTS=${2:-30}
if [[ -z "${KORVALEN_BENCH_INNER:-}" ]]; then
  KORVALEN_BENCH_INNER=1 exec dbus-run-session -- bash "$0" "$BUILD" "$BURSTS"
fi
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -TERM "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
export HOME=$work XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

# The sound server, alone in its folder.
source bench/private_pulse.sh
start_private_pulse "$work/pulse" kvbench || exit 1
pids+=("$PULSE_PID")

ctl=$BUILD/bin/korvalenctl
"$BUILD/bin/korvalen" --simulate --headless 2> "$work/program.log" &
pids+=($!)
for _ in $(seq 1 400); do "$ctl" music keyboard > /dev/null 2>&1 && break; sleep 0.05; done
"$ctl" music keyboard mode 0
"$ctl" music keyboard on
for _ in $(seq 1 100); do
  [[ -n "$("$ctl" music keyboard | sed -n 's/^capture: //p' | grep -v '^-$')" ]] && break
  sleep 0.05
done
"$ctl" music keyboard

"$BUILD/bin/audio_latency_probe" "$PULSE_SERVER" kvbench "$BURSTS" > "$work/times"
# Drift: the median of each tenth of the run, in order.
count=$(wc -l < "$work/times")
if (( count >= 10 )); then
  tenths=()
  for w in $(seq 0 9); do
    lo=$(( w * count / 10 + 1 )) hi=$(( (w + 1) * count / 10 ))
    tenths+=("$(sed -n "${lo},${hi}p" "$work/times" | sort -n |
      awk '{ t[NR] = $1 } END { printf "%.1f", t[int((NR + 1) / 2)] }')")
  done
  (IFS=,; echo "p50_by_tenth_ms=${tenths[*]}")
fi
sort -n "$work/times" | awk '{ t[NR] = $1 } END {
  p50 = t[int((NR + 1) / 2)]; i99 = int(NR * 0.99 + 0.999); if (i99 < 1) i99 = 1
  printf "bursts=%d min_ms=%.1f max_ms=%.1f\n", NR, t[1], t[NR]
  printf "audio_to_light_ms_p50=%.1f\naudio_to_light_ms_p99=%.1f\n", p50, t[i99] }'
