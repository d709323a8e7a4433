#!/usr/bin/env bash
# Runs the real dravlin-cli provision against dravlin-modem-sim's production line on a
# pseudo-terminal: three units in turn (one already set), the CSV log and the simulator's
# record of what each unit left with; SIGTERM while waiting; a log with another header.
# Then the trials of a production line: a full disk (a file size limit), the log replaced
# while the run goes on, a log whose last row was cut, a hang-up mid-unit, stdout into
# `head`, a port that cannot be opened when the run starts, and a unit answering at the
# edge of its wait left in place.
# Usage: provision_binary_test.sh DRAVLIN_CLI DRAVLIN_MODEM_SIM
set -uo pipefail
cli="$1"
sim="$2"
work="$(mktemp -d)"
sim_pid=""
failures=0

sims=()
cleanup() {
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null
  for pid in "${sims[@]}"; do kill "$pid" 2>/dev/null; done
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


# A simulator of its own for each trial: start_sim NAME PRESENT_MS [more options]; units
# from units.jsonl, the line at $work/NAME, its log at $work/NAME.log.
start_sim() {
  local name="$1" present="$2"
  shift 2
  "$sim" --link "$work/$name" --log "$work/$name.log" --units "$work/units.jsonl" \
    --present "$present" --absent 600 "$@" >/dev/null &
  sims+=($!)
  for _ in $(seq 100); do
    [ -e "$work/$name" ] && break
    sleep 0.05
  done
}
# wait_for FILE PATTERN: until a line of FILE matches (at most 10 s).
wait_for() {
  for _ in $(seq 200); do
    grep -q "$2" "$1" 2>/dev/null && return 0
    sleep 0.05
  done
  return 1
}
row_count() { grep -c "^20" "$1"; }

# A full disk, as a file size limit: unit 1's row does not fit. The log keeps no part of
# it, the run takes no more units, the row goes to stderr, and the status is 7.
start_sim full 2200
printf '%s\n%s\n' "$header" "2024-05-05T17:00:00.000+02:00,old,1,0,already set,5,low,20K,19200,O,5,low,20K,19200,O" >"$work/full.csv"
cp "$work/full.csv" "$work/full.before"
limit=$(($(stat -c %s "$work/full.csv") + 40))
prlimit --fsize=$limit "$cli" --port "$work/full" provision \
  --from "$work/unit.json" --log "$work/full.csv" --count 3 2>&1 >"$work/out" |
  cat >"$work/err"
status=${PIPESTATUS[0]}
[ "$status" = 7 ] || fail "disk full: status $status, want 7 ($(cat "$work/err"))"
cmp -s "$work/full.csv" "$work/full.before" || fail "disk full: the log changed: $(tail -c 200 "$work/full.csv")"
grep -q "^dravlin-cli: the log could not be written: File too large; no more units are taken" "$work/err" ||
  fail "disk full: no failure message: $(cat "$work/err")"
grep -q "^20[^,]*,$work/full,1,0,already set,5,low,20K,19200,O,5,low,20K,19200,O$" "$work/err" ||
  fail "disk full: unit 1's row is not on stderr: $(cat "$work/err")"
grep -q '^dravlin-cli: 1 unit: 0 done, 1 already set, 0 failed; 1 not in the log$' "$work/err" ||
  fail "disk full: summary: $(cat "$work/err")"
sed -n '/unit 2 arrives/,$p' "$work/full.log" | grep -q 'heard  "XD' &&
  fail "disk full: unit 2 was read after the log failed"

# The log replaced while the run goes on (an editor's save): the next row goes to the file
# the path names.
start_sim moved 2200
"$cli" --port "$work/moved" provision --from "$work/unit.json" --log "$work/moved.csv" \
  --count 2 >"$work/out" 2>"$work/err" &
station=$!
wait_for "$work/moved.csv" "^20.*,1,0," || fail "replaced log: no first row"
cp "$work/moved.csv" "$work/t" && mv "$work/t" "$work/moved.csv"
wait "$station"
status=$?
[ "$status" = 0 ] || fail "replaced log: status $status ($(cat "$work/err"))"
[ "$(row_count "$work/moved.csv")" = 2 ] || fail "replaced log: rows: $(cat "$work/moved.csv")"
grep -q "moved.csv was replaced by another file with the log's header; continued in it" "$work/err" ||
  fail "replaced log: not said: $(cat "$work/err")"

# A log whose last row stops inside a quoted message: the cut tail is moved beside the log
# and the new row starts a line of its own.
start_sim cut 2200
cut_tail=',/dev/ttyUSB0,1,0,"changed channel 1 -> 5, pow'
printf '%s\n%s\n%s' "$header" "2024-05-05T17:00:00.000+02:00,old,1,0,already set,5,low,20K,19200,O,5,low,20K,19200,O" "2024-05-05T17:00:01.000+02:00$cut_tail" >"$work/cut.csv"
"$cli" --port "$work/cut" provision --from "$work/unit.json" --log "$work/cut.csv" --count 1 \
  >"$work/out" 2>"$work/err"
status=$?
[ "$status" = 0 ] || fail "cut row: status $status ($(cat "$work/err"))"
[ "$(sed -n 2p "$work/cut.csv" | cut -d, -f2)" = old ] || fail "cut row: row 1 lost"
[ "$(sed -n 3p "$work/cut.csv" | cut -d, -f2-4)" = "$work/cut,1,0" ] ||
  fail "cut row: the new row is not a line of its own: $(cat "$work/cut.csv")"
[ "$(wc -l <"$work/cut.csv")" = 3 ] || fail "cut row: $(cat "$work/cut.csv")"
[ "$(cat "$work/cut.csv.cut")" = "2024-05-05T17:00:01.000+02:00$cut_tail" ] ||
  fail "cut row: the tail is not beside the log"
grep -q "cut.csv: its last row was cut short; moved it to $work/cut.csv.cut" "$work/err" ||
  fail "cut row: not said: $(cat "$work/err")"

# A hang-up (an ssh session dropping) while a unit is written ends the run as Ctrl-C does:
# the unit is finished and logged.
start_sim hup 3000
"$cli" --port "$work/hup" provision --from "$work/unit.json" --log "$work/hup.csv" \
  >"$work/out" 2>"$work/err" &
station=$!
wait_for "$work/hup.log" 'heard  "GL:' || fail "SIGHUP: no write heard"
kill -HUP "$station"
wait "$station"
status=$?
[ "$status" = 0 ] || fail "SIGHUP: status $status ($(cat "$work/err"))"
# Unit 1 of the line is already set; unit 2 is written.
grep -q "^20[^,]*,$work/hup,2,0,\"changed" "$work/hup.csv" || fail "SIGHUP: no row: $(cat "$work/hup.csv")"
grep -q '^dravlin-cli: 2 units: 1 done, 1 already set, 0 failed$' "$work/err" ||
  fail "SIGHUP: summary: $(cat "$work/err")"

# stdout into `head -n 1`: the reader goes away after unit 1; unit 2 is still logged and
# the run ends 0.
start_sim head 2200
"$cli" --port "$work/head" provision --from "$work/unit.json" --log "$work/head.csv" \
  --count 2 2>"$work/err" | head -n 1 >"$work/out"
status=${PIPESTATUS[0]}
[ "$status" = 0 ] || fail "| head: status $status, want 0 ($(cat "$work/err"))"
[ "$(row_count "$work/head.csv")" = 2 ] || fail "| head: rows: $(cat "$work/head.csv")"
[ "$(wc -l <"$work/out")" = 1 ] || fail "| head: $(cat "$work/out")"

# A port that cannot be opened is said when the run starts; its station waits for the
# device and joins when it appears.
"$cli" --port "$work/late" provision --from "$work/unit.json" --log "$work/late.csv" \
  --count 1 >"$work/out" 2>"$work/err" &
station=$!
wait_for "$work/err" "^dravlin-cli: $work/late: .*(status 2); waiting for the device$" ||
  fail "missing port: not said at the start: $(cat "$work/err")"
start_sim late 2200
wait "$station"
status=$?
[ "$status" = 0 ] || fail "missing port that joined: status $status ($(cat "$work/err"))"
grep -q "^dravlin-cli: $work/late: opened; waiting for units$" "$work/err" ||
  fail "missing port: joining not said: $(cat "$work/err")"
[ "$(row_count "$work/late.csv")" = 1 ] || fail "missing port: rows: $(cat "$work/late.csv")"
timeout 5 "$cli" --port "$work/never" provision --from "$work/unit.json" >/dev/null 2>"$work/err" &
station=$!
sleep 1.5
kill -TERM "$station"
wait "$station"
status=$?
[ "$status" = 2 ] || fail "a port never opened: status $status, want 2"
[ "$(grep -c "$work/never: .*(status 2)" "$work/err")" = 2 ] ||
  fail "a port never opened: said at the start and in the summary: $(cat "$work/err")"

# A unit answering 95-135 ms after each command (a probe's wait is 117 ms), left on the
# jig for 10 s, is one unit.
start_sim slow 12000 --answer-delay 95-135
"$cli" --port "$work/slow" provision --from "$work/unit.json" --log "$work/slow.csv" \
  >"$work/out" 2>"$work/err" &
station=$!
sleep 8
kill -TERM "$station"
wait "$station"
[ "$(row_count "$work/slow.csv")" = 1 ] || fail "late answers: rows: $(cat "$work/slow.csv")"
grep -q '^dravlin-cli: 1 unit: ' "$work/err" || fail "late answers: $(cat "$work/err")"

[ "$failures" = 0 ] && echo "all passed"
exit $((failures > 0))
