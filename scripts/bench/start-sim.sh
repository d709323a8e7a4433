# Sourced by the benchmarks: start_sim NAME [OPTIONS]... starts a --wire-time simulator
# whose device is $work/NAME, adds it to pids and waits for its device. Expects sim, work and
# pids to be set.
start_sim() {
  local name="$1"
  shift
  "$sim" --wire-time --link "$work/$name" --log /dev/null "$@" >/dev/null &
  pids+=($!)
  for _ in $(seq 100); do
    [ -e "$work/$name" ] && return 0
    sleep 0.05
  done
  echo "simulator $name did not start" >&2
  exit 1
}
