"""Drives the real dravlin program against dravlin-modem-sim under Xvfb through AT-SPI.

The simulator serves a modem on a pseudo-terminal and logs every line it receives with
its time and line settings; the program is started with COM1 mapped to the simulator's
link. Tests act as a technician would (access keys, pointer clicks, the accessibility
Press action where the handler opens no box at once) and read back what the window shows
through accessibility. Every process started here runs in its own process group, which
stop() kills, so nothing outlives its test.
"""

import os
import re
import select
import signal
import subprocess
import tempfile
import time

import pyatspi

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUILD = os.environ.get("BUILD_DIR", os.path.join(ROOT, "build"))
DRAVLIN = os.path.join(BUILD, "src", "dravlin")
SIMULATOR = os.path.join(BUILD, "sim", "dravlin-modem-sim")

# Generous enough for a loaded two-core machine, short enough to fail fast.
DEFAULT_TIMEOUT = 10.0

MAIN_CAPTION = "KD-MW806设置软件 (V1.1)"
PORT_DIALOG_CAPTION = "串口设置"
# The captions of the main window and the port dialog in each language.
CAPTIONS = {
    "zh": (MAIN_CAPTION, PORT_DIALOG_CAPTION),
    "en": ("KD-MW806 Configuration (V1.1)", "Port settings"),
}

# The machine's locale never picks the language: the program starts in the C locale
# (Chinese) unless a test sets these itself.
LOCALE_VARIABLES = ("LANGUAGE", "LC_ALL", "LC_MESSAGES")


class E2EError(AssertionError):
    pass


def wait_until(predicate, timeout=DEFAULT_TIMEOUT, what="condition", interval=0.05):
    """Polls predicate until it returns a true value, which is returned; accessibility
    errors while the window changes count as "not yet"."""
    deadline = time.monotonic() + timeout
    last_error = None
    while True:
        try:
            value = predicate()
            if value:
                return value
        except E2EError:
            raise
        except Exception as error:  # AT-SPI raises GLib errors for objects that just went
            last_error = error
        if time.monotonic() >= deadline:
            detail = f" (last error: {last_error})" if last_error else ""
            raise E2EError(f"timed out after {timeout:.1f} s waiting for {what}{detail}")
        time.sleep(interval)


def kill_group(process, grace=3.0):
    """Ends a process started with start_new_session and everything it started."""
    if process is None or process.poll() is not None:
        return
    for sig, wait in ((signal.SIGTERM, grace), (signal.SIGKILL, grace)):
        try:
            os.killpg(process.pid, sig)
        except ProcessLookupError:
            return
        try:
            process.wait(timeout=wait)
            return
        except subprocess.TimeoutExpired:
            continue


def run_xdotool(*args):
    result = subprocess.run(["xdotool", *args], capture_output=True, text=True, timeout=10)
    if result.returncode != 0:
        raise E2EError(f"xdotool {' '.join(args)} failed: {result.stderr.strip()}")
    return result.stdout


LOG_LINE = re.compile(r"^\s*(\d+) ms  (.*)$")
COMMAND_LINE = re.compile(
    r'^(\d+),(odd|even/none|mark/space),8,(\d)  (heard|ignored[^"]*)  "(.*)"$')


class Command:
    """One line the simulator received."""

    def __init__(self, ms, baud, parity, stop_bits, heard, text):
        self.ms = ms
        self.baud = baud
        self.parity = parity  # "odd" or "even/none": a pseudo-terminal hides the rest
        self.stop_bits = stop_bits
        self.heard = heard
        self.text = text  # with CR LF shown as \r\n

    @property
    def line(self):
        return self.text[:-4] if self.text.endswith("\\r\\n") else self.text

    def __repr__(self):
        state = "heard" if self.heard else "ignored"
        return f"<{self.ms} ms {self.baud},{self.parity} {state} {self.text}>"


