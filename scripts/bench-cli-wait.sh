#!/usr/bin/env bash
# What dravlin-cli costs while it waits for replies: a 4-port `read --timeout 20000` against
# four silent dravlin-modem-sim (--fault no-answer), sampled for SECONDS (default 10) inside
# the first probe's 20 s wait, after a second for the start. Prints the CPU share and the
# wake-ups a second (context switches of all its threads), ROUNDS times (default 3):
#   CPU                          target <= 0.5 %
#   wake-ups a second per port   target <= 20
# Builds the two programs into build/ (or $BUILD_DIR) first. Not part of the test command.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
seconds="${SECONDS_SAMPLED:-10}"
rounds="${ROUNDS:-3}"
# shellcheck source=bench/cli-simulators.sh
source "$root/scripts/bench/cli-simulators.sh"

ports=()
for i in 1 2 3 4; do
  start_sim "silent$i" --fault no-answer
  ports+=(--port "$work/silent$i")
done

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
switches() {
  cat /proc/"$1"/task/*/status |
    awk '/^(non)?voluntary_ctxt_switches/ { n += $2 } END { print n }'
}
hz=$(getconf CLK_TCK)

echo "| Round | CPU | Wake-ups a second (per port) |"
echo "|---|---|---|"
for round in $(seq "$rounds"); do
  "$cli" "${ports[@]}" --timeout 20000 read >/dev/null 2>&1 &
  pid=$!
  sleep 1
  t0=$(ticks "$pid")
  s0=$(switches "$pid")
  sleep "$seconds"
  t1=$(ticks "$pid")
  s1=$(switches "$pid")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  awk -v r="$round" -v dt=$((t1 - t0)) -v ds=$((s1 - s0)) -v hz="$hz" -v s="$seconds" 'BEGIN {
    printf "| %d | %.2f %% | %.1f (%.1f) |\n", r, 100 * dt / hz / s, ds / s, ds / s / 4 }'
done
