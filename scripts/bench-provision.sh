#!/usr/bin/env bash
# The production-line station (dravlin-cli provision) against dravlin-modem-sim --wire-time,
# default answer delay (20 ms) and --timeout:
#   per unit, from the probe it first answered to its verified row (the time on its stdout
#   line), channel, power and air rate changed: median and worst of RUNS (default 7),
#                                                         target <= 1.0 s
#   the same with the serial settings changed too (to 19200/odd)   target <= 1.5 s
#   from a unit's arrival to the first probe it answered within that probe's wait (the
#   simulator's log: the whole answer sent before the next command came), for a unit at
#   each of the 18 line settings: ARRIVALS rounds (default 20), each two stations on 9 lines
#   (--line 9600N, so 9600/none is the likely setting and the other 17 wait their turn in
#   the cycle), each line with a unit there for the first 10 s (longer than a cycle) and a
#   second one at that line's setting arriving after a random absence of 2 s to 2 s +
#   SPREAD_MS (default 9000, more than a cycle), so it meets the cycle at a random phase;
#   median and worst of the rounds
#                        target worst <= 0.6 s likely, <= 3.0 s every other setting
#   On a pseudo-terminal the simulator cannot tell even parity from none (Linux clears
#   PARENB on both sides), so a unit at even answers the probes at none of its speed as
#   well, and the other way round: those rows are the earlier of the two settings' turns,
#   marked "E~N"; the odd rows are exact, and the cycle gives every setting but the likely
#   one the same single turn.
#   the same for a modem answering 150 ms after each command (--answer-delay 150), at
#   SLOW_LINES (default 1200E 9600O 38400O), on a station of its own with --timeout 200
#   (what the docs advise for a slow modem, and what the reads and writes of a station
#   without the slow-modem rule need), in cycles of the idle station's probe cycle
#                                                         target within two cycles
#   CPU of the dravlin-cli process while 8 ports wait for units (no modem answers), user +
#   system time over IDLE_S seconds (default 30) after a 2 s start, from the kernel's
#   accounting of the process (/proc/PID/stat, what getrusage reports for it), and over
#   the whole run from wait4's rusage: process CPU time, not a share of the busy machine
#                                                         target <= 1 % of a core
#   the idle probe cycle: the time between two probes at 1200/odd on an idle port
# Builds the two programs into build/ (or $BUILD_DIR) first. Not part of the test command.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
runs="${RUNS:-7}"
idle_s="${IDLE_S:-30}"
arrivals_n="${ARRIVALS:-20}"
spread_ms="${SPREAD_MS:-9000}"
read -r -a slow_lines <<<"${SLOW_LINES:-1200E 9600O 38400O}"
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

settings=(1200E 1200O 1200N 2400E 2400O 2400N 4800E 4800O 4800N 9600E 9600O 9600N
  19200E 19200O 19200N 38400E 38400O 38400N)
echo '{"channel": 1, "power": "high", "air_rate": "2400", "serial_speed": null, "parity": null}' \
  >"$work/channel.json"