class Simulator:
    def __init__(self, workdir, link, args=()):
        self.link = link
        self.log_path = os.path.join(workdir, f"sim-{os.path.basename(link)}-{time.time_ns()}.log")
        self.stderr_path = self.log_path + ".stderr"
        self.args = list(args)
        self.process = None
        self.device = None
        self.started_at = None

    def start(self):
        stderr = open(self.stderr_path, "w")
        self.started_at = time.monotonic()
        self.process = subprocess.Popen(
            [SIMULATOR, "--link", self.link, "--log", self.log_path, *self.args],
            stdout=subprocess.PIPE, stderr=stderr, text=True, start_new_session=True)
        stderr.close()
        ready, _, _ = select.select([self.process.stdout], [], [], DEFAULT_TIMEOUT)
        if not ready:
            raise E2EError("the simulator printed no device path")
        self.device = self.process.stdout.readline().strip()
        if not self.device.startswith("/dev/"):
            raise E2EError(f"the simulator printed {self.device!r} instead of a device path")
        wait_until(lambda: os.path.realpath(self.link) == self.device, what="the simulator's link")
        return self

    def stop(self):
        kill_group(self.process)

    def running(self):
        return self.process is not None and self.process.poll() is None

    def elapsed_ms(self):
        return (time.monotonic() - self.started_at) * 1000.0

    def log_lines(self):
        try:
            with open(self.log_path, encoding="utf-8", errors="replace") as log:
                return log.read().splitlines()
        except FileNotFoundError:
            return []

    def entries(self):
        """(ms, text) for every log line."""
        out = []
        for line in self.log_lines():
            match = LOG_LINE.match(line)
            if match:
                out.append((int(match.group(1)), match.group(2)))
        return out

    def commands(self):
        out = []
        for ms, text in self.entries():
            match = COMMAND_LINE.match(text)
            if match:
                out.append(Command(ms, int(match.group(1)), match.group(2), int(match.group(3)),
                                   match.group(4) == "heard", match.group(5)))
        return out

    def heard(self, line=None):
        return [c for c in self.commands() if c.heard and (line is None or c.line == line)]

    def wait_heard(self, line, count=1, timeout=DEFAULT_TIMEOUT):
        return wait_until(lambda: len(self.heard(line)) >= count and self.heard(line),
                          timeout, f"the simulator to hear {line!r} {count} time(s)")

    def log_text(self):
        return "\n".join(self.log_lines())


def _showing(accessible):
    return accessible.getState().contains(pyatspi.STATE_SHOWING)


def _walk(accessible):
    yield accessible
    for child in accessible:
        if child is not None:
            yield from _walk(child)


def center_of(accessible):
    extents = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    if extents.width <= 0 or extents.height <= 0:
        raise E2EError(f"{accessible.name!r} has no extents on screen")
    return extents.x + extents.width // 2, extents.y + extents.height // 2


class Alert:
    def __init__(self, accessible):
        self.accessible = accessible
        labels = [a.name for a in _walk(accessible)
                  if a.getRole() == pyatspi.ROLE_LABEL and a.name]
        self.text = "\n".join(labels)

    def button(self):
        """The box's only button, whatever the language calls it (OK, 确定)."""
        buttons = [a for a in _walk(self.accessible) if a.getRole() == pyatspi.ROLE_PUSH_BUTTON]
        if len(buttons) != 1:
            raise E2EError(f"box {self.text!r} has {len(buttons)} buttons, not one")
        return buttons[0]

    def press_ok(self):
        press(self.button())


def press(accessible):
    """The accessibility Press action: only for handlers that open no modal box at once."""
    action = accessible.queryAction()
    for i in range(action.nActions):
        if action.getName(i) == "Press":
            action.doAction(i)
            return
    raise E2EError(f"{accessible.name!r} has no Press action")


def click(accessible):
    """A pointer click at the middle of the control, as a person would."""
    x, y = center_of(accessible)
    run_xdotool("mousemove", "--sync", str(x), str(y), "click", "1")


