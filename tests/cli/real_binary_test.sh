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

if grep -q 'heard.*"\(YCXD\|RESET\|TXTEST\|OAS\)' "$work"/*.log; then
  echo "FAIL: a command the runs above never ask for reached a modem"
  failures=$((failures + 1))
fi

[ "$failures" = 0 ] && echo "all passed"
exit $((failures > 0))
