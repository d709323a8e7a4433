#!/usr/bin/env bash
# dravlin-cli.exe under Wine against dravlin-modem-sim, checked as tests/cli checks the Linux
# program: Wine's COM5 and COM6 stand for two simulators' pseudo-terminals, and read, write
# --json, provision --count 2 and ports run on them by their COM names; COM ports that do
# not exist.
# Environment: as wine-common.sh says.
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=tests/windows/wine-common.sh
. "$here/wine-common.sh"
cli="$WINDOWS_BUILD/src/cli/dravlin-cli.exe"
trap common_cleanup EXIT

# check NAME EXPECTED_STATUS EXPECTED_STDOUT STDERR_PART -- ARGS...
check() {
  local name="$1" want_status="$2" want_out="$3" want_err="$4"
  shift 5
  local out err status
  out="$("$WINE" "$cli" "$@" 2>"$work/stderr" | tr -d '\r')"
  status=$?  # the program's, as pipefail is on
  err="$(tr -d '\r' <"$work/stderr")"
  if [ "$status" != "$want_status" ] || [ "$out" != "$want_out" ] ||
    [[ "$err" != *"$want_err"* ]]; then
    fail "$name: status $status (want $want_status)
  stdout: $out
  want:   $want_out
  stderr: $err (want a part: $want_err)"
  else
    echo "ok   $name"
  fi
}

cat >"$work/unit.json" <<'UNIT'
{"channel": 5, "power": "low", "air_rate": "20K", "serial_speed": 9600, "parity": "N"}
UNIT
cat >"$work/units.jsonl" <<'UNITS'
{"channel": 1, "power": "high", "air_rate": "2400", "serial_speed": 9600, "parity": "N"}
{"channel": 5, "power": "low", "air_rate": "20K", "serial_speed": 9600, "parity": "N"}
UNITS

start_sim modem --channel 7 --power 5 --air-rate 20K
map_coms COM5 "$work/modem" COM6 "$work/line"
# The line starts with its first unit once Wine is ready. Each unit stays long enough for a
# whole search of the 18 line settings, and the line stays empty long enough for the
# station to see the unit gone.
start_sim line --units "$work/units.jsonl" --present 6000 --absent 1200

check "read" 0 "COM5: channel 7 (488.63MHz), power middle, air rate 20K, serial 9600N" "" \
  -- --port COM5 read
check "read --json, com in small letters" 0 \
  '{"port": "com5", "channel": 7, "frequency": "488.63MHz", "power": "middle", "air_rate": "20K", "serial_speed": 9600, "parity": "N", "status": 0}' \
  "" -- --port com5 --json read
check "write --json" 0 \
  '{"port": "COM5", "acknowledged": ["channel", "power", "air_rate"], "unacknowledged": [], "not_sent": [], "status": 0}' \
  "" -- --port COM5 --json write --channel 3 --power low --air-rate 50K
check "read back through the device path" 0 \
  '\\.\COM5: channel 3 (486.63MHz), power low, air rate 50K, serial 9600N' "" \
  -- --port '\\.\COM5' read
check "trace of a detection" 0 "COM5: modem at 9600 Bd, no parity (9600N)" "" \
  -- --port COM5 --trace "$(windows_path "$work/trace.txt")" detect
grep -q 'COMISOK' "$work/trace.txt" 2>/dev/null || fail "trace: no reply in it: $(cat "$work/trace.txt" 2>&1)"

# In a console, as a technician runs it: Wine's console on a terminal of its own, which draws
# its screen with escapes of its own. Without those, the progress line and the result show,
# and no ESC is left: an escape the program wrote would reach the screen as a glyph.
script -qefc "$(printf '%q ' "$WINE" "$cli" --port COM5 read)" "$work/console.tty" \
  >/dev/null 2>&1 </dev/null
console_status=$?
if ! problem="$(python3 - "$work/console.tty" <<'TTY' 2>&1
import re, sys
raw = open(sys.argv[1], "rb").read()
shown = re.sub(rb"\x1b\[[0-9;?]*[A-Za-z]", b"", raw)
if b"\x1b" in shown:
    raise SystemExit("an escape shown as text: " + repr(shown[shown.index(b"\x1b") - 20:][:40]))