class Progress:
    def __init__(self, showing, text, value):
        self.showing = showing
        self.text = text
        self.value = value

    def __eq__(self, other):
        return (self.showing, self.text, self.value) == (other.showing, other.text, other.value)

    def __repr__(self):
        return f"<progress {'shown' if self.showing else 'hidden'} {self.text!r} {self.value}>"


class Dravlin:
    """The program under test, with its window reached through accessibility."""

    def __init__(self, workdir, args=(), cwd=None, env=None, language="zh", executable=DRAVLIN):
        """env: locale variables (or others) for this start; language: the one it is
        expected to show; executable: the program, a copy of the built one elsewhere."""
        self.workdir = workdir
        self.executable = executable
        self.args = list(args)
        self.cwd = cwd or workdir
        self.locale = dict(env or {})
        self.main_caption, self.port_dialog_caption = CAPTIONS[language]
        self.stderr_path = os.path.join(workdir, f"dravlin-{time.time_ns()}.stderr")
        self.process = None
        self.app = None
        self.frame = None

    def start(self):
        return self.launch().wait_main_window()

    def launch(self):
        """Starts the program; returns once it is on the accessibility bus, which is before
        its main window shows when the start-up Open has boxes to show."""
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb",
                   LANG="C.UTF-8")
        env.pop("QT_ACCESSIBILITY", None)
        for name in LOCALE_VARIABLES:
            env.pop(name, None)
        env.update(self.locale)
        stderr = open(self.stderr_path, "w")
        self.process = subprocess.Popen([self.executable, *self.args], cwd=self.cwd, env=env,
                                        stdout=stderr, stderr=stderr, start_new_session=True)
        stderr.close()
        self.app = wait_until(self._find_app, 20.0, "the program on the accessibility bus")
        return self

    def main_window_shown(self):
        return self._top_level(self.main_caption) is not None

    def wait_main_window(self):
        self.frame = wait_until(lambda: self._top_level(self.main_caption), what="the main window")
        self._panels = {}
        for a in _walk(self.frame):
            if a.getRole() == pyatspi.ROLE_LABEL and a.description.startswith("panel "):
                self._panels[int(a.description.split()[1])] = a
        if sorted(self._panels) != [0, 1, 2]:
            raise E2EError(f"status panels not found: {sorted(self._panels)}")
        return self

    def _find_app(self):
        if self.process.poll() is not None:
            raise E2EError(f"dravlin exited with {self.process.returncode}: {self.stderr()}")
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.get_process_id() == self.process.pid:
                return app
        return None

    def _top_level(self, caption):
        for window in self.app:
            if window is not None and window.name == caption and _showing(window):
                return window
        return None

    @staticmethod
    def _buttons(root):
        return [a for a in _walk(root) if a.getRole() == pyatspi.ROLE_PUSH_BUTTON]

    def stderr(self):
        try:
            with open(self.stderr_path, encoding="utf-8", errors="replace") as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def alive(self):
        return self.process is not None and self.process.poll() is None

    def stop(self):
        kill_group(self.process)

    # Reading the window.

    def panel(self, index):
        return self._panels[index].name

    def wait_panel(self, index, text, timeout=DEFAULT_TIMEOUT):
        try:
            wait_until(lambda: self.panel(index) == text, timeout,
                       f"status panel {index} to show {text!r}")
        except E2EError as error:
            raise E2EError(f"{error}; it shows {self.panel(index)!r}") from None

    def progress(self):
        """The status bar's progress indicator: whether it shows, its text (its accessible
        name, as with the panels) and its value."""
        for a in _walk(self.frame):
            if a.getRole() == pyatspi.ROLE_PROGRESS_BAR and a.description == "progress":
                return Progress(_showing(a), a.name, int(a.queryValue().currentValue))
        raise E2EError("no progress indicator in the window")

    def group(self, caption):
        """The visible group box with this caption."""
        for a in _walk(self.frame):
            if a.getRole() == pyatspi.ROLE_PANEL and a.name == caption and _showing(a):
                return a
        raise E2EError(f"no visible group {caption!r}")

    def lists(self, caption):
        """The drop-down lists of a group, in creation order."""
        return [c for c in self.group(caption) if c.getRole() == pyatspi.ROLE_COMBO_BOX]

    def list_text(self, caption, index=0):
        """What a list shows: a combo box's accessible name is its current text."""
        return self.lists(caption)[index].name

    def edit_text(self, accessible_name):
        for a in _walk(self.frame):
            if a.getRole() == pyatspi.ROLE_TEXT and a.name == accessible_name:
                text = a.queryText()
                return text.getText(0, text.characterCount)
        raise E2EError(f"no edit named {accessible_name!r}")

    def button(self, caption, group=None):
        root = self.group(group) if group else self.frame
        for b in self._buttons(root):
            if b.name == caption and _showing(b):
                return b
        raise E2EError(f"no visible button {caption!r}")

    # Acting on it.

    def window_id(self, caption):
        ids = run_xdotool("search", "--all", "--pid", str(self.process.pid), "--name",
                          "^" + re.escape(caption) + "$").split()
        if not ids:
            raise E2EError(f"no X window {caption!r}")
        return ids[-1]

    def key(self, keys, caption=None):
        """Keys to a window, given the keyboard focus first (there is no window manager)."""
        wid = self.window_id(caption or self.main_caption)
        run_xdotool("windowfocus", "--sync", wid)
        run_xdotool("key", "--clearmodifiers", keys)

    def select(self, combo, item):
        """Opens a list with a click and clicks the wanted item, as a person would."""
        click(combo)

        def shown_item():
            for a in _walk(combo):
                if a.getRole() == pyatspi.ROLE_LIST and _showing(a):
                    for entry in a:
                        if entry is not None and entry.name == item:
                            extents = entry.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                            if extents.x > 0 or extents.y > 0:
                                return entry
            return None

        entry = wait_until(shown_item, what=f"list item {item!r} to show")
        click(entry)
        wait_until(lambda: combo.name == item, what=f"the list to show {item!r}")

    # Boxes.

    def alerts(self):
        return [Alert(w) for w in self.app
                if w is not None and w.getRole() == pyatspi.ROLE_ALERT and _showing(w)]

    def wait_alert(self, timeout=DEFAULT_TIMEOUT):
        return wait_until(lambda: (self.alerts() or [None])[0], timeout, "a message box")

    def answer(self, expected, timeout=DEFAULT_TIMEOUT):
        """Waits for a box, checks it is the only one and has this text, and presses OK."""
        alert = self.wait_alert(timeout)
        others = [a.text for a in self.alerts() if a.accessible != alert.accessible]
        if others:
            raise E2EError(f"more boxes than {expected!r}: {others}")
        if alert.text != expected:
            raise E2EError(f"box says {alert.text!r}, expected {expected!r}")
        self._close(alert)
        return alert

    def _close(self, alert):
        alert.press_ok()
        wait_until(lambda: not any(a.accessible == alert.accessible for a in self.alerts()),
                   what=f"box {alert.text!r} to close")

    def answer_all(self, quiet=1.5, timeout=30.0):
        """Answers every box until none has appeared for `quiet` seconds; their texts."""
        texts = []
        deadline = time.monotonic() + timeout
        last = time.monotonic()
        while time.monotonic() - last < quiet:
            if time.monotonic() > deadline:
                raise E2EError(f"boxes kept coming: {texts}")
            current = self.alerts()
            if current:
                # A box opened by a timer while another is up lies on top: answer it first.
                texts.append(current[-1].text)
                self._close(current[-1])
                last = time.monotonic()
            else:
                time.sleep(0.05)
        return texts

    def expect_no_alert(self):
        boxes = self.alerts()
        if boxes:
            raise E2EError(f"unexpected box: {boxes[0].text!r}")

    # The port dialog.

    def port_dialog(self):
        return wait_until(lambda: self._top_level(self.port_dialog_caption), what="the port dialog")

    def dialog_lists(self):
        """The port dialog's drop-down lists, in creation order (port list first)."""
        return [a for a in _walk(self.port_dialog()) if a.getRole() == pyatspi.ROLE_COMBO_BOX]

    def dialog_button(self, caption):
        dialog = self.port_dialog()
        for b in self._buttons(dialog):
            if b.name == caption:
                return b
        raise E2EError(f"no dialog button {caption!r}")

    def enabled(self, accessible):
        return accessible.getState().contains(pyatspi.STATE_ENABLED)

    def wait_dialog_closed(self):
        wait_until(lambda: self._top_level(self.port_dialog_caption) is None,
                   what="the port dialog to close")


