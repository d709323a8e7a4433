#!/usr/bin/env bash
# dravlin.exe under Wine as a Windows technician meets it: a USB adapter on COM15 (Wine's
# COM15 on a simulator's pseudo-terminal) is an item of the port dialog after COM1..COM12,
# opens, and a read runs on it; help opens the guide in Notepad in a prefix that has no
# viewer for .txt files. Checked on the program's --trace, the simulator's log and the
# windows' titles (Wine gives no accessibility tree).
# Environment: as wine-common.sh says.
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=tests/windows/wine-common.sh
. "$here/wine-common.sh"
app_pid=""
guide="$WINDOWS_BUILD/src/readme.txt"
cleanup() {
  [ -z "$app_pid" ] || kill "$app_pid" 2>/dev/null
  rm -f "$guide"
  common_cleanup
}
trap cleanup EXIT

# COM1 answers too, so the start-up Open shows no box; the read must come from COM15.
start_sim start --channel 2
start_sim adapter --channel 7 --power 5 --air-rate 20K
map_coms COM1 "$work/start" COM15 "$work/adapter"
# No viewer for .txt files, as on a Windows where nothing claimed them.
for key in 'HKCR\.txt' 'HKCR\txtfile' 'HKLM\Software\Classes\.txt' 'HKLM\Software\Classes\txtfile'; do
  "$WINE" reg delete "$key" /f >/dev/null 2>&1
done
"$WINE" reg query 'HKCR\.txt' >/dev/null 2>&1 && fail "the prefix still has a viewer for .txt"

# top_level PROGRAM TITLE: "WIDTHxHEIGHT+X+Y" of PROGRAM's window whose title starts with TITLE.
top_level() {
  xwininfo -root -children 2>/dev/null |
    awk -v title="\"$2" -v program="(\"$1\"" 'index($0, title) && index($0, program) { print $(NF - 1) }' |
    head -1
}
# wait_for PROGRAM TITLE: the window's geometry once it shows, within 20 s.
wait_for() {
  local found=""
  for _ in $(seq 200); do
    found="$(top_level "$1" "$2")"
    [ -z "$found" ] || break
    sleep 0.1
  done
  echo "$found"
}

# Started in the installed layout's way: the guide beside the program, another working folder.
cp "$here/../../readme.txt" "$guide"
(cd "$work" && "$WINE" "$WINDOWS_BUILD/src/dravlin.exe" --lang zh \
  --trace "$(windows_path "$work/trace.txt")" >"$work/app.out" 2>&1) &
app_pid=$!
window="$(wait_for dravlin.exe "KD-MW806设置软件")"
[ -n "$window" ] || { echo "FAIL: no window within 20 s: $(cat "$work/app.out")"; exit 1; }
sleep 1
IFS='x+' read -r width _ left top <<<"$window"
xdotool mousemove $((left + width - 40)) $((top + 520)) click 1
sleep 0.3

# The port dialog (Alt+P): its COM list has the focus; End picks its last item, COM15, and
# Enter presses Open.
xdotool key alt+p
[ -n "$(wait_for dravlin.exe "串口设置")" ] || fail "no port dialog"
sleep 0.5
xdotool key End
sleep 0.3
xdotool key Return
# Under Wine without a window manager the dialog takes a while to go (about 2 s here); COM1
# closes after that.
for _ in $(seq 100); do
  tr -d "\r" <"$work/trace.txt" >"$work/trace.lf"
  grep -qE ' COM1 \S+ CLOSE ' "$work/trace.lf" && break
  sleep 0.1
done
if ! grep -qE '^ *[0-9.]+ COM15 - OPEN 0$' "$work/trace.lf" ||
  ! grep -qE '^ *[0-9.]+ COM15 9600,N,8,1 SET 0$' "$work/trace.lf" ||
  ! grep -qE '^ *[0-9.]+ COM1 \S+ CLOSE 0$' "$work/trace.lf"; then
  fail "COM15 not opened from the dialog in COM1's place: $(cat "$work/trace.lf")"
else
  echo "ok   COM15 is an item of the port dialog and opens"
fi

xdotool key alt+r
box="$(wait_for dravlin.exe "Dravlin")"
[ -n "$box" ] || fail "no box after the read on COM15"
heard="$(grep -o 'heard  ".*"' "$work/adapter.log" | sort | uniq -c | awk '{print $1, $3}' | tr '\n' ' ')"
if [ "$heard" != '1 "%^CTS\r\n" 1 "CK\r\n" 1 "GL\r\n" 1 "KZ\r\n" 1 "XD\r\n" ' ] ||
  grep -q 'heard  "XD' "$work/start.log"; then
  fail "the adapter on COM15 heard $heard, want the probe and the four reads once each"
else
  echo "ok   a read runs on COM15"
fi
xdotool key Return
sleep 0.5

# Help: the menu bar through the keyboard (Alt, then Left to its last menu, 帮助), its first
# item; the desktop has no viewer for the guide, so Notepad shows it.
xdotool key alt
sleep 0.3
xdotool key Left Return
sleep 0.3
xdotool key Return
notepad="$(wait_for notepad.exe "readme")"
if [ -z "$notepad" ]; then
  fail "help did not open the guide in Notepad; windows: $(xwininfo -root -children | grep '("' | cut -c1-120)"
else
  echo "ok   help opens the guide in Notepad without a .txt viewer"
fi
[ -n "$(top_level dravlin.exe "Dravlin")" ] && fail "a box beside Notepad"
finish