words = shown.replace(b" ", b"")
for want in (b"COM5:probing9600N", b"COM5:channel3(486.63MHz)"):
    if want not in words:
        raise SystemExit("no " + want.decode())
TTY
)" || [ "$console_status" != 0 ]; then
  fail "read in a console: status $console_status; $problem; the terminal showed:
$(cat -v "$work/console.tty")"
else
  echo "ok   read in a console: its progress line and no escape shown as text"
fi

"$WINE" "$cli" --port COM6 provision --from "$(windows_path "$work/unit.json")" \
  --log "$(windows_path "$work/line.csv")" --count 2 >"$work/out" 2>"$work/err"
status=$?
tr -d '\r' <"$work/out" >"$work/provision.out"
tr -d '\r' <"$work/err" >"$work/provision.err"
if [ "$status" != 0 ] ||
  ! grep -q '^dravlin-cli: 2 units: 1 done, 1 already set, 0 failed$' "$work/provision.err" ||
  [ "$(wc -l <"$work/provision.out")" != 2 ] ||
  ! grep -q '^COM6: unit 1: done in [0-9.]* s: changed channel 1 -> 5, power high -> low, air rate 2400 -> 20K; read back and verified$' "$work/provision.out" ||
  ! grep -q '^COM6: unit 2: already set (' "$work/provision.out"; then
  fail "provision --count 2: status $status
$(cat "$work/provision.out" "$work/provision.err")"
else
  echo "ok   provision --count 2"
fi
rows="$(sed -E '2,$ s/^[^,]*//' "$work/line.csv")"
want_rows='time,port,unit,status,message,channel_before,power_before,air_rate_before,serial_speed_before,parity_before,channel_after,power_after,air_rate_after,serial_speed_after,parity_after
,COM6,1,0,"changed channel 1 -> 5, power high -> low, air rate 2400 -> 20K; read back and verified",1,high,2400,9600,N,5,low,20K,9600,N
,COM6,2,0,already set,5,low,20K,9600,N,5,low,20K,9600,N'
[ "$rows" = "$want_rows" ] || fail "provision log rows:
$rows
want:
$want_rows"
grep -q $'\r' "$work/line.csv" && fail "the provision log has CR LF line ends"
grep -q 'unit 1 leaves {"channel": 5, "power": "low", "air_rate": "20K"' "$work/line.log" ||
  fail "unit 1 left without the file's settings"

# The machine's ports, Wine's COM5 and COM6 among them, in text and JSON, every JSON object
# with every key in the documented order.
ports_text="$("$WINE" "$cli" ports 2>"$work/ports.err" | tr -d '\r')"
ports_json="$("$WINE" "$cli" --json ports 2>"$work/ports-json.err" | tr -d '\r')"
if ! problem="$(PORTS_TEXT="$ports_text" PORTS_JSON="$ports_json" \
  PORTS_ERR="$(cat "$work/ports.err" "$work/ports-json.err")" python3 -c '
import json, os, re
keys = ["com", "port", "vendor_id", "product_id", "description", "manufacturer",
        "serial_number", "access", "detail"]
text = [l for l in os.environ["PORTS_TEXT"].split("\n") if l]
objects = [json.loads(l) for l in os.environ["PORTS_JSON"].split("\n") if l]
if os.environ["PORTS_ERR"]:
    raise SystemExit("stderr: " + os.environ["PORTS_ERR"])
if [l.split("\t")[1] for l in text] != [o["port"] for o in objects]:
    raise SystemExit("text and JSON list different devices")
for line, o in zip(text, objects):
    fields = line.split("\t")
    if len(fields) != 5 or fields[0] != "COM%d" % o["com"] or fields[1] != "\\\\.\\" + fields[0]:
        raise SystemExit("text line: " + line)
    if list(o) != keys:
        raise SystemExit("keys " + str(list(o)))
    if "" in o.values():
        raise SystemExit("an empty text instead of null: " + str(o))