class Session:
    """A scratch directory and every process one test starts, all cleaned up by close()."""

    def __init__(self):
        self.workdir = tempfile.mkdtemp(prefix="dravlin-e2e-")
        self.link = os.path.join(self.workdir, "com1")
        self.simulators = []
        self.programs = []

    def simulator(self, *args):
        sim = Simulator(self.workdir, self.link, args)
        self.simulators.append(sim)
        return sim.start()

    def dravlin(self, *args, cwd=None, env=None, language="zh", executable=DRAVLIN):
        return self.program("--port", f"COM1={self.link}", *args, cwd=cwd, env=env,
                            language=language, executable=executable)

    def program(self, *args, cwd=None, env=None, language="zh", executable=DRAVLIN):
        """The program with exactly these arguments (see Dravlin for env, language and
        executable)."""
        program = Dravlin(self.workdir, list(args), cwd, env, language, executable)
        self.programs.append(program)
        return program.start()

    def launch(self, *args):
        """The program with exactly these arguments (no COM item mapped to the simulator),
        not yet waited for its main window: see Dravlin.launch."""
        program = Dravlin(self.workdir, list(args))
        self.programs.append(program)
        return program.launch()

    def diagnostics(self):
        parts = []
        for i, sim in enumerate(self.simulators):
            parts.append(f"--- simulator {i} log ---\n" + "\n".join(sim.log_lines()[-60:]))
        for i, program in enumerate(self.programs):
            parts.append(f"--- dravlin {i} stderr ---\n" + program.stderr()[-3000:])
        return "\n".join(parts)

    def close(self):
        for program in self.programs:
            program.stop()
        for sim in self.simulators:
            sim.stop()


