#!/usr/bin/env bash
# The bash completion of dravlin-cli, sourced into a plain bash without the bash-completion
# package: for each partial command line, the words it offers.
# Usage: completion_test.sh COMPLETION_SCRIPT
set -uo pipefail
script="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
touch "$work/unit.json" "$work/trace.log"
failures=0

# shellcheck source=/dev/null
source "$script"
if ! complete -p dravlin-cli >/dev/null 2>&1; then
  echo "FAIL: sourcing $script registers no completion for dravlin-cli" >&2
  exit 1
fi

# complete_line LINE: COMPREPLY for LINE, the cursor at its end (a trailing space starts a
# new, empty word), one word a line, sorted.
complete_line() {
  local line="$1"
  read -r -a COMP_WORDS <<<"$line"
  [ "${line: -1}" = " " ] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE="$line"
  COMP_POINT=${#line}
  COMPREPLY=()
  _dravlin_cli dravlin-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  [ ${#COMPREPLY[@]} -eq 0 ] || printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort
}

commands="broadcast detect oas ports provision read test write"
globals="--help --json --line --port --timeout --trace --version"
one_and_teens="1 10 11 12 13 14 15 16"
# partial command line | the words offered (WORK is the scratch folder)
cases="
dravlin-cli |$commands
dravlin-cli r|read
dravlin-cli --p|--port
dravlin-cli --|$globals
dravlin-cli --port COM1 |$commands
dravlin-cli --port COM1|COM1 COM10 COM11 COM12
dravlin-cli --port /dev/ttyUSB0 --line 9600 w|write
dravlin-cli --timeout 500 |$commands
dravlin-cli --timeout |
dravlin-cli --line 96|9600 9600E 9600N 9600O
dravlin-cli --json r|read
dravlin-cli write --power |high low middle
dravlin-cli write --power m|middle
dravlin-cli write --air-rate 1|100K 10K
dravlin-cli write --serial 384|38400 38400E 38400N 38400O
dravlin-cli write --channel 1|$one_and_teens
dravlin-cli write --channel 5 --no|--no-verify
dravlin-cli write --j|--json
dravlin-cli write --from WORK/u|WORK/unit.json
dravlin-cli write |
dravlin-cli read --trace WORK/t|WORK/trace.log
dravlin-cli provision --log WORK/|WORK/trace.log WORK/unit.json
dravlin-cli provision --c|--count
dravlin-cli provision --from WORK/unit.json --no|--no-verify
dravlin-cli oas |off on
dravlin-cli oas o|off on
dravlin-cli oas on |
dravlin-cli broadcast |channel power
dravlin-cli broadcast power |high low middle
dravlin-cli broadcast channel 1|$one_and_teens
dravlin-cli broadcast power low --s|--seconds
dravlin-cli broadcast channel 3 --seconds |
dravlin-cli test |exit rx tx
dravlin-cli test tx --trim |down up
dravlin-cli test tx --t|--timeout --trace --trim
dravlin-cli test rx --t|--timeout --trace
dravlin-cli --port COM2 test e|exit
"

while IFS='|' read -r line expected; do
  [ -n "$line" ] || continue
  line="${line//WORK/$work}"
  expected="${expected//WORK/$work}"
  got="$(complete_line "$line" | tr '\n' ' ' | sed 's/ $//')"
  want="$(printf '%s\n' $expected | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')"
  if [ "$got" != "$want" ]; then
    echo "FAIL: '$line': got '$got', want '$want'" >&2
    failures=$((failures + 1))
  fi
done <<<"$cases"

# After --port: the COM names, and serial devices only: no virtual consoles, no ttyS
# without hardware behind it.
while IFS= read -r device; do
  case "$device" in
    COM*) continue ;;
    /dev/tty | /dev/tty[0-9]* | /dev/console | /dev/ptmx)
      echo "FAIL: --port offers $device, which is no serial port" >&2
      failures=$((failures + 1))
      ;;
    /dev/ttyS*)
      type="$(cat "/sys/class/tty/${device#/dev/}/type" 2>/dev/null || echo 0)"
      if [ "$type" = 0 ]; then
        echo "FAIL: --port offers $device, a port without hardware" >&2
        failures=$((failures + 1))
      fi
      ;;
  esac
  if [ ! -e "$device" ]; then
    echo "FAIL: --port offers $device, which does not exist" >&2
    failures=$((failures + 1))
  fi
done < <(complete_line "dravlin-cli --port /dev/")
if [ "$(complete_line 'dravlin-cli --port C' | wc -l)" != 12 ]; then
  echo "FAIL: --port C does not offer COM1 to COM12" >&2
  failures=$((failures + 1))
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures completion case(s) failed" >&2
  exit 1
fi
echo "all completion cases passed"
