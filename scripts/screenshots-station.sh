#!/usr/bin/env bash
# Takes the station window's screenshots (dravlin --station) under Xvfb with the Chinese font
# Debian ships (fonts-wqy-zenhei), against three simulated production lines: a unit done, a
# unit that refused its transmit power, and a slow unit being configured. Writes
# docs/station.png (Chinese) and docs/station-en.png (English). Build first.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
export BUILD_DIR="${BUILD_DIR:-$root/build}"
export PYTHONDONTWRITEBYTECODE=1
"$root/scripts/install-deps.sh" xvfb xauth xdotool imagemagick at-spi2-core python3-pyatspi \
  dbus-x11 dbus fonts-wqy-zenhei >/dev/null

driver="$(mktemp --suffix=.py)"
trap 'rm -f "$driver"' EXIT
cat >"$driver" <<'PY'
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.environ["DRAVLIN_ROOT"], "tests", "e2e"))
import harness  # noqa: E402
import test_station  # noqa: E402

docs = os.path.join(os.environ["DRAVLIN_ROOT"], "docs")
UNIT = '{"channel": 1, "power": "high", "serial_speed": 9600, "parity": "N"}\n'

for language, name, headlines in (("zh", "station.png", ("完成 ✓", "失败 ✗", "正在配置")),
                                  ("en", "station-en.png", ("Done ✓", "FAILED ✗", "Configuring"))):
    s = harness.Session()
    try:
        done = test_station.line(s, "jig1", [UNIT], present=60000)
        refused = test_station.line(s, "jig2", [UNIT], "--fault", "reject", "--fault-command",
                                    "GL:", present=60000)
        slow = test_station.line(s, "jig3", [UNIT], "--answer-delay", "900", present=60000)
        app = test_station.station(s, "--port", done.link, "--port", refused.link, "--port",
                                   slow.link, "--timeout", "1200", language=language)
        app.key("F5", app.main_caption)
        app.wait_tile(done.link, headlines[0], 20.0)
        app.wait_tile(refused.link, headlines[1], 20.0)
        app.wait_tile(slow.link, headlines[2], 20.0)
        path = os.path.join(docs, name)
        subprocess.run(["import", "-window", app.window_id(app.main_caption), path], check=True)
        print(path)
    finally:
        s.close()
PY

display=$((200 + RANDOM % 600))
DRAVLIN_ROOT="$root" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 timeout 180 \
  xvfb-run -n "$display" -a -s "-screen 0 1280x1024x24 -noreset" \
  dbus-run-session -- /usr/bin/python3 "$driver" 2>&1 |
  grep -v -e '^dbus-daemon\[' -e '^SpiRegistry daemon' -e 'XDG_RUNTIME_DIR not set'
