#!/usr/bin/env bash
# dravlin.exe under Wine against dravlin-modem-sim: the window shows its Chinese texts, opens
# COM1 (Wine's COM1 on the simulator's pseudo-terminal) at start, and a read started with
# Alt+R fills the lists. Wine gives no accessibility tree, so the window is checked on
# screenshots, region by region, against docs/windows-wine.png (taken by this test), and
# what it sent is checked in the simulator's log.
# Environment: as wine-common.sh says; SCREENSHOT=FILE writes the window after the read to
# FILE (how docs/windows-wine.png is made: look at it before committing it).
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=tests/windows/wine-common.sh
. "$here/wine-common.sh"
reference="$here/../../docs/windows-wine.png"
app_pid=""
cleanup() {
  [ -z "$app_pid" ] || kill "$app_pid" 2>/dev/null
  common_cleanup
}
trap cleanup EXIT

# A modem whose channel, power and air rate differ from what the lists show before a read.
start_sim modem --channel 7 --power 5 --air-rate 20K
map_coms COM1 "$work/modem"

"$WINE" "$WINDOWS_BUILD/src/dravlin.exe" --lang zh --trace "$(windows_path "$work/trace.txt")" \
  >"$work/app.out" 2>&1 &
app_pid=$!

# top_level TITLE: "WIDTHxHEIGHT+X+Y" of dravlin.exe's window whose title starts with TITLE.
top_level() {
  xwininfo -root -children 2>/dev/null |
    awk -v title="\"$1" 'index($0, title) && /\("dravlin.exe"/ { print $(NF - 1) }' | head -1
}
window=""
for _ in $(seq 300); do
  window="$(top_level "KD-MW806设置软件")"
  [ -z "$window" ] || break
  sleep 0.1
done
if [ -z "$window" ]; then
  echo "FAIL: no window within 30 s: $(cat "$work/app.out")"
  exit 1
fi
sleep 1

# shot FILE: the window as the screen shows it, boxes above it included.
shot() { import -window root -crop "$window" +repage "$1"; }

