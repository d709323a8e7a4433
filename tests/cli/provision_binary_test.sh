#!/usr/bin/env bash
# Runs the real dravlin-cli provision against dravlin-modem-sim's production line on a
# pseudo-terminal: three units in turn (one already set), the CSV log and the simulator's
# record of what each unit left with; SIGTERM while waiting; a log with another header.
# Usage: provision_binary_test.sh DRAVLIN_CLI DRAVLIN_MODEM_SIM
set -uo pipefail
cli="$1"
sim="$2"
work="$(mktemp -d)"
sim_pid=""
failures=0

cleanup() {
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL $1"
  failures=$((failures + 1))
}

file='{"channel": 5, "power": "low", "air_rate": "20K", "serial_speed": 19200, "parity": "O"}'
echo "$file" >"$work/unit.json"
cat >"$work/units.jsonl" <<UNITS
$file
{"channel": 1, "power": "high", "air_rate": "2400", "serial_speed": 9600, "parity": "N"}
{"channel": 3, "power": "middle", "air_rate": "50K", "serial_speed": 9600, "parity": "N"}
UNITS

"$sim" --link "$work/modem" --log "$work/sim.log" --units "$work/units.jsonl" \
  --present 2200 --absent 600 >/dev/null &
sim_pid=$!
for _ in $(seq 100); do
  [ -e "$work/modem" ] && break
  sleep 0.05
done

timeout 15 "$cli" --port "$work/modem" provision --from "$work/unit.json" \
  --log "$work/line.csv" --count 3 >"$work/out" 2>"$work/err"
status=$?
[ "$status" = 0 ] || fail "three units: status $status, want 0 ($(cat "$work/err"))"
grep -q '^dravlin-cli: 3 units: 2 done, 1 already set, 0 failed$' "$work/err" ||
  fail "summary: $(cat "$work/err")"
[ "$(wc -l <"$work/out")" = 3 ] || fail "one stdout line per unit: $(cat "$work/out")"
grep -q "^$work/modem: unit 1: already set (" "$work/out" || fail "unit 1 already set"

header="time,port,unit,status,message,channel_before,power_before,air_rate_before,serial_speed_before,parity_before,channel_after,power_after,air_rate_after,serial_speed_after,parity_after"
expected="$header
,$work/modem,1,0,already set,5,low,20K,19200,O,5,low,20K,19200,O
,$work/modem,2,0,\"changed channel 1 -> 5, power high -> low, air rate 2400 -> 20K, serial 9600N -> 19200O; read back and verified\",1,high,2400,9600,N,5,low,20K,19200,O
,$work/modem,3,0,\"changed channel 3 -> 5, power middle -> low, air rate 50K -> 20K, serial 9600N -> 19200O; read back and verified\",3,middle,50K,9600,N,5,low,20K,19200,O"
got="$(sed -E '2,$ s/^[^,]*//' "$work/line.csv")"
[ "$got" = "$expected" ] || fail "log rows:
$got
want:
$expected"
grep -qE '^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9:.]+[+-][0-9]{2}:[0-9]{2},' <(sed -n 2p "$work/line.csv") ||
  fail "time with offset: $(sed -n 2p "$work/line.csv")"
grep -q "unit 2 leaves $file" "$work/sim.log" || fail "unit 2 left with the file's settings"

# Once the last unit has left the line is empty: the station waits until SIGTERM, which
# ends it at once.
for _ in $(seq 60); do
  grep -q "unit 3 leaves" "$work/sim.log" && break
  sleep 0.05
done
"$cli" --port "$work/modem" provision --from "$work/unit.json" --log "$work/line.csv" \
  >"$work/out" 2>"$work/err" &
station=$!
sleep 1
kill -TERM "$station"
wait "$station"
status=$?
[ "$status" = 0 ] || fail "SIGTERM while waiting: status $status"
grep -q '^dravlin-cli: 0 units: 0 done, 0 already set, 0 failed$' "$work/err" ||
  fail "summary after SIGTERM: $(cat "$work/err")"
[ "$(wc -l <"$work/line.csv")" = 4 ] || fail "the log is continued, not rewritten"

heard_before="$(grep -c heard "$work/sim.log")"
echo "time,port" >"$work/other.csv"
"$cli" --port "$work/modem" provision --from "$work/unit.json" --log "$work/other.csv" \
  >/dev/null 2>"$work/err"
status=$?
[ "$status" = 1 ] || fail "another header: status $status, want 1"
grep -q "is not the provision log's header" "$work/err" || fail "another header: $(cat "$work/err")"
sleep 0.2
[ "$(grep -c heard "$work/sim.log")" = "$heard_before" ] || fail "something was sent"

[ "$failures" = 0 ] && echo "all passed"
exit $((failures > 0))
