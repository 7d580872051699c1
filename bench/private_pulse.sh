# Sourced by the benchmarks that need sound: start_private_pulse DIR SINK starts a PulseAudio
# server alone in DIR with one null output named SINK, waits until it answers, exports
# PULSE_SERVER and leaves the server's process id in PULSE_PID.
start_private_pulse() {
  local dir=$1 sink=$2
  mkdir -p "$dir"
  XDG_RUNTIME_DIR=$dir pulseaudio -n --daemonize=no --exit-idle-time=-1 --disable-shm=yes \
    --use-pid-file=no \
    -L "module-native-protocol-unix auth-anonymous=1 socket=$dir/native" \
    -L "module-null-sink sink_name=$sink rate=48000 channels=2" >"$dir/log" 2>&1 &
  PULSE_PID=$!
  export PULSE_SERVER=unix:$dir/native
  for _ in $(seq 1 100); do pactl info >/dev/null 2>&1 && return 0; sleep 0.05; done
  pactl info >/dev/null 2>&1 || { echo "the sound server did not start (see $dir/log)" >&2; return 1; }
}
