# Sourced by the command-line benchmarks: builds dravlin-cli and dravlin-modem-sim into
# $build, sets cli, sim and a scratch folder work (removed on exit with every simulator
# started), and start_sim NAME [OPTIONS]... starts a --wire-time simulator whose device is
# $work/NAME. Expects root and build to be set.
cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target dravlin-cli dravlin-modem-sim -j2 >/dev/null
cli="$build/src/cli/dravlin-cli"
sim="$build/sim/dravlin-modem-sim"
work="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=start-sim.sh
source "$root/scripts/bench/start-sim.sh"