# same_region SHOT NAME GEOMETRY: SHOT and the reference agree on the region at GEOMETRY
# (WxH+X+Y within the window), up to anti-aliasing: at most 1 pixel in 200 differs.
same_region() {
  local shot="$1" name="$2" geometry="$3" differing size
  convert "$shot" -crop "$geometry" +repage "$work/got-$name.png"
  convert "$reference" -crop "$geometry" +repage "$work/want-$name.png"
  differing="$(compare -metric AE -fuzz 20% "$work/got-$name.png" "$work/want-$name.png" \
    null: 2>&1)"
  size="${geometry%%+*}"
  if ! [[ "$differing" =~ ^[0-9]+$ ]] || [ $((differing * 200)) -gt $((${size%x*} * ${size#*x})) ]; then
    fail "$name: $differing pixels differ from docs/windows-wine.png in $geometry"
    cp "$work/got-$name.png" "/tmp/window_under_wine-$name.png"
    return 1
  fi
  echo "ok   $name"
}

shot "$work/start.png"
tr -d "\r" <"$work/trace.txt" >"$work/trace.lf"
if ! grep -qE '^ *[0-9.]+ COM1 - OPEN 0$' "$work/trace.lf" ||
  ! grep -qE '^ *[0-9.]+ COM1 9600,N,8,1 SET 0$' "$work/trace.lf"; then
  fail "COM1 not opened at 9600,N,8,1 at start: $(cat "$work/trace.txt")"
fi
[ -n "$(top_level "Dravlin")" ] && fail "a box at start"

# Focus comes with a click on the tab page, where nothing reacts to it; then Alt+R.
IFS='x+' read -r width _ left top <<<"$window"
xdotool mousemove $((left + width - 40)) $((top + 520)) click 1
sleep 0.3
xdotool key alt+r

box=""
for _ in $(seq 200); do
  box="$(top_level "Dravlin")"
  [ -z "$box" ] || break
  sleep 0.1
done
[ -n "$box" ] || fail "no box after the read"
sleep 1
shot "$work/read.png"
[ -z "${SCREENSHOT:-}" ] || cp "$work/read.png" "$SCREENSHOT"

heard="$(grep -o 'heard  ".*"' "$work/modem.log" | sort | uniq -c | awk '{print $1, $3}' | tr '\n' ' ')"
[ "$heard" = '1 "%^CTS\r\n" 1 "CK\r\n" 1 "GL\r\n" 1 "KZ\r\n" 1 "XD\r\n" ' ] ||
  fail "the modem heard $heard, want the probe and the four reads once each"
grep -q 'heard  "%^CTS' <(head -1 "$work/modem.log") || fail "the probe did not come first"
grep -q '9600,even/none,8,1  heard' "$work/modem.log" || fail "line settings: $(head -1 "$work/modem.log")"

if [ -f "$reference" ]; then
  # Before the read: the texts, and the line COM1 was opened at in the status bar (clear of
  # where the reference shows the box).
  same_region "$work/start.png" buttons 180x26+4+24
  same_region "$work/start.png" labels 96x340+82+122
  same_region "$work/start.png" air-switch 330x86+378+130
  same_region "$work/start.png" air-power 160x210+548+260
  same_region "$work/start.png" line-settings 160x16+106+545
  # After it: the menus, dimmed while the box is up; the values the modem holds in the
  # lists, the success box, the last step in the status bar.
  same_region "$work/read.png" menu-bar 240x18+2+2
  same_region "$work/read.png" channel 92x20+180+150
  same_region "$work/read.png" frequency 93x20+180+181
  same_region "$work/read.png" power 93x20+180+251
  same_region "$work/read.png" air-rate 95x20+180+323
  same_region "$work/read.png" serial 97x52+180+395
  IFS='x+' read -r box_width box_height box_left box_top <<<"$box"
  same_region "$work/read.png" box \
    "${box_width}x$box_height+$((box_left - left))+$((box_top - top))"
  same_region "$work/read.png" status 400x16+272+545
else
  fail "no reference screenshot docs/windows-wine.png"
fi

# Two reads in a row of a modem at 19200 odd: the second starts at the line the first found,
# which the window sets again.
failures_before=$failures
kill "$app_pid" 2>/dev/null
wait "$app_pid" 2>/dev/null
start_sim odd --baud 19200 --parity O --channel 4
map_coms COM1 "$work/odd"
# Started in the work folder, where the save below puts its file.
cd "$work" || exit 1
"$WINE" "$WINDOWS_BUILD/src/dravlin.exe" --lang zh --trace "$(windows_path "$work/odd-trace.txt")" \
  >"$work/odd-app.out" 2>&1 &
app_pid=$!
window=""
for _ in $(seq 600); do
  window="$(top_level "KD-MW806设置软件")"
  [ -z "$window" ] || break
  sleep 0.1
done
[ -n "$window" ] || fail "no window for the reads at 19200 odd within 60 s: $(cat "$work/odd-app.out")
$(xwininfo -root -children | grep '("')
$(ps -o pid,etime,args -u "$(id -u)" | grep -i '[w]ine\|[d]ravlin')"
sleep 1
IFS='x+' read -r width _ left top <<<"$window"
for attempt in first second; do
  xdotool mousemove $((left + width - 40)) $((top + 520)) click 1
  sleep 0.3
  xdotool key alt+r
  box=""
  for _ in $(seq 300); do
    box="$(top_level "Dravlin")"
    [ -z "$box" ] || break
    sleep 0.1
  done
  [ -n "$box" ] || fail "no box after the $attempt read at 19200 odd"
  sleep 0.5
  xdotool key Return
  for _ in $(seq 50); do
    [ -z "$(top_level "Dravlin")" ] && break
    sleep 0.1
  done
done
tr -d "\r" <"$work/odd-trace.txt" >"$work/odd-trace.lf"
grep -E ' SET -[0-9]+$' "$work/odd-trace.lf" &&
  fail "a line setting failed in the reads at 19200 odd"
reads="$(grep -o 'heard  "\(XD\|GL\|KZ\|CK\)\\r\\n"' "$work/odd.log" | sort | uniq -c |
  awk '{print $1, $3}' | tr '\n' ' ')"
[ "$reads" = '2 "CK\r\n" 2 "GL\r\n" 2 "KZ\r\n" 2 "XD\r\n" ' ] ||
  fail "the modem at 19200 odd heard the reads $reads, want each twice"
[ "$failures" = "$failures_before" ] && echo "ok   two reads in a row at 19200 odd"

# A save and a cancelled load leave the registry's keys of Qt's dialogs and of this program
# as they were; Wine's own keys change, so only these are looked at.
registry_keys() {
  for key in 'HKCU\Software\QtProject' 'HKCU\Software\Dravlin' 'HKLM\Software\Dravlin'; do
    echo "$key: $("$WINE" reg query "$key" /s 2>&1 | tr -d '\r' | grep -v '^$')"
  done
}
registry_keys >"$work/registry-before.txt"
# press CAPTION BUTTON: waits for the file dialog CAPTION to open and clicks BUTTON, Save or
# Cancel, at its place from the dialog's bottom right corner (Wine's dialog gets no keyboard
# focus without a window manager, so keys do not reach it); then waits for it to close.
press() {
  local geometry="" right
  for _ in $(seq 100); do
    [ -n "$(top_level "$1")" ] && break
    sleep 0.1
  done
  [ -n "$(top_level "$1")" ] || { fail "no file dialog $1"; return 1; }
  case "$2" in
    Save) right=102 ;;
    Cancel) right=35 ;;
  esac
  # The dialog lays itself out after it shows: the click is repeated until it closes.
  for _ in 1 2 3 4 5; do
    sleep 1
    geometry="$(top_level "$1")"
    [ -z "$geometry" ] && return 0
    IFS='x+' read -r dialog_width dialog_height dialog_left dialog_top <<<"$geometry"
    xdotool mousemove $((dialog_left + dialog_width - right)) \
      $((dialog_top + dialog_height - 17)) click 1
  done
  sleep 1
  [ -z "$(top_level "$1")" ] || fail "the file dialog $1 stayed open after $2"
}
xdotool mousemove $((left + width - 40)) $((top + 520)) click 1
sleep 0.3
xdotool key ctrl+s
# The dialog suggests the name of the modem's channel, in the folder the program started in.
press "保存参数" Save
# The file is written once the dialog has gone, which under a loaded Wine takes a moment.
for _ in $(seq 50); do
  [ -s "$work/KD-MW806-ch4.json" ] && break
  sleep 0.1
done
[ -s "$work/KD-MW806-ch4.json" ] || fail "the save wrote no KD-MW806-ch4.json: $(ls "$work")"
xdotool mousemove $((left + width - 40)) $((top + 520)) click 1
sleep 0.3
xdotool key ctrl+o
press "载入参数" Cancel
sleep 0.5
registry_keys >"$work/registry-after.txt"
if diff "$work/registry-before.txt" "$work/registry-after.txt"; then
  echo "ok   a save and a cancelled load leave the registry as it was"
else
  fail "the save and the cancelled load changed the registry"
fi
finish