# unit_pair SETTING: two units at SETTING, as lines of a --units file
unit_pair() {
  local unit
  unit="{\"channel\": 1, \"power\": \"high\", \"air_rate\": \"2400\", \"serial_speed\": ${1%[EON]}, \"parity\": \"${1: -1}\"}"
  printf '%s\n%s\n' "$unit" "$unit"
}
# first_answer LOG: ms from the second unit's arrival to the first answer sent before the
# next command reached the modem (an answer the station still waited for), or "none"
first_answer() {
  awk '/unit 2 arrives/ { t = $1; armed = 1; next }
       !armed { next }
       / (heard|ignored) / { probe = / heard .*%\^CTS/; next }
       /sent "COMISOK/ && probe { print $1 - t; found = 1; exit }
       END { if (!found) print "none" }' "$1"
}
for s in "${settings[@]}" "${slow_lines[@]}"; do unit_pair "$s" >"$work/pair$s.jsonl"; done
station_s=$(((10000 + 2000 + spread_ms + 12000 + 999) / 1000))
for round in $(seq "$arrivals_n"); do
  ports=()
  more_ports=()
  slow_ports=()
  for s in "${settings[@]}"; do
    start_sim "a${round}_$s" --units "$work/pair$s.jsonl" --present 10000 \
      --absent $((2000 + RANDOM % (spread_ms + 1))) --log "$work/a${round}_$s.log"
    if [ "${#ports[@]}" -lt 18 ]; then
      ports+=(--port "$work/a${round}_$s")
    else
      more_ports+=(--port "$work/a${round}_$s")
    fi
  done
  for s in "${slow_lines[@]}"; do
    start_sim "s${round}_$s" --units "$work/pair$s.jsonl" --present 10000 --answer-delay 150 \
      --absent $((2000 + RANDOM % (spread_ms + 1))) --log "$work/s${round}_$s.log"
    slow_ports+=(--port "$work/s${round}_$s")
  done
  # A station takes at most 12 ports: the 18 lines are two stations of 9.
  "$cli" "${ports[@]}" --line 9600N provision --from "$work/channel.json" >/dev/null 2>&1 &
  stations=($!)
  "$cli" "${more_ports[@]}" --line 9600N provision --from "$work/channel.json" >/dev/null 2>&1 &
  stations+=($!)
  "$cli" "${slow_ports[@]}" --line 9600N --timeout 200 provision --from "$work/channel.json" \
    >/dev/null 2>&1 &
  stations+=($!)
  # Until every line's second unit has answered, or the round's time is up.
  for _ in $(seq $((station_s * 2))); do
    sleep 0.5
    if ! grep -l 'unit 2 arrives' "$work/a${round}_"*.log "$work/s${round}_"*.log | wc -l |
      grep -qx $((${#settings[@]} + ${#slow_lines[@]})); then continue; fi
    missing=0
    for log in "$work/a${round}_"*.log "$work/s${round}_"*.log; do
      [ "$(first_answer "$log")" = none ] && missing=1 && break
    done
    [ "$missing" = 0 ] && break
  done
  kill "${stations[@]}" 2>/dev/null || true
  wait "${stations[@]}" 2>/dev/null || true
  for s in "${settings[@]}"; do echo "$s $(first_answer "$work/a${round}_$s.log")"; done \
    >>"$work/arrivals"
  for s in "${slow_lines[@]}"; do echo "$s $(first_answer "$work/s${round}_$s.log")"; done \
    >>"$work/slow-arrivals"
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  pids=()
  echo "  round $round of $arrivals_n" >&2
done
# arrival_row SETTING FILE: "median worst" in seconds of SETTING's arrivals in FILE, a
# missed arrival counting as worse than any
arrival_row() {
  awk -v s="$1" '$1 == s { n++; v[n] = ($2 == "none") ? 1e9 : $2 }
    END {
      for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (v[j] < v[i]) { x = v[i]; v[i] = v[j]; v[j] = x }
      m = v[int((n + 1) / 2)]; w = v[n]
      printf "%s %s", (m >= 1e9 ? "missed" : sprintf("%.2f", m / 1000)), (w >= 1e9 ? "missed" : sprintf("%.2f", w / 1000))
    }' "$2"
}

ports=()
for i in 1 2 3 4 5 6 7 8; do
  start_sim "idle$i" --fault no-answer --log "$work/idle$i.log"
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

cycle_ms=$(awk '/1200,odd/ { if (seen) { print $1 - last; exit } last = $1; seen = 1 }' "$work/idle1.log")

echo
echo "| Measure | Median | Worst | Target |"
echo "|---|---|---|---|"
echo "| per unit, channel, power and air rate changed | ${radio_median} s | ${radio_worst} s | <= 1.0 s |"
echo "| per unit, serial settings changed too | ${serial_median} s | ${serial_worst} s | <= 1.5 s |"
echo "| CPU while 8 ports wait, steady (after start-up) | ${idle_steady} % | | <= 1 % |"
echo "| CPU while 8 ports wait, whole run with start-up | ${idle_whole} % | | <= 1 % |"
echo "| the idle port's probe cycle | ${cycle_ms} ms | | |"
echo
echo "Arrival to the first answered probe, ${arrivals_n} arrivals at each setting (--line 9600N):"
echo
echo "| Setting | Median | Worst | Target |"
echo "|---|---|---|---|"
for s in "${settings[@]}"; do
  read -r median worst <<<"$(arrival_row "$s" "$work/arrivals")"
  note=""
  case "$s" in *E | *N) note=" (E~N)" ;; esac
  target="<= 3.0 s"
  [ "$s" = 9600N ] && target="<= 0.6 s (likely)"
  echo "| ${s}${note} | ${median} s | ${worst} s | ${target} |"
done
for s in "${slow_lines[@]}"; do
  read -r median worst <<<"$(arrival_row "$s" "$work/slow-arrivals")"
  cycles=$(awk -v w="$worst" -v c="$cycle_ms" 'BEGIN { if (w == "missed" || c == "") print "-"; else printf "%.2f", w * 1000 / c }')
  echo "| ${s}, 150 ms modem | ${median} s | ${worst} s (${cycles} cycles) | within 2 cycles |"
done