# Timer ticks may come late on a busy machine; this holds with both cores loaded.
TOLERANCE_MS = int(os.environ.get("DRAVLIN_E2E_TOLERANCE_MS", "300"))


def check(condition, message):
    if not condition:
        raise E2EError(message)


def check_near(actual_ms, expected_ms, what, tolerance=TOLERANCE_MS):
    check(abs(actual_ms - expected_ms) <= tolerance,
          f"{what}: {actual_ms} ms, expected {expected_ms} ± {tolerance} ms")


def check_lines(commands, expected, what):
    lines = [c.line for c in commands]
    check(lines == expected, f"{what}: the modem heard {lines}, expected {expected}")


def wait_sim_time(sim, ms):
    """Waits until the simulator's clock has passed ms, e.g. for a scan's last tick."""
    remaining = max(0.0, ms - sim.elapsed_ms()) / 1000
    wait_until(lambda: sim.elapsed_ms() >= ms, remaining + 2.0, f"simulator time {ms} ms")


def check_equal(actual, expected, what):
    check(actual == expected, f"{what} is {actual!r}, expected {expected!r}")


def check_window(app, lists=(), edits=(), panels=()):
    """Checks lists ((group caption, index), text), edits (name, text), panels (n, text)."""
    for (group, index), text in lists:
        check_equal(app.list_text(group, index), text, f"list {index} of {group}")
    for name, text in edits:
        check_equal(app.edit_text(name), text, f"edit {name}")
    for panel, text in panels:
        check_equal(app.panel(panel), text, f"status panel {panel}")
