#!/usr/bin/env bash
# The production-line station (dravlin-cli provision) against dravlin-modem-sim --wire-time,
# units at 9600/none, default answer delay and --timeout:
#   per unit, from the probe it first answered to its verified row (the time on its stdout
#   line), channel, power and air rate changed: median and worst of RUNS (default 7),
#                                                         target <= 1.0 s
#   the same with the serial settings changed too (to 19200/odd)   target <= 1.5 s
#   from a unit's arrival to its first answer to a probe, while its port waits: 8 lines
#   on one station, each line's units 2 and 3 (the first is there at the start), the
#   lines' pauses between units 60 ms apart so the arrivals fall across the wait's cycle;
#   median and worst, from the simulators' logs              target worst <= 1.0 s
#   CPU of the dravlin-cli process while 8 ports wait for units (no modem answers), user +
#   system time over IDLE_S seconds (default 30) after a 2 s start, from the kernel's
#   accounting of the process (/proc/PID/stat, what getrusage reports for it), and over
#   the whole run from wait4's rusage                     target <= 1 % of a core
# Builds the two programs into build/ (or $BUILD_DIR) first. Not part of the test command.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
runs="${RUNS:-7}"
idle_s="${IDLE_S:-30}"
# shellcheck source=bench/cli-simulators.sh
source "$root/scripts/bench/cli-simulators.sh"

echo '{"channel": 1, "power": "high", "air_rate": "2400", "serial_speed": 9600, "parity": "N"}' \
  >"$work/units.jsonl"
echo '{"channel": 5, "power": "low", "air_rate": "20K", "serial_speed": 9600, "parity": "N"}' \
  >"$work/radio.json"
echo '{"channel": 5, "power": "low", "air_rate": "20K", "serial_speed": 19200, "parity": "O"}' \
  >"$work/serial.json"

# unit_seconds FILE: one unit on a fresh line, configured from FILE; prints its time taken
unit_seconds() {
  local name="u$RANDOM$RANDOM"
  start_sim "$name" --units "$work/units.jsonl" --present 5000
  local line
  line=$("$cli" --port "$work/$name" provision --from "$1" --count 1 2>/dev/null)
  kill "${pids[-1]}" 2>/dev/null || true
  case "$line" in
  *": done in "*) ;;
  *)
    echo "unit not done: $line" >&2
    exit 1
    ;;
  esac
  echo "$line" | sed -E 's/.*: done in ([0-9.]+) s:.*/\1/'
}

# median_and_worst FILE: "median worst" of RUNS units
median_and_worst() {
  local times=()
  for _ in $(seq "$runs"); do times+=("$(unit_seconds "$1")"); done
  echo "  units (s): ${times[*]}" >&2
  printf '%s\n' "${times[@]}" | sort -n |
    awk -v n="$runs" '{ t[NR] = $1 } END { printf "%s %s", t[int((n + 1) / 2)], t[n] }'
}

echo "channel, power and air rate changed:" >&2
read -r radio_median radio_worst <<<"$(median_and_worst "$work/radio.json")"
echo "with the serial settings changed too:" >&2
read -r serial_median serial_worst <<<"$(median_and_worst "$work/serial.json")"

echo '{"channel": 1, "power": "high", "air_rate": "2400", "serial_speed": 9600, "parity": "N"}' \
  >"$work/three.jsonl"
sed -n 1p "$work/three.jsonl" >>"$work/three.jsonl"
sed -n 1p "$work/three.jsonl" >>"$work/three.jsonl"
ports=()
for i in 0 1 2 3 4 5 6 7; do
  start_sim "arrive$i" --units "$work/three.jsonl" --present 2500 --absent $((1700 + 60 * i)) \
    --log "$work/arrive$i.log"
  ports+=(--port "$work/arrive$i")
done
echo "arrivals on 8 lines:" >&2
timeout 60 "$cli" "${ports[@]}" provision --from "$work/radio.json" --count 24 >/dev/null 2>"$work/arrive.err" ||
  { echo "the station failed: $(cat "$work/arrive.err")" >&2; exit 1; }
arrivals="$(for i in 0 1 2 3 4 5 6 7; do
  awk '/unit [0-9]+ arrives/ { waiting = $0 !~ /unit 1 arrives/; t = $1; next }
       waiting && /sent "COMISOK/ { print $1 - t; waiting = 0 }' "$work/arrive$i.log"
done | sort -n)"
echo "  arrival to first answer (ms): $(echo $arrivals)" >&2
read -r arrival_median arrival_worst <<<"$(echo "$arrivals" |
  awk '{ t[NR] = $1 } END { printf "%.2f %.2f", t[int((NR + 1) / 2)] / 1000, t[NR] / 1000 }')"

ports=()
for i in 1 2 3 4 5 6 7 8; do
  start_sim "idle$i" --fault no-answer
  ports+=("$work/idle$i")
done
echo "8 ports waiting for ${idle_s} s:" >&2
read -r idle_steady idle_whole <<<"$(/usr/bin/python3 - "$cli" "$work/radio.json" "$idle_s" "${ports[@]}" <<'PY'
import os, signal, subprocess, sys, time
cli, settings, seconds, ports = sys.argv[1], sys.argv[2], float(sys.argv[3]), sys.argv[4:]
args = [cli] + [a for p in ports for a in ("--port", p)] + ["provision", "--from", settings]
child = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
tick = os.sysconf("SC_CLK_TCK")
def cpu():
    fields = open(f"/proc/{child.pid}/stat").read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / tick
started = time.monotonic()
time.sleep(2)
cpu0, t0 = cpu(), time.monotonic()
time.sleep(seconds)
cpu1, t1 = cpu(), time.monotonic()
child.send_signal(signal.SIGTERM)
_, status, usage = os.wait4(child.pid, 0)
whole = time.monotonic() - started
print("%.2f %.2f" % (100 * (cpu1 - cpu0) / (t1 - t0),
                     100 * (usage.ru_utime + usage.ru_stime) / whole))
PY
)"

echo
echo "| Measure | Median | Worst | Target |"
echo "|---|---|---|---|"
echo "| per unit, channel, power and air rate changed | ${radio_median} s | ${radio_worst} s | <= 1.0 s |"
echo "| per unit, serial settings changed too | ${serial_median} s | ${serial_worst} s | <= 1.5 s |"
echo "| arrival to the first answered probe | ${arrival_median} s | ${arrival_worst} s | worst <= 1.0 s |"
echo "| CPU while 8 ports wait, steady (after start-up) | ${idle_steady} % | | <= 1 % |"
echo "| CPU while 8 ports wait, whole run with start-up | ${idle_whole} % | | <= 1 % |"
