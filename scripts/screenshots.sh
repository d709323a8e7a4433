#!/usr/bin/env bash
# Takes the README's screenshots under Xvfb with the Chinese font Debian ships
# (fonts-wqy-zenhei): the main window, the port dialog, a read in progress and the radio
# menu with its settings-file items against the demo modem, a scan in progress against a
# simulated modem the scan reaches late, the main window in English, the English window
# after a write the modem refused in part, and the English window started with a settings
# file loaded. Writes docs/main-window.png, docs/port-dialog.png, docs/read-in-progress.png,
# docs/settings-menu.png, docs/scan-in-progress.png, docs/main-window-en.png,
# docs/refused-write-en.png and docs/main-window-en-loaded.png. Build first (scripts/build.sh).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
export BUILD_DIR="${BUILD_DIR:-$root/build}"
export PYTHONDONTWRITEBYTECODE=1
"$root/scripts/install-deps.sh" xvfb xauth xdotool imagemagick at-spi2-core python3-pyatspi \
  dbus-x11 dbus fonts-wqy-zenhei
mkdir -p "$root/docs"

driver="$(mktemp --suffix=.py)"
trap 'rm -f "$driver"' EXIT
cat >"$driver" <<'PY'
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.environ["DRAVLIN_ROOT"], "tests", "e2e"))
import harness  # noqa: E402

docs = os.path.join(os.environ["DRAVLIN_ROOT"], "docs")


def shoot(app, caption, name):
    path = os.path.join(docs, name)
    subprocess.run(["import", "-window", app.window_id(caption), path], check=True)
    print(path)


session = harness.Session()
try:
    app = harness.Dravlin(session.workdir, ["--demo"])
    session.programs.append(app)
    app.start()
    app.wait_panel(1, "9600,NONE(无校验)8,1")
    shoot(app, harness.MAIN_CAPTION, "main-window.png")

    app.key("alt+p")
    app.port_dialog()
    shoot(app, harness.PORT_DIALOG_CAPTION, "port-dialog.png")
    harness.click(app.dialog_button("取消"))
    app.wait_dialog_closed()

    # Mid-read: the channel has come back, the power is being asked for.
    app.key("alt+r")
    app.wait_panel(2, "正在读取发射功率......", timeout=15)
    shoot(app, harness.MAIN_CAPTION, "read-in-progress.png")
    app.answer("读取成功！", timeout=15)

    # The radio menu open, with the settings-file items under 写电台. The menu is a window
    # of its own, so the screen is taken where the window's upper part lies.
    subprocess.run(["xdotool", "mousemove", "0", "0"], check=True)
    harness.click(next(a for a in harness._walk(app.frame)
                       if a.name == "读写电台" and harness._showing(a)))
    harness.wait_until(
        lambda: any(a.name == "载入参数..." and harness._showing(a)
                    for w in app.app if w is not None for a in harness._walk(w)),
        what="the radio menu")
    path = os.path.join(docs, "settings-menu.png")
    frame = app.frame.queryComponent().getExtents(harness.pyatspi.DESKTOP_COORDS)
    subprocess.run(["import", "-window", "root", "-crop",
                    f"{frame.width}x330+{frame.x}+{frame.y}", "+repage", path], check=True)
    print(path)
    subprocess.run(["xdotool", "key", "Escape"], check=True)
    app.stop()

    # A scan from 9600 none towards a modem at 1200 even, its eighth probe.
    session.simulator("--baud", "1200", "--parity", "E")
    app = session.dravlin()
    app.key("alt+c")
    harness.wait_until(lambda: app.progress().text == "检测 5/18", 15, "the fifth probe")
    shoot(app, harness.MAIN_CAPTION, "scan-in-progress.png")
    app.answer("成功检测到电台！", timeout=15)
    app.stop()

    # The English window after a read of the demo modem.
    app = harness.Dravlin(session.workdir, ["--demo", "--lang", "en"], language="en")
    session.programs.append(app)
    app.start()
    app.key("alt+r")
    app.answer("Read complete", timeout=15)
    shoot(app, app.main_caption, "main-window-en.png")
    app.stop()

    # The English window after a write whose transmit power the modem refused.
    session.simulators[-1].stop()
    session.simulator("--fault", "reject", "--fault-command", "GL:")
    app = session.dravlin("--lang", "en", language="en")
    app.key("alt+w")
    app.wait_alert(timeout=15)
    app.answer_all(quiet=0.5)
    shoot(app, app.main_caption, "refused-write-en.png")
    app.stop()

    # The English window started with a settings file loaded.
    loaded = os.path.join(session.workdir, "good.json")
    with open(loaded, "w", encoding="utf-8") as f:
        f.write('{"channel": 7, "power": "middle", "air_rate": "20K", "serial_speed": 19200, '
                '"parity": "E"}')
    app = harness.Dravlin(session.workdir, ["--demo", "--lang", "en", "--load", loaded],
                          language="en")
    session.programs.append(app)
    app.start()
    app.wait_panel(2, "Loaded good.json; press Write to write it to the radio")
    shoot(app, app.main_caption, "main-window-en-loaded.png")
finally:
    session.close()
PY

display=$((200 + RANDOM % 600))
DRAVLIN_ROOT="$root" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 timeout 120 \
  xvfb-run -n "$display" -a -s "-screen 0 1280x1024x24 -noreset" \
  dbus-run-session -- /usr/bin/python3 "$driver" 2>&1 |
  grep -v -e '^dbus-daemon\[' -e '^SpiRegistry daemon' -e 'XDG_RUNTIME_DIR not set'