for com in (5, 6):
    found = [o for o in objects if o["com"] == com]
    if not found or found[0]["access"] != "ok" or found[0]["detail"] is not None:
        raise SystemExit("COM%d: %s" % (com, found))
    if "COM%d\t\\\\.\\COM%d\t-\t-\tok" % (com, com) not in text:
        raise SystemExit("COM%d text: %s" % (com, text))
print(len(objects))
' 2>&1)"; then
  fail "ports: $problem
$ports_text"
else
  echo "ok   ports, text and --json ($problem ports)"
fi

# Windows opens a COM port for one program at a time and refuses the others ("in use"), but
# Wine lets a second program open it: the tables in tests/serial check that mapping.

check "a COM port Windows does not have" 2 "" "COM9 stands for no device" -- --port COM9 read
check "a device path that does not exist" 2 "" '\\.\COM12 does not exist' \
  -- --port '\\.\COM12' read
check "a bare name is Windows' device of that name" 2 "" '\\.\nosuchport does not exist' \
  -- --port nosuchport read

# Two operations in a row at one line setting: the session sets the line it found the modem
# at again, which Wine refuses on a pseudo-terminal unless the backend leaves it alone. A
# pseudo-terminal carries odd parity but not even, so 12 of the 18 settings can be told
# apart; an even modem answers at none and reports its own parity, E.
speeds=(1200 2400 4800 9600 19200 38400)
for parities in "O O O O O O" "E N E N E N"; do
  read -ra parity <<<"$parities"
  ports=()
  want=""
  mappings=()
  for i in "${!speeds[@]}"; do
    com="COM$((i + 7))"
    start_sim "speed$i$parities" --baud "${speeds[i]}" --parity "${parity[i]}"
    mappings+=("$com" "$work/speed$i$parities")
    ports+=(--port "$com")
    want+="$com: channel 1 (485.88MHz), power high, air rate 2400, serial ${speeds[i]}${parity[i]}"$'\n'
  done
  map_coms "${mappings[@]}"
  check "read on six ports at ${parities// /}" 0 "${want%$'\n'}" "" -- "${ports[@]}" read
done
for com in COM9 COM12; do
  "$WINE" reg delete 'HKLM\Software\Wine\Ports' /v "$com" /f >/dev/null 2>&1
done
"$wineserver" -k >/dev/null 2>&1

# A serial change followed by reads at the new setting, and back.
check "write a serial change to 19200O" 0 \
  "COM5: written: serial 19200O; read back and verified" "" -- --port COM5 write --serial 19200O
check "read at 19200O" 0 "COM5: channel 3 (486.63MHz), power low, air rate 50K, serial 19200O" "" \
  -- --port COM5 --line 19200O read
check "write back to 9600N" 0 \
  "COM5: written: serial 9600N; read back and verified" "" -- --port COM5 write --serial 9600N

# Two units at odd parity on the production line, each found and set at the same line.
cat >"$work/odd-units.jsonl" <<'UNITS'
{"channel": 1, "power": "high", "air_rate": "2400", "serial_speed": 19200, "parity": "O"}
{"channel": 2, "power": "high", "air_rate": "2400", "serial_speed": 19200, "parity": "O"}
UNITS
cat >"$work/odd-unit.json" <<'UNIT'
{"channel": 5, "power": "low", "air_rate": "20K", "serial_speed": 19200, "parity": "O"}
UNIT
start_sim odd-line --units "$work/odd-units.jsonl" --present 6000 --absent 1200
map_coms COM4 "$work/odd-line"
"$WINE" "$cli" --port COM4 provision --from "$(windows_path "$work/odd-unit.json")" \
  --log "$(windows_path "$work/odd-line.csv")" --count 2 >"$work/out" 2>"$work/err"
status=$?
if [ "$status" != 0 ] ||
  ! tr -d '\r' <"$work/err" | grep -q '^dravlin-cli: 2 units: 2 done, 0 already set, 0 failed$'; then
  fail "provision of two units at 19200O: status $status
$(cat "$work/out" "$work/err" | tr -d '\r')"
else
  echo "ok   provision of two units at 19200O"
fi

if grep -q 'heard.*"\(YCXD\|RESET\|TXTEST\|OAS\)' "$work"/*.log; then
  fail "a command the runs above never ask for reached a modem"
fi
finish
