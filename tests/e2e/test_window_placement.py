"""The window under a window manager on the 1280×1024 screen: its frame, title bar included,
is the designed 803×586 at 100 %, starts inside the screen at 100 % and at 200 %, and it
cannot be made smaller than its controls need."""

import re
import subprocess

from harness import check, check_equal, kill_group, run_xdotool, wait_until

SCREEN = (1280, 1024)
DESIGNED = (803, 586)


def start_window_manager(s):
    """Openbox, which frames each window with a title bar and honours the position asked
    for, ended with the session's programs."""
    manager = subprocess.Popen(["openbox", "--sm-disable", "--replace"],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               start_new_session=True)
    s.programs.append(_Ended(manager))

    def running():
        # The root window names the manager's own window, which an earlier manager that
        # has gone leaves behind: the window must exist too.
        out = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                             capture_output=True, text=True).stdout
        found = re.search(r"window id # (0x[0-9a-f]+)", out)
        return found and manager.poll() is None and subprocess.run(
            ["xprop", "-id", found.group(1), "_NET_WM_NAME"], capture_output=True).returncode == 0
    wait_until(running, what="the window manager")


class _Ended:
    """Lets the session end a helper process as it ends the programs."""

    def __init__(self, process):
        self.process = process

    def stop(self):
        kill_group(self.process)

    def stderr(self):
        return ""


def frame_of(wid):
    """The frame's left, top, width and height on the screen, title bar included."""
    def extents():
        out = subprocess.run(["xprop", "-id", wid, "_NET_FRAME_EXTENTS"], capture_output=True,
                             text=True).stdout
        found = re.search(r"= (\d+), (\d+), (\d+), (\d+)", out)
        return tuple(int(v) for v in found.groups()) if found else None
    left, right, top, bottom = wait_until(extents, what="the window's frame")
    info = subprocess.run(["xwininfo", "-id", wid], capture_output=True, text=True).stdout

    def value(name):
        return int(re.search(rf"{name}:\s+(-?\d+)", info).group(1))
    x, y = value("Absolute upper-left X"), value("Absolute upper-left Y")
    return (x - left, y - top, value("Width") + left + right, value("Height") + top + bottom), top


def check_placed(s, scale):
    s.simulator()
    app = s.dravlin(env={"QT_SCALE_FACTOR": str(scale)})
    wid = app.window_id(app.main_caption)
    (x, y, width, height), title = wait_until(
        lambda: frame_of(wid) if frame_of(wid)[1] > 0 else None, what="a title bar")
    check(x >= 0 and y >= 0, f"at {scale}×, the frame starts at {x},{y}, off the screen")
    if width <= SCREEN[0] and height <= SCREEN[1]:
        check(x + width <= SCREEN[0] and y + height <= SCREEN[1],
              f"at {scale}×, the frame {width}×{height} at {x},{y} leaves the screen")
    return app, wid


def test_the_frame_starts_on_the_screen_at_200_percent(s):
    start_window_manager(s)
    check_placed(s, 2)


def test_the_frame_is_the_designed_size_on_the_screen_and_no_smaller_at_100_percent(s):
    start_window_manager(s)
    app, wid = check_placed(s, 1)
    # The frame's margins are known only once the manager has framed the window.
    wait_until(lambda: frame_of(wid)[0][2:] == DESIGNED, what="the frame to be 803×586")
    x, y, width, height = frame_of(wid)[0]
    centred = ((SCREEN[0] - width) / 2, (SCREEN[1] - height) / 2)
    check(abs(x - centred[0]) <= 1 and abs(y - centred[1]) <= 1,
          f"the frame {width}×{height} at {x},{y} is not centred")
    def size():
        found = re.search(r"Geometry: (\d+)x(\d+)", run_xdotool("getwindowgeometry", wid))
        return tuple(int(v) for v in found.groups())
    designed = size()
    # Larger first, so the smaller request is seen to have been acted on.
    larger = (designed[0] + 60, designed[1] + 40)
    run_xdotool("windowsize", wid, str(larger[0]), str(larger[1]))
    wait_until(lambda: size() == larger, what="the window to grow")
    run_xdotool("windowsize", wid, "300", "200")
    wait_until(lambda: size() != larger, what="the window to shrink")
    check_equal(size(), designed, "the size after 300×200 was asked")
