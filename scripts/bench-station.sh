#!/usr/bin/env bash
# What the production-line station window (dravlin --station) costs, under Xvfb, built in
# release mode into build-release/ (or $RELEASE_BUILD_DIR):
#   - waiting: 8 ports on 8 silent dravlin-modem-sim (--fault no-answer), the window shown
#     and started (F5); the program's CPU share over SECONDS_SAMPLED (default 30) seconds,
#     ROUNDS times (default 3). Target <= 1 % of a core.
#   - a run: UNITS (default 12) units on 4 ports of production-line simulators (--wire-time),
#     the log in a scratch folder (its file system is printed). strace follows the GUI thread
#     only: the longest time between the end of one wait for events (poll) and the start of
#     the next, that is the longest stretch the event loop did not look at its events, and the
#     longest fsync of the log. Target: no gap over 50 ms.
# Not part of the test command.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${RELEASE_BUILD_DIR:-$root/build-release}"
seconds="${SECONDS_SAMPLED:-30}"
rounds="${ROUNDS:-3}"
units="${UNITS:-12}"

"$root/scripts/install-deps.sh" xvfb xauth xdotool strace >/dev/null
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDRAVLIN_BUILD_TESTS=OFF \
  >/dev/null
cmake --build "$build" -j"${JOBS:-6}" --target dravlin dravlin-modem-sim >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cat >"$work/run.sh" <<'SH'
set -euo pipefail
build="$1" work="$2" seconds="$3" rounds="$4" units="$5" root="$6"
dravlin="$build/src/dravlin"
sim="$build/sim/dravlin-modem-sim"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT
# shellcheck source=bench/start-sim.sh
source "$root/scripts/bench/start-sim.sh"
echo '{"channel": 5, "power": "low", "air_rate": "20K", "serial_speed": 19200, "parity": "O"}' \
  >"$work/unit.json"
# Starts the station on the ports given, presses F5 and sets pid.
start_station() {
  local log="$1"
  shift
  LANG=C.UTF-8 "$dravlin" --station --from "$work/unit.json" --log "$log" "$@" \
    >"$work/dravlin.err" 2>&1 &
  pid=$!
  pids+=("$pid")
  local window
  window=$(xdotool search --sync --onlyvisible --pid "$pid" --name 'Dravlin' | tail -1)
  sleep 1
  xdotool windowfocus --sync "$window"
  xdotool key F5
}
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)

ports=()
for i in 1 2 3 4 5 6 7 8; do
  start_sim "silent$i" --fault no-answer
  ports+=(--port "$work/silent$i")
done
echo "| Round | CPU, 8 ports waiting, window shown |"
echo "|---|---|"
for round in $(seq "$rounds"); do
  start_station "$work/waiting-$round.csv" "${ports[@]}"
  sleep 2
  t0=$(ticks "$pid")
  sleep "$seconds"
  t1=$(ticks "$pid")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  awk -v r="$round" -v dt=$((t1 - t0)) -v hz="$hz" -v s="$seconds" 'BEGIN {
    printf "| %d | %.2f %% |\n", r, 100 * dt / hz / s }'
done

units_file="$work/units.json"
: >"$units_file"
for i in $(seq "$units"); do
  echo "{\"channel\": $((i % 16 + 1)), \"power\": \"high\", \"serial_speed\": 9600, \"parity\": \"N\"}" \
    >>"$units_file"
done
ports=()
for i in 1 2 3 4; do
  start_sim "line$i" --units "$units_file" --present 3000 --absent 1200
  ports+=(--port "$work/line$i")
done
log="$work/run.csv"
start_station "$log" "${ports[@]}" --count "$units"
strace -ttt -T -e trace=poll,ppoll,fsync,fdatasync -p "$pid" -o "$work/strace.txt" 2>/dev/null &
tracer=$!
for _ in $(seq 600); do
  rows=$(($(wc -l <"$log" 2>/dev/null || echo 1) - 1))
  [ "$rows" -ge "$units" ] && break
  sleep 0.1
done
sleep 1
kill "$tracer" 2>/dev/null || true
wait "$tracer" 2>/dev/null || true
echo
echo "units logged: $rows of $units; log on: $(findmnt -n -o FSTYPE,SOURCE -T "$log")"
awk '
  / (poll|ppoll)\(/ {
    start = $1; match($0, /<[0-9.]+>$/); duration = substr($0, RSTART + 1, RLENGTH - 2)
    if (last_end != "" && start - last_end > gap) gap = start - last_end
    last_end = start + duration; polls++
  }
  / (fsync|fdatasync)\(/ {
    match($0, /<[0-9.]+>$/); d = substr($0, RSTART + 1, RLENGTH - 2); syncs++
    if (d > sync) sync = d
  }
  END {
    printf "event-loop waits traced: %d; longest gap between them: %.1f ms\n", polls, gap * 1000
    printf "log syncs on the GUI thread: %d; longest: %.1f ms\n", syncs, sync * 1000
  }' "$work/strace.txt"
SH
xvfb-run -a -s "-screen 0 1280x1024x24" bash "$work/run.sh" "$build" "$work" "$seconds" \
  "$rounds" "$units" "$root"
