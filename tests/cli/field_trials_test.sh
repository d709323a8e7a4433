#!/usr/bin/env bash
# The production line's field trials, through the real dravlin-cli against dravlin-modem-sim
# on pseudo-terminals: noise on an empty jig, a wide --timeout with units close behind each
# other, a modem that sends every answer twice, a modem deaf for a while after its serial
# switch, an adapter dropping out under a unit, a file size limit on the log, stdout and the
# trace, two stations starting on one new log, a second Ctrl-C during a write and one device
# named twice.
# Usage: field_trials_test.sh DRAVLIN_CLI DRAVLIN_MODEM_SIM
set -uo pipefail
export LANG=C.UTF-8
unset LANGUAGE LC_ALL LC_MESSAGES
cli="$1"
sim="$2"
work="$(mktemp -d)"
sims=()
failures=0

cleanup() {
  for pid in "${sims[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL $1"
  failures=$((failures + 1))
}

# start_sim NAME UNITS_FILE [simulator options...]: a line of units at $work/NAME, its log
# at $work/NAME.log.
start_sim() {
  local name="$1" units="$2"
  shift 2
  local args=(--link "$work/$name" --log "$work/$name.log")
  [ -n "$units" ] && args+=(--units "$units")
  "$sim" "${args[@]}" "$@" >/dev/null &
  sims+=($!)
  for _ in $(seq 100); do
    [ -e "$work/$name" ] && return 0
    sleep 0.05
  done
  echo "simulator $name did not start" >&2
  exit 1
}
# wait_for FILE PATTERN [TENTHS]: until a line of FILE matches (at most TENTHS/10 s, else 10 s).
wait_for() {
  for _ in $(seq "${3:-100}"); do
    grep -q "$2" "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}
rows() { grep -c "^20" "$1" 2>/dev/null; }

target='{"channel": 5, "power": "low"}'
echo "$target" >"$work/target.json"
echo '{"channel": 1}' >"$work/unit.txt"
printf '%s\n' '{"channel": 1}' '{"channel": 2}' '{"channel": 3}' >"$work/units3.txt"
printf '%s\n' '{"channel": 1}' '{"channel": 2}' '{"channel": 3}' '{"channel": 4}' \
  >"$work/units4.txt"
configured='leaves {"channel": 5, "power": "low"'

# Noise on an empty jig is no unit still there: every unit after the first is configured.
start_sim burst "$work/units3.txt" --present 2500 --absent 1500 --fault burst=300
timeout 25 "$cli" --port "$work/burst" provision --from "$work/target.json" --count 3 \
  --log "$work/burst.csv" >"$work/burst.out" 2>"$work/burst.err"
status=$?
[ "$status" = 0 ] || fail "noise on an empty jig: status $status, want 0 ($(cat "$work/burst.err"))"
[ "$(rows "$work/burst.csv")" = 3 ] || fail "noise on an empty jig: rows: $(cat "$work/burst.csv")"
wait_for "$work/burst.log" "unit 3 leaves" 40
[ "$(grep -c "$configured" "$work/burst.log")" = 3 ] ||
  fail "noise on an empty jig: units left unconfigured: $(grep leaves "$work/burst.log")"

# A wide --timeout does not stretch the wait for a unit to go: four units 1.5 s apart.
start_sim patient "$work/units4.txt" --present 2500 --absent 1500
timeout 30 "$cli" --port "$work/patient" --timeout 500 provision --from "$work/target.json" \
  --count 4 --log "$work/patient.csv" >"$work/patient.out" 2>"$work/patient.err"
status=$?
[ "$status" = 0 ] || fail "--timeout 500: status $status, want 0 ($(cat "$work/patient.err"))"
[ "$(rows "$work/patient.csv")" = 4 ] || fail "--timeout 500: rows: $(cat "$work/patient.csv")"
wait_for "$work/patient.log" "unit 4 leaves" 40
[ "$(grep -c "$configured" "$work/patient.log")" = 4 ] ||
  fail "--timeout 500: units left unconfigured: $(grep leaves "$work/patient.log")"

# Every answer sent twice, 25 ms apart, and power low refused: the repeated "OK" of the
# channel is no answer to the power setting, at either answer delay.
for delay in 20 40; do
  start_sim "twice$delay" "" --answer-delay "$delay" --fault repeat=25 --fault reject \
    --fault-command GL:1
  for verify in --no-verify ""; do
    name="answers twice, ${delay} ms, write ${verify:-with read-back}"
    "$cli" --port "$work/twice$delay" write --channel 5 --power low $verify \
      >"$work/out" 2>"$work/err"
    status=$?
    [ "$status" = 4 ] || fail "$name: status $status, want 4 ($(cat "$work/err"))"
    grep -q 'the modem refused power low ("NOT")' "$work/err" || fail "$name: $(cat "$work/err")"
    grep -q 'acknowledged: channel 5;' "$work/err" || fail "$name: channel: $(cat "$work/err")"
    grep -q 'air rate' "$work/err" && fail "$name: names the air rate: $(cat "$work/err")"
  done
  "$cli" --port "$work/twice$delay" --json read >"$work/out" 2>/dev/null
  grep -q '"channel": 5, .*"power": "high"' "$work/out" ||
    fail "answers twice, ${delay} ms: the modem holds: $(cat "$work/out")"
done
# Without read-back, a write that heard answers nobody asked for is no clean success.
start_sim echo "" --fault repeat=25
"$cli" --port "$work/echo" write --channel 5 --power low --no-verify >"$work/out" 2>"$work/err"
status=$?
[ "$status" = 6 ] || fail "repeated answers without read-back: status $status, want 6 ($(cat "$work/err"))"
grep -q 'not confirmed' "$work/err" || fail "repeated answers without read-back: $(cat "$work/err")"
"$cli" --port "$work/echo" write --channel 6 --power middle >"$work/out" 2>"$work/err"
status=$?
[ "$status" = 0 ] || fail "repeated answers with read-back: status $status, want 0 ($(cat "$work/err"))"
grep -q 'read back and verified' "$work/out" || fail "repeated answers with read-back: $(cat "$work/out")"

# A modem deaf for a while after its serial "OK" is found at its new settings and verified.
target5='{"channel": 5, "serial_speed": 19200, "parity": "O"}'
echo "$target5" >"$work/target5.json"
for deaf in 300 1000; do
  start_sim "deaf$deaf" "$work/unit.txt" --present 8000 --fault "deaf-after-serial=$deaf"
  timeout 15 "$cli" --port "$work/deaf$deaf" provision --from "$work/target5.json" --count 1 \
    --log "$work/deaf$deaf.csv" >"$work/out" 2>"$work/err"
  status=$?
  [ "$status" = 0 ] || fail "deaf for $deaf ms after the serial switch: status $status ($(cat "$work/err"))"
  grep -q '^20[^,]*,[^,]*,1,0,"changed .*; read back and verified",' "$work/deaf$deaf.csv" ||
    fail "deaf for $deaf ms: row: $(cat "$work/deaf$deaf.csv")"
done

# An adapter dropping out for 400 ms under a configured unit: the same unit, never recorded
# again. Dropping out while the unit is configured (its answers 100 ms late, so that takes
# about a second): one row, with the final outcome.
dropout_trial() {
  local name="$1" at="$2" delay="$3" margin="$4"
  start_sim "$name" "$work/unit.txt" --present 6000 --fault "dropout=$at,400" --answer-delay "$delay"
  "$cli" --port "$work/$name" --timeout "$margin" provision --from "$work/target.json" \
    --count 2 --log "$work/$name.csv" >"$work/$name.out" 2>"$work/$name.err" &
  local station=$!
  wait_for "$work/$name.log" "unit 1 leaves" 100 || fail "dropout $name: the unit never left"
  sleep 1.5
  kill -TERM "$station" 2>/dev/null
  wait "$station"
  local status=$?
  [ "$status" = 0 ] || fail "dropout $name: status $status, want 0 ($(cat "$work/$name.err"))"
  [ "$(rows "$work/$name.csv")" = 1 ] || fail "dropout $name: rows: $(cat "$work/$name.csv")"
  grep -q "$configured" "$work/$name.log" ||
    fail "dropout $name: left unconfigured: $(grep leaves "$work/$name.log")"
}
dropout_trial dropleaving 2000 20 100
# A unit 100 ms slow is found by the slow-modem rule in about 0.8 s and configured for
# about another second: the dropout comes in the middle of that.
dropout_trial dropconfiguring 1300 100 300
grep -q '^20[^,]*,[^,]*,1,0,"changed .*dropped out' "$work/dropconfiguring.csv" ||
  fail "dropout while configuring: the row does not say so: $(cat "$work/dropconfiguring.csv")"

# A file size limit is a write failure, never death by a signal: the log (status 7, the row
# on stderr), stdout (said on stderr) and the trace (said on stderr).
start_sim limit "" --channel 5 --power 1
header="time,port,unit,status,message,channel_before,power_before,air_rate_before,serial_speed_before,parity_before,channel_after,power_after,air_rate_after,serial_speed_after,parity_after"
echo "$header" >"$work/limit.csv"
start_sim limitline "$work/unit.txt" --present 3000
# The limit binds every file the program writes: its messages go through a pipe.
prlimit --fsize=$(($(stat -c %s "$work/limit.csv") + 20)) "$cli" --port "$work/limitline" \
  provision --from "$work/target.json" --log "$work/limit.csv" --count 1 \
  2>&1 >"$work/out" | cat >"$work/err"
status=${PIPESTATUS[0]}
[ "$status" = 7 ] || fail "size limit on the log: status $status, want 7 ($(cat "$work/err"))"
grep -q '^dravlin-cli: the log could not be written: File too large' "$work/err" ||
  fail "size limit on the log: $(cat "$work/err")"
grep -q '^dravlin-cli: 1 unit: 1 done, 0 already set, 0 failed; 1 not in the log$' "$work/err" ||
  fail "size limit on the log: no summary: $(cat "$work/err")"
[ "$(cat "$work/limit.csv")" = "$header" ] || fail "size limit on the log: torn: $(cat "$work/limit.csv")"
prlimit --fsize=100 "$cli" --port "$work/limit" --json read 2>&1 >"$work/limit.out" |
  cat >"$work/err"
status=${PIPESTATUS[0]}
[ "$status" = 7 ] || fail "size limit on stdout: status $status, want 7 ($(cat "$work/err"))"
grep -q '^dravlin-cli: stdout could not be written: File too large' "$work/err" ||
  fail "size limit on stdout: $(cat "$work/err")"
prlimit --fsize=100 "$cli" --port "$work/limit" --trace "$work/limit.trace" read 2>&1 |
  cat >"$work/out"
status=${PIPESTATUS[0]}
[ "$status" = 0 ] || fail "size limit on the trace: status $status, want 0 ($(cat "$work/out"))"
grep -q "^dravlin-cli: --trace $work/limit.trace could not be written: File too large" "$work/out" ||
  fail "size limit on the trace: $(cat "$work/out")"
grep -q 'channel 5' "$work/out" || fail "size limit on the trace: the read: $(cat "$work/out")"

# Two stations starting together on a new log write its header once.
for round in $(seq 10); do
  log="$work/shared$round.csv"
  "$cli" --port "$work/none${round}a" provision --from "$work/target.json" --log "$log" \
    >/dev/null 2>"$work/a.err" &
  first=$!
  "$cli" --port "$work/none${round}b" provision --from "$work/target.json" --log "$log" \
    >/dev/null 2>"$work/b.err" &
  second=$!
  wait_for "$work/a.err" "waiting for the device" 50
  wait_for "$work/b.err" "waiting for the device" 50
  kill -TERM "$first" "$second" 2>/dev/null
  wait "$first" "$second"
  [ "$(wc -l <"$log")" = 1 ] && [ "$(cat "$log")" = "$header" ] ||
    fail "two stations on a new log, round $round: $(cat "$log")"
done

# A second Ctrl-C while a unit is written ends the run at once with status 130, the unit
# recorded as far as it got.
start_sim interrupt "$work/unit.txt" --present 8000 --answer-delay 150
"$cli" --port "$work/interrupt" --timeout 500 provision --from "$work/target.json" \
  --log "$work/interrupt.csv" >"$work/out" 2>"$work/err" &
station=$!
wait_for "$work/interrupt.log" 'heard  "XD:' 100 || fail "second Ctrl-C: no write heard"
kill -INT "$station"
sleep 0.05
kill -INT "$station"
wait "$station"
status=$?
[ "$status" = 130 ] || fail "second Ctrl-C during a write: status $status, want 130 ($(cat "$work/err"))"
grep -q '^20[^,]*,[^,]*,1,6,"\?interrupted before the unit was finished' "$work/interrupt.csv" ||
  fail "second Ctrl-C: row: $(cat "$work/interrupt.csv")"

# The same device named twice is refused before anything is opened, also when it is missing.
"$cli" --port "$work/absent" --port "$work/./absent" read >/dev/null 2>"$work/err"
status=$?
[ "$status" = 1 ] || fail "a missing device named twice: status $status, want 1 ($(cat "$work/err"))"
grep -q 'name the same device' "$work/err" || fail "a missing device named twice: $(cat "$work/err")"

[ "$failures" = 0 ] && echo "all passed"
exit $((failures > 0))
