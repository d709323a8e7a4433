#!/usr/bin/env bash
# The copies of the value sets that do not take them from the protocol's tables (the bash
# completion, dravlin-cli's --help and manual page, the simulator's --help, manual page and
# option checks) must hold exactly the tables' values, listed in the tables' order.
# Usage: copies_test.sh VALUE_LISTS_PROGRAM DRAVLIN_CLI SOURCE_DIR [DRAVLIN_MODEM_SIM]
set -uo pipefail
value_lists="$1"
cli="$2"
source_dir="$3"
sim="${4:-}"
failures=0

declare -A values
while read -r name rest; do values[$name]="$rest"; done < <("$value_lists")
for name in channel power power_code air_rate serial_speed parity; do
  [ -n "${values[$name]:-}" ] || { echo "FAIL: the value lists give no $name" >&2; exit 1; }
done

# joined NAME SEPARATOR [LAST_SEPARATOR]: the values of a set joined, the last pair by
# LAST_SEPARATOR when given.
joined() {
  local -a items
  read -r -a items <<<"${values[$1]}"
  local out="" i last=$((${#items[@]} - 1))
  for ((i = 0; i <= last; i++)); do
    if ((i == 0)); then
      out="${items[i]}"
    elif ((i == last)) && [ $# -ge 3 ]; then
      out+="$3${items[i]}"
    else
      out+="$2${items[i]}"
    fi
  done
  printf '%s' "$out"
}
first() { local -a items; read -r -a items <<<"${values[$1]}"; printf '%s' "${items[0]}"; }
last() { local -a items; read -r -a items <<<"${values[$1]}"; printf '%s' "${items[-1]}"; }
reversed() { local -a items; read -r -a items <<<"${values[$1]}"; local i out=""
  for ((i = ${#items[@]} - 1; i >= 0; i--)); do out+="${out:+$2}${items[i]}"; done
  printf '%s' "$out"; }

# holds WHERE TEXT EXPECTED: the text holds EXPECTED as it stands.
holds() {
  if ! grep -qF -- "$3" <<<"$2"; then
    echo "FAIL: $1 does not hold: $3" >&2
    failures=$((failures + 1))
  fi
}

# The completion, as a plain bash sources it: the words offered after an option.
# shellcheck source=/dev/null
source "$source_dir/packaging/dravlin-cli.bash"
offered() {
  read -r -a COMP_WORDS <<<"$1"
  COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _dravlin_cli dravlin-cli "" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | tr '\n' ' '
}
sorted() { tr ' ' '\n' <<<"$1" | grep -v '^$' | LC_ALL=C sort | tr '\n' ' '; }
check_offered() {
  local got expected
  got="$(offered "$1")"
  expected="$(sorted "$2")"
  if [ "$got" != "$expected" ]; then
    echo "FAIL: completion of '$1' offers '$got', the tables '$expected'" >&2
    failures=$((failures + 1))
  fi
}
lines=""
for s in ${values[serial_speed]}; do
  lines+="$s "
  for p in ${values[parity]}; do lines+="$s$p "; done
done
check_offered "dravlin-cli write --power" "${values[power]}"
check_offered "dravlin-cli broadcast power" "${values[power]}"
check_offered "dravlin-cli write --air-rate" "${values[air_rate]}"
check_offered "dravlin-cli write --channel" "${values[channel]}"
check_offered "dravlin-cli broadcast channel" "${values[channel]}"
check_offered "dravlin-cli write --serial" "$lines"
check_offered "dravlin-cli --line" "$lines"

# dravlin-cli's own help and its manual page.
channels="$(first channel)-$(last channel)"
parities="[$(reversed parity '|')]"
help="$("$cli" --help)"
holds "dravlin-cli --help" "$help" "write [--channel $channels] [--power $(joined power '|')]"
holds "dravlin-cli --help" "$help" "[--air-rate $(joined air_rate '|')] [--serial SPEED$parities]"
holds "dravlin-cli --help" "$help" "broadcast power $(joined power '|') [--seconds S]"
holds "dravlin-cli --help" "$help" "--line SPEED$parities"
page="$(cat "$source_dir/packaging/dravlin-cli.1")"
holds "dravlin-cli.1" "$page" "[\\fB\\-\\-channel\\fR $(first channel)\\-$(last channel)]"
holds "dravlin-cli.1" "$page" "[\\fB\\-\\-power\\fR $(joined power '|')]"
holds "dravlin-cli.1" "$page" "[\\fB\\-\\-air\\-rate\\fR $(joined air_rate '|')]"
holds "dravlin-cli.1" "$page" "The speed ($(joined serial_speed ', ' ' or ')) and parity"
holds "dravlin-cli.1" "$page" "\\fISPEED\\fR$parities"
holds "dravlin.1" "$(cat "$source_dir/packaging/dravlin.1")" \
  "($(first serial_speed) to $(last serial_speed) Bd)"

# The simulator's help and manual page.
sim_page="$(cat "$source_dir/packaging/dravlin-modem-sim.1")"
holds "dravlin-modem-sim.1" "$sim_page" "Serial speed $(joined serial_speed ', ' ' or ') (default"
holds "dravlin-modem-sim.1" "$sim_page" "$(joined air_rate ', ' ' or ') (default"
holds "dravlin-modem-sim.1" "$sim_page" ".BR \\-\\-power \" $(joined power_code '|')\""
holds "dravlin-modem-sim.1" "$sim_page" ".BR \\-\\-parity \" $(joined parity '|')\""
if [ -n "$sim" ]; then
  sim_help="$("$sim" --help)"
  holds "dravlin-modem-sim --help" "$sim_help" "--channel N          channel $(first channel)..$(last channel)"
  holds "dravlin-modem-sim --help" "$sim_help" "--power $(joined power_code '|')"
  holds "dravlin-modem-sim --help" "$sim_help" "R         $(joined air_rate ', ' ' or ') (default"
  holds "dravlin-modem-sim --help" "$sim_help" \
    "serial speed $(joined serial_speed ', ' ' or ') (default"
  holds "dravlin-modem-sim --help" "$sim_help" "--parity $(joined parity '|')"
  holds "dravlin-modem-sim --help" "$sim_help" "power \"$(joined power '"|"')\""

  # The simulator's own option checks take exactly the tables' values: the option is read,
  # then the unknown one after it is refused, or the value is refused first.
  takes() {
    local said
    said="$("$sim" "$1" "$2" --no-such-option 2>&1)"
    case "$said" in
      *"unknown option --no-such-option"*) return 0 ;;
      *) return 1 ;;
    esac
  }
  check_takes() {
    local option="$1" listed="$2" value
    shift 2
    for value in $listed "$@"; do
      local expected=refused
      [[ " $listed " == *" $value "* ]] && expected=taken
      local got=refused
      takes "$option" "$value" && got=taken
      if [ "$got" != "$expected" ]; then
        echo "FAIL: dravlin-modem-sim $option $value is $got, the tables have it $expected" >&2
        failures=$((failures + 1))
      fi
    done
  }
  check_takes --baud "${values[serial_speed]}" 300 600 14400 57600 115200
  check_takes --air-rate "${values[air_rate]}" 1200 9600 1K 200K 10k
  check_takes --power "${values[power_code]}" 0 2 9
  check_takes --parity "${values[parity]}" M S n
  check_takes --channel "${values[channel]}" 0 17 24
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures copies differ from the value tables" >&2
  exit 1
fi
echo "the completion, the help texts and the manual pages list the tables' values"
