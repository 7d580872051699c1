#!/usr/bin/env bash
# CPU time the program uses with the four simulated products connected, per thread: once started
# hidden in the tray and once with the window shown. Each run gets its own settings and data
# folders, skips its first seconds (start-up) and then measures a window of SECONDS seconds.
# The simulator's threads (named sim-*) stand for the products and are counted apart.
#
#   bash bench/program_cpu.sh [path/to/korvalen] [seconds]
#   KEYBOARD_MODE=N bash bench/program_cpu.sh ...   (the keyboard runs lighting mode N, set
#                                                   through korvalenctl on a private bus)
#   LIGHT_MODES="mouse=static mousepad=off" bash bench/program_cpu.sh ...   (any product's mode,
#                                                   by number or listed name)
#   MUSIC=1 bash bench/program_cpu.sh ...           (music lighting: the keyboard in mode 29
#                                                   following a private PulseAudio server whose
#                                                   null output plays noise throughout)
#
# The last two lines are program_cpu_shown_pct=<n> and program_cpu_hidden_pct=<n>: the program's
# own threads, in per cent of one core.
set -euo pipefail
cd "$(dirname "$0")/.."
PROGRAM=${1:-build/bin/korvalen}
SECONDS_MEASURED=${2:-20}
WARMUP=${WARMUP:-3}
KEYBOARD_MODE=${KEYBOARD_MODE:-}
LIGHT_MODES=${LIGHT_MODES:-}
MUSIC=${MUSIC:-}
if [ -n "$MUSIC" ]; then KEYBOARD_MODE=29; fi
if [ -n "$KEYBOARD_MODE" ]; then LIGHT_MODES="keyboard=$KEYBOARD_MODE $LIGHT_MODES"; fi
CTL="$(dirname "$PROGRAM")/korvalenctl"
if [ -n "$LIGHT_MODES" ] && [ -z "${KORVALEN_CPU_BUS:-}" ]; then
  # The mode is set over the session bus: a private one, so no other instance answers.
  exec env KORVALEN_CPU_BUS=1 dbus-run-session -- bash "$0" "$@"
fi

BACKGROUND=()
stop_background() {
  for p in "${BACKGROUND[@]}"; do kill -TERM "$p" 2>/dev/null || true; done
  for p in "${BACKGROUND[@]}"; do wait "$p" 2>/dev/null || true; done
}
if [ -n "$MUSIC" ]; then
  # The sound server alone in its folder, and noise played into its null output all along.
  source bench/private_pulse.sh
  PULSE_DIR=$(mktemp -d)
  start_private_pulse "$PULSE_DIR" kvcpu || exit 1
  BACKGROUND+=("$PULSE_PID")
  pacat --raw --format=s16le --rate=48000 --channels=2 -d kvcpu </dev/urandom 2>/dev/null &
  BACKGROUND+=($!)
fi

# Prints "tid name ticks" for every thread of a process.
thread_ticks() {
  local pid=$1 task
  for task in /proc/"$pid"/task/*; do
    # The name is in parentheses and may hold spaces; the counters follow it.
    sed -E 's/^([0-9]+) \((.*)\) [A-Za-z] (.*)$/\1 \2\t\3/' "$task/stat" 2>/dev/null |
      awk -F'\t' '{ split($2, f, " "); n = $1; sub(/^[0-9]+ /, "", n); gsub(/ /, "_", n);
                    split($1, id, " "); print id[1], n, f[11] + f[12] }'
  done
}

measure() {
  local label=$1 out=$2
  shift 2
  local home
  home=$(mktemp -d)
  XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data \
    QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$PROGRAM" --simulate "$@" >/dev/null 2>&1 &
  local pid=$!
  local setting
  for setting in $LIGHT_MODES; do
    for _ in $(seq 1 100); do
      "$CTL" light "${setting%%=*}" --mode "${setting#*=}" >/dev/null 2>&1 && break
      sleep 0.1
    done
  done
  if [ -n "$MUSIC" ]; then "$CTL" music keyboard on >/dev/null; fi
  sleep "$WARMUP"
  thread_ticks "$pid" >"$home/start"
  sleep "$SECONDS_MEASURED"
  thread_ticks "$pid" >"$home/end"
  kill -TERM "$pid"
  wait "$pid" || true
  python3 - "$label" "$home/start" "$home/end" "$SECONDS_MEASURED" "$(getconf CLK_TCK)" "$out" <<'EOF'
import collections, sys
label, start_file, end_file, seconds, hz, out = sys.argv[1:]
seconds, hz = float(seconds), float(hz)
def read(path):
    rows = {}
    for line in open(path):
        parts = line.split()
        if len(parts) == 3:
            rows[parts[0]] = (parts[1], int(parts[2]))
    return rows
start, end = read(start_file), read(end_file)
by_name = collections.Counter()
for tid, (name, ticks) in end.items():
    by_name[name] += ticks - start.get(tid, (name, 0))[1]
own = sum(t for n, t in by_name.items() if not n.startswith("sim-"))
sim = sum(t for n, t in by_name.items() if n.startswith("sim-"))
pct = lambda t: 100.0 * t / hz / seconds
print(f"== {label}: {seconds:.0f} s")
for name, ticks in sorted(by_name.items(), key=lambda kv: -kv[1]):
    if ticks:
        print(f"  {name:<16} {pct(ticks):6.2f} % of one core")
print(f"  program threads  {pct(own):6.2f} %   simulator threads {pct(sim):6.2f} %")
with open(out, "w") as f:
    f.write(f"{pct(own):.2f}\n")
EOF
  rm -rf "$home"
}

RESULTS=$(mktemp -d)
trap 'stop_background; rm -rf "$RESULTS" ${PULSE_DIR:+"$PULSE_DIR"}' EXIT
measure "window hidden" "$RESULTS/hidden" --hidden
measure "window shown" "$RESULTS/shown"
echo "program_cpu_shown_pct=$(cat "$RESULTS/shown")"
echo "program_cpu_hidden_pct=$(cat "$RESULTS/hidden")"
