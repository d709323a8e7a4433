#!/usr/bin/env bash
# Wall time of whole dravlin-cli runs against dravlin-modem-sim --wire-time (default answer
# delay, default --timeout), median of RUNS (default 7):
#   read at 9600/none, found by the first probe            target <= 0.3 s
#   detect with the modem on 9600/odd (18th probe)         target <= 3 s
#   read on 8 simulated modems at once                     target <= 1.3 x one read
# Builds the two programs into build/ (or $BUILD_DIR) first. Not part of the test command.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
runs="${RUNS:-7}"
# shellcheck source=bench/cli-simulators.sh
source "$root/scripts/bench/cli-simulators.sh"

# median_ms COMMAND...: the median wall time of RUNS runs, in milliseconds; each must succeed
median_ms() {
  local times=()
  for _ in $(seq "$runs"); do
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    times+=($(((end - start) / 1000000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p"
  echo "  runs (ms): ${times[*]}" >&2
}

start_sim plain
start_sim odd --parity O
ports=()
for i in 1 2 3 4 5 6 7 8; do
  start_sim "m$i" --channel "$i"
  ports+=(--port "$work/m$i")
done

echo "read, 9600/none, first probe:" >&2
read_one=$(median_ms "$cli" --port "$work/plain" read)
echo "detect, 9600/odd, 18th probe:" >&2
detect_odd=$(median_ms "$cli" --port "$work/odd" detect)
echo "read, 8 modems at once:" >&2
read_eight=$(median_ms "$cli" "${ports[@]}" read)
echo "read, one of the 8 alone:" >&2
read_alone=$(median_ms "$cli" --port "$work/m1" read)

ratio=$(awk -v a="$read_eight" -v b="$read_alone" 'BEGIN { printf "%.2f", a / b }')
echo
echo "| Measure | Median | Target |"
echo "|---|---|---|"
echo "| \`read\` at 9600/none, first probe answers | ${read_one} ms | <= 300 ms |"
echo "| \`detect\` with the modem on 9600/odd (18th probe) | ${detect_odd} ms | <= 3000 ms |"
echo "| \`read\` on 8 modems at once | ${read_eight} ms (${ratio} x one alone: ${read_alone} ms) | <= 1.3 x |"
