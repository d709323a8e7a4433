#!/usr/bin/env bash
# Each program's own command line, without a display: --version prints the project version,
# --help the usage, a mistyped option is called unknown and a known option without its value
# is said to need one, each with the program's usage status.
# Usage: program_options_test.sh VERSION PROGRAM...  (dravlin, dravlin-cli, dravlin-modem-sim;
# any of them, by path)
set -uo pipefail
version="$1"
shift
failures=0
out="$(mktemp)"
err="$(mktemp)"
trap 'rm -f "$out" "$err"' EXIT

# The line each case is looked for in: "out" or "err", and the text expected at its start.
#   program            arguments          status  stream  expected start of a line
cases='
dravlin             --version           0 out dravlin VERSION
dravlin             --help              0 out Usage: dravlin
dravlin             --demo_--help       0 out Usage: dravlin
dravlin             --foo               1 err dravlin: unknown option --foo
dravlin             --demo_--foo=1      1 err dravlin: unknown option --foo
dravlin             --port              1 err dravlin: option --port needs a value
dravlin             COM1                1 err dravlin: unexpected argument COM1
dravlin             --lang_fr           1 err dravlin: --lang takes zh or en, not fr
dravlin-cli         --version           0 out dravlin-cli VERSION
dravlin-cli         --help              0 out Usage: dravlin-cli
dravlin-cli         --foo               1 err dravlin-cli: unknown option --foo
dravlin-cli         --foo_read          1 err dravlin-cli: unknown option --foo
dravlin-cli         read_--port         1 err dravlin-cli: option --port needs a value
dravlin-modem-sim   --version           0 out dravlin-modem-sim VERSION
dravlin-modem-sim   --help              0 out Usage: dravlin-modem-sim
dravlin-modem-sim   --foo               2 err dravlin-modem-sim: unknown option --foo
dravlin-modem-sim   --foo_1             2 err dravlin-modem-sim: unknown option --foo
dravlin-modem-sim   --channel           2 err dravlin-modem-sim: option --channel needs a value
'

for program in "$@"; do
  name="$(basename "$program")"
  tested=0
  while read -r case_program args status stream expected; do
    [ "$case_program" = "$name" ] || continue
    tested=1
    expected="${expected//VERSION/$version}"
    read -r -a argv <<<"${args//_/ }"
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 10 \
      "$program" "${argv[@]}" >"$out" 2>"$err" </dev/null
    got=$?
    file="$out"
    [ "$stream" = err ] && file="$err"
    if [ "$got" != "$status" ] ||
      ! awk -v want="$expected" 'index($0, want) == 1 { found = 1 } END { exit !found }' "$file"; then
      echo "FAIL: $name ${argv[*]}: status $got (want $status), std$stream:" >&2
      sed 's/^/  /' "$file" >&2
      failures=$((failures + 1))
    fi
  done <<<"$cases"
  if [ "$tested" = 0 ]; then
    echo "FAIL: no cases for $name" >&2
    failures=$((failures + 1))
  fi
done

if [ "$failures" -ne 0 ]; then
  echo "$failures case(s) failed" >&2
  exit 1
fi
echo "all cases passed for: $*"
