#!/usr/bin/env bash
# Runs the real dravlin-cli against dravlin-modem-sim on pseudo-terminals: exit statuses,
# results on stdout, messages on stderr, cloning a configuration, two ports at once, a
# modem slower than the margin.
# Usage: real_binary_test.sh DRAVLIN_CLI DRAVLIN_MODEM_SIM
set -uo pipefail
export LANG=C.UTF-8
unset LANGUAGE LC_ALL LC_MESSAGES
cli="$1"
sim="$2"
work="$(mktemp -d)"
pids=()
failures=0

cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# start_sim NAME [simulator options...]: a modem on $work/NAME
start_sim() {
  local name="$1"
  shift
  "$sim" --link "$work/$name" --log "$work/$name.log" "$@" >/dev/null &
  pids+=($!)
  for _ in $(seq 100); do
    [ -e "$work/$name" ] && return 0
    sleep 0.05
  done
  echo "simulator $name did not start" >&2
  exit 1
}

# check NAME EXPECTED_STATUS EXPECTED_STDOUT STDERR_PART -- ARGS...
check() {
  local name="$1" want_status="$2" want_out="$3" want_err="$4"
  shift 5
  local out err status
  out="$("$cli" "$@" 2>"$work/stderr")"
  status=$?
  err="$(cat "$work/stderr")"
  if [ "$status" != "$want_status" ] || [ "$out" != "$want_out" ] ||
    [[ "$err" != *"$want_err"* ]]; then
    echo "FAIL $name: status $status (want $want_status)"
    echo "  stdout: $out"
    echo "  want:   $want_out"
    echo "  stderr: $err (want a part: $want_err)"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

start_sim a --channel 7 --power 5 --air-rate 20K --baud 19200 --parity O
start_sim b
start_sim silent --fault no-answer
start_sim slow --baud 19200 --parity O --answer-delay 150
# A second "OK" and a "NOT" 3 ms behind answers, and a modem that never answers "GL:".
start_sim echoes --stray OK --stray-after "%^CTS" --stray-after "XD:" --fault no-answer \
  --fault-command "GL:"
start_sim naysayer --stray NOT --stray-after "%^CTS" --stray-after "XD:" --stray-after "GL:"

# unchanged FILE CHECKSUM NAME: fails NAME when FILE's checksum is no longer CHECKSUM
unchanged() {
  if [ "$(cksum <"$1")" != "$2" ]; then
    echo "FAIL $3: $1 was changed"
    failures=$((failures + 1))
  fi
}

check "read --json at 19200 odd" 0 \
  "{\"port\": \"$work/a\", \"channel\": 7, \"frequency\": \"488.63MHz\", \"power\": \"middle\", \"air_rate\": \"20K\", \"serial_speed\": 19200, \"parity\": \"O\", \"status\": 0}" \
  "" -- --port "$work/a" --json read
"$cli" --port "$work/a" --json read >"$work/unit.json"

check "detect --json, found and not" 3 \
  "{\"port\": \"$work/a\", \"serial_speed\": 19200, \"parity\": \"O\", \"status\": 0}
{\"port\": \"$work/silent\", \"serial_speed\": null, \"parity\": null, \"status\": 3, \"error\": \"no modem answered at any of the 18 speed and parity combinations; check its power and the data cable\"}" \
  "" -- --port "$work/a" --port "$work/silent" --timeout 20 --json detect

check "clone with write --from" 0 \
  "$work/b: written: channel 7, power middle, air rate 20K, serial 19200O; read back and verified" \
  "" -- --port "$work/b" write --from "$work/unit.json"

# An option beside --from wins over the file's value.
check "write --from with --channel" 0 \
  "$work/b: written: channel 3, power middle, air rate 20K, serial 19200O; read back and verified" \
  "" -- --port "$work/b" write --from "$work/unit.json" --channel 3

# A failed read saved as JSON is no settings file.
"$cli" --port "$work/silent" --timeout 20 --json read >"$work/failed.json" 2>/dev/null
check "write --from a failed read" 1 "" "records a failed read (status 3)" \
  -- --port "$work/b" write --from "$work/failed.json"
check "write --from a file no read succeeds on" 1 "" "--from /proc/self/mem: " \
  -- --port "$work/b" write --from /proc/self/mem
printf '{"\\u001b[2J": 1}' >"$work/escape.json"
check "a key with control characters is shown escaped" 1 "" 'unknown key "\u001b[2J"' \
  -- --port "$work/b" write --from "$work/escape.json"

# A stray line right behind an answer is not the next command's answer.
check "a stray OK is no acknowledgement" 6 "" \
  "no answer to the power setting; acknowledged: channel 5; sent, not acknowledged: power low" \
  -- --port "$work/echoes" --timeout 50 write --channel 5 --power low
check "a stray NOT is no refusal" 0 \
  "$work/naysayer: written: channel 5, power low, air rate 20K; read back and verified" "" \
  -- --port "$work/naysayer" write --channel 5 --power low --air-rate 20K

check "two ports at once" 0 \
  "$work/a: modem at 19200 Bd, odd parity (19200O)
$work/b: modem at 19200 Bd, odd parity (19200O)" \
  "" -- --port "$work/a" --port "$work/b" detect

check "no modem answers" 3 "" "no modem answered" -- --port "$work/silent" --timeout 20 detect

check "largest status of several ports" 3 \
  "$work/a: channel 7 (488.63MHz), power middle, air rate 20K, serial 19200O" \
  "$work/silent: no modem answered" \
  -- --port "$work/a" --port "$work/silent" --timeout 50 --line 19200O read

# Its late answers reach the port while the next probes wait: never taken for the modem.
check "modem slower than the margin" 3 "" "no modem answered" -- --port "$work/slow" detect
check "modem within a wider margin" 0 "$work/slow: modem at 19200 Bd, odd parity (19200O)" "" \
  -- --port "$work/slow" --timeout 500 detect

# A port held by another run: Qt Serial Port's lock file names the holder. The holder
# broadcasts far longer than the check takes and is ended once the check is done.
"$cli" --port "$work/b" broadcast power low --seconds 600 >/dev/null 2>&1 &
holder=$!
holding=no
for _ in $(seq 400); do
  grep -q 'YCGL' "$work/b.log" && holding=yes && break
  sleep 0.05
done
if [ "$holding" = yes ]; then
  check "port in use" 2 "" "is in use by process $holder" -- --port "$work/b" detect
  if ! kill -0 "$holder" 2>/dev/null; then
    echo "FAIL port in use: the holder ended before the check was done"
    failures=$((failures + 1))
  fi
else
  echo "FAIL port in use: the holder never broadcast on $work/b"
  failures=$((failures + 1))
fi
kill "$holder" 2>/dev/null
wait "$holder" 2>/dev/null

check "missing device" 2 "" "$work/none does not exist" -- --port "$work/none" read

# Port names: a relative path is taken from the working folder, a bare name from /dev.
mkdir -p "$work/sub"
cd "$work" || exit 1
check "relative path" 2 "" "$work/sub/none does not exist" -- --port sub/none read
check "relative path to a modem" 0 "./b: modem at 19200 Bd, odd parity (19200O)" "" \
  -- --port ./b detect
cd - >/dev/null || exit 1
check "bare name" 2 "" "/dev/nosuchtty9 does not exist" -- --port nosuchtty9 read
touch "$work/plain-file"
for device in "$work/plain-file" "$work/sub" /dev/null /dev/zero; do
  check "not a serial device: $device" 2 "" "$device is not a serial device" \
    -- --port "$device" read
done
check "the same device twice" 1 "" "name the same device, $(readlink -f "$work/b")" \
  -- --port "$work/b" --port "$(readlink -f "$work/b")" detect
printf '{"channel": 5}\n' >"$work/unit5.json"
check "the same device twice on a line" 1 "" "name the same device" \
  -- --port "$work/b" --port "$(readlink -f "$work/b")" provision --from "$work/unit5.json" \
  --log "$work/refused.csv"
if [ -e "$work/refused.csv" ]; then
  echo "FAIL a refused provision run created its log"
  failures=$((failures + 1))
else
  echo "ok   a refused provision run leaves no log"
fi

# A write to a COM number that stands for no device lists every setting as not sent.
out="$("$cli" --port COM12 --json write --channel 3 --serial 4800E 2>/dev/null)"
status=$?
if [ "$status" != 2 ] ||
  [[ "$out" != *'"acknowledged": [], "unacknowledged": [], "not_sent": ["channel", "serial"]'* ]]; then
  echo "FAIL write --json to an unmapped COM: status $status, $out"
  failures=$((failures + 1))
else
  echo "ok   write --json to an unmapped COM"
fi

check "--json refused for oas" 1 "" "--json applies to read, detect, write, ports and provision only" \
  -- --json --port "$work/a" oas on

echo '{"channel": 7, "power": "max"}' >"$work/bad.json"
check "bad settings file" 1 "" "key \"power\": value \"max\"" \
  -- --port "$work/a" write --from "$work/bad.json"

check "trace of a detection" 0 "$work/b: modem at 19200 Bd, odd parity (19200O)" "" \
  -- --port "$work/b" --line 19200O --trace "$work/trace.txt" detect
if ! grep -q 'COMISOK' "$work/trace.txt"; then
  echo "FAIL trace: no reply in $work/trace.txt"
  failures=$((failures + 1))
fi
check "a trace replaces a trace" 0 "$work/b: modem at 19200 Bd, odd parity (19200O)" "" \
  -- --port "$work/b" --line 19200O --trace "$work/trace.txt" detect

# --trace never overwrites what is not a trace, nor touches anything when no port is there.
printf 'time,port,unit\n1,b,1\n' >"$work/line.csv"
sum_csv="$(cksum <"$work/line.csv")"
sum_unit="$(cksum <"$work/unit.json")"
heard_before="$(grep -c heard "$work/b.log")"
check "--trace over a log" 1 "" "--trace $work/line.csv: the file exists and is not a trace" \
  -- --port "$work/b" --trace "$work/line.csv" detect
unchanged "$work/line.csv" "$sum_csv" "--trace over a log"
if [ "$(grep -c heard "$work/b.log")" != "$heard_before" ]; then
  echo "FAIL --trace over a log: something was sent"
  failures=$((failures + 1))
fi
check "--trace with a missing port" 2 "" "$work/none does not exist" \
  -- --port "$work/none" --trace "$work/unit.json" read
unchanged "$work/unit.json" "$sum_unit" "--trace with a missing port"

# The machine's own devices: whatever they are, the text and JSON listings name the same
# devices, each JSON object has every key in the documented order and null where a value is
# missing, and a machine without devices says so on stderr only.
ports_text="$("$cli" ports 2>"$work/ports.err")"
ports_text_status=$?
ports_json="$("$cli" --json ports 2>"$work/ports-json.err")"
ports_json_status=$?
if [ "$ports_text_status" != 0 ] || [ "$ports_json_status" != 0 ]; then
  echo "FAIL ports: status $ports_text_status, with --json $ports_json_status (want 0)"
  failures=$((failures + 1))
elif ! problem="$(PORTS_TEXT="$ports_text" PORTS_JSON="$ports_json" \
  PORTS_ERR="$(cat "$work/ports.err")" PORTS_JSON_ERR="$(cat "$work/ports-json.err")" python3 -c '
import json, os, re
keys = ["com", "port", "vendor_id", "product_id", "description", "manufacturer",
        "serial_number", "access", "detail"]
text = [l for l in os.environ["PORTS_TEXT"].split("\n") if l]
objects = [json.loads(l) for l in os.environ["PORTS_JSON"].split("\n") if l]
if os.environ["PORTS_JSON_ERR"]:
    raise SystemExit("--json wrote to stderr: " + os.environ["PORTS_JSON_ERR"])
if not text and os.environ["PORTS_ERR"] != "dravlin-cli: no serial devices found":
    raise SystemExit("no devices, stderr: " + os.environ["PORTS_ERR"])
if [l.split("\t")[1] for l in text] != [o["port"] for o in objects]:
    raise SystemExit("text and JSON list different devices")
for line, o in zip(text, objects):
    fields = line.split("\t")
    if len(fields) != 5 or not re.fullmatch(r"COM([1-9]|1[0-2])|-", fields[0]):
        raise SystemExit("text line: " + line)
    if list(o) != keys:
        raise SystemExit("keys " + str(list(o)))
    if "" in o.values():
        raise SystemExit("an empty text instead of null: " + str(o))
    if (o["access"] == "ok") != (o["detail"] is None) or fields[4] != (o["detail"] or "ok"):
        raise SystemExit("access and detail disagree: " + str(o))
print(len(objects))
' 2>&1)"; then
  echo "FAIL ports: $problem"
  failures=$((failures + 1))
else
  echo "ok   ports, text and --json ($problem devices)"
fi

# Ctrl-C during a write, once the modem has heard the power setting (it never answers it):
# the write says what was sent and acknowledged, and the status is 130.
start_sim mute-power --fault no-answer --fault-command "GL:"
"$cli" --port "$work/mute-power" --json --timeout 5000 write --channel 5 --power low \
  >"$work/interrupted.out" 2>"$work/interrupted.err" &
writer=$!
for _ in $(seq 200); do
  grep -q 'heard.*GL:1' "$work/mute-power.log" 2>/dev/null && break
  sleep 0.05
done
kill -INT "$writer"
wait "$writer"
status=$?
want='{"port": "'"$work"'/mute-power", "acknowledged": ["channel"], "unacknowledged": ["power"], "not_sent": [], "status": 130, "error": "interrupted; acknowledged: channel 5; sent, not acknowledged: power low; not sent: none"}'
if [ "$status" != 130 ] || [ "$(cat "$work/interrupted.out")" != "$want" ]; then
  echo "FAIL write interrupted by Ctrl-C: status $status, stdout $(cat "$work/interrupted.out")"
  failures=$((failures + 1))
else
  echo "ok   write interrupted by Ctrl-C says what the modem heard"
fi

if grep -q 'heard.*"\(YCXD\|RESET\|TXTEST\|OAS\)' "$work"/*.log; then
  echo "FAIL: a command the runs above never ask for reached a modem"
  failures=$((failures + 1))
fi

[ "$failures" = 0 ] && echo "all passed"
exit $((failures > 0))
