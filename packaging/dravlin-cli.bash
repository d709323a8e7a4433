# bash completion for dravlin-cli: commands, their words, options with their fixed values,
# file names after --from, --log and --trace, serial devices and COM names after --port.
# Plain bash: no helper package is needed.

# The machine's serial devices: USB and built-in ports (a ttyS only when its port type is
# set, as the kernel creates many without hardware), and the stable links to adapters.
_dravlin_cli_serial_devices() {
  local device name type
  for device in /dev/ttyUSB* /dev/ttyACM* /dev/ttyAMA* /dev/rfcomm* /dev/ttyS* \
    /dev/serial/by-id/* /dev/serial/by-path/*; do
    [ -e "$device" ] || continue
    case "$device" in
      /dev/ttyS*)
        name="${device#/dev/}"
        type=0
        [ -r "/sys/class/tty/$name/type" ] && read -r type <"/sys/class/tty/$name/type"
        [ "$type" != 0 ] || continue
        ;;
    esac
    printf '%s\n' "$device"
  done
}

_dravlin_cli() {
  local cur="${COMP_WORDS[COMP_CWORD]}"
  local prev=""
  [ "$COMP_CWORD" -gt 0 ] && prev="${COMP_WORDS[COMP_CWORD - 1]}"
  local value_options=" --port --line --timeout --trace --channel --power --air-rate --serial
    --from --log --count --seconds --trim "
  local speeds="1200 2400 4800 9600 19200 38400"
  COMPREPLY=()

  local line s
  case "$prev" in
    --port)
      local candidates=() device
      for s in 1 2 3 4 5 6 7 8 9 10 11 12; do candidates+=("COM$s"); done
      while IFS= read -r device; do candidates+=("$device"); done \
        < <(_dravlin_cli_serial_devices)
      local IFS=$'\n'
      COMPREPLY=($(compgen -W "${candidates[*]}" -- "$cur"))
      if [ ${#COMPREPLY[@]} -eq 0 ] && [ "${cur:0:1}" = / ]; then
        compopt -o filenames 2>/dev/null
        COMPREPLY=($(compgen -f -- "$cur"))
      fi
      return 0
      ;;
    --line | --serial)
      line=""
      for s in $speeds; do line+="$s ${s}N ${s}O ${s}E "; done
      COMPREPLY=($(compgen -W "$line" -- "$cur"))
      return 0
      ;;
    --power)
      COMPREPLY=($(compgen -W "high middle low" -- "$cur"))
      return 0
      ;;
    --air-rate)
      COMPREPLY=($(compgen -W "2400 4800 10K 20K 50K 100K" -- "$cur"))
      return 0
      ;;
    --channel)
      COMPREPLY=($(compgen -W "$(echo {1..16})" -- "$cur"))
      return 0
      ;;
    --trim)
      COMPREPLY=($(compgen -W "up down" -- "$cur"))
      return 0
      ;;
    --from | --log | --trace)
      compopt -o filenames 2>/dev/null
      local IFS=$'\n'
      COMPREPLY=($(compgen -f -- "$cur"))
      return 0
      ;;
    --timeout | --seconds | --count)
      return 0
      ;;
  esac

  # The command and its words so far, the options and their values left out.
  local words=() i word
  for ((i = 1; i < COMP_CWORD; i++)); do
    word="${COMP_WORDS[i]}"
    if [[ "$value_options" == *" $word "* ]]; then
      ((i++))
    elif [ "${word:0:1}" != - ]; then
      words+=("$word")
    fi
  done

  local global_options="--port --line --timeout --json --trace --help --version"
  local command="${words[0]:-}"
  local options="" choices=""
  case "$command" in
    "") choices="ports detect read write provision oas broadcast test" ;;
    write) options="--channel --power --air-rate --serial --from --no-verify" ;;
    provision) options="--from --log --count --no-verify" ;;
    oas) [ ${#words[@]} -eq 1 ] && choices="on off" ;;
    broadcast)
      options="--seconds"
      case "${#words[@]}:${words[1]:-}" in
        1:) choices="channel power" ;;
        2:channel) choices="$(echo {1..16})" ;;
        2:power) choices="high middle low" ;;
      esac
      ;;
    test)
      [ ${#words[@]} -eq 1 ] && choices="tx rx exit"
      [ "${words[1]:-}" = tx ] && options="--trim"
      ;;
  esac

  if [ "${cur:0:1}" = - ]; then
    COMPREPLY=($(compgen -W "$global_options $options" -- "$cur"))
  else
    COMPREPLY=($(compgen -W "$choices" -- "$cur"))
  fi
  return 0
}

complete -F _dravlin_cli dravlin-cli
