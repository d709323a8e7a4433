# shellcheck shell=bash
# Shared by the Windows tests here, sourced, not run: the Wine setting, a simulator on a
# pseudo-terminal, and a Wine COM port on it.
#
# Expects what the Windows stage (scripts/test-windows.sh) sets: WINDOWS_BUILD (the cross build,
# Qt in WINDOWS_BUILD/qt-6.8), WINEPREFIX, WINE (the 64-bit loader), LINUX_BUILD (with
# sim/dravlin-modem-sim) and DISPLAY. Without WINEPATH, the programs find Qt's DLLs and the
# MinGW runtime where the build and the compiler keep them.
set -uo pipefail
export LANG=C.UTF-8
unset LANGUAGE LC_ALL LC_MESSAGES
export WINEDEBUG=-all
: "${WINDOWS_BUILD:?}" "${WINEPREFIX:?}" "${WINE:?}" "${LINUX_BUILD:?}" "${DISPLAY:?}"
wineserver="${WINE%64}server"
sim="$LINUX_BUILD/sim/dravlin-modem-sim"
work="$(mktemp -d)"
sim_pids=()
mapped_coms=()
failures=0

# A Windows path on Wine's Z: drive, which is the Linux root.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

if [ -z "${WINEPATH:-}" ]; then
  WINEPATH="$(windows_path "$WINDOWS_BUILD/qt-6.8/windows/bin")"
  for runtime in libstdc++-6.dll libwinpthread-1.dll; do
    WINEPATH+=";$(windows_path "$(dirname "$(realpath \
      "$(x86_64-w64-mingw32-g++-posix -print-file-name="$runtime")")")")"
  done
  export WINEPATH
fi

fail() {
  echo "FAIL $*"
  failures=$((failures + 1))
}

common_cleanup() {
  for pid in "${sim_pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  for com in "${mapped_coms[@]}"; do
    "$WINE" reg delete 'HKLM\Software\Wine\Ports' /v "$com" /f >/dev/null 2>&1
  done
  "$wineserver" -k >/dev/null 2>&1
  rm -rf "$work"
}

# start_sim NAME [simulator options...]: a modem on $work/NAME, logging to $work/NAME.log
start_sim() {
  local name="$1"
  shift
  "$sim" --link "$work/$name" --log "$work/$name.log" "$@" >/dev/null &
  sim_pids+=($!)
  for _ in $(seq 100); do
    [ -e "$work/$name" ] && return 0
    sleep 0.05
  done
  echo "simulator $name did not start" >&2
  exit 1
}

# map_coms COMn DEVICE [COMn DEVICE]...: Wine's COMn stands for DEVICE from the next start of
# Wine on. Wine makes its COM links (dosdevices/comN) from HKLM\Software\Wine\Ports when it
# starts and replaces links made by hand then, so the mappings go there and Wine restarts.
# DEVICE may be a simulator's --link that is not there yet: its port opens once it is.
map_coms() {
  local com device
  local -A devices=()
  while [ $# -ge 2 ]; do
    com="$1"
    device="$2"
    shift 2
    devices[$com]="$device"
    mapped_coms+=("$com")
    "$WINE" reg add 'HKLM\Software\Wine\Ports' /v "$com" /d "$device" /f >/dev/null 2>&1
  done
  "$wineserver" -k >/dev/null 2>&1
  "$wineserver" -w
  "$WINE" cmd /c exit >/dev/null 2>&1
  for com in "${!devices[@]}"; do
    local link="$WINEPREFIX/dosdevices/${com,,}"
    if [ "$(readlink "$link")" != "${devices[$com]}" ]; then
      echo "Wine's $com is not ${devices[$com]}: $(ls -l "$link" 2>&1)" >&2
      exit 1
    fi
  done
}

finish() {
  [ "$failures" = 0 ] && echo "all passed"
  exit $((failures > 0))
}
