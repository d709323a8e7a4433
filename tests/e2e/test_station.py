"""The production-line station (dravlin --station) against simulated production lines:
units on two ports, one refusing a setting; Stop; and closing the window mid-unit."""

import csv
import io
import os

import pyatspi

from harness import (DEFAULT_TIMEOUT, Dravlin, E2EError, Simulator, _walk, check, check_equal,
                     press, wait_until)
from test_window_placement import start_window_manager

STATION_CAPTION = "Dravlin 生产线"
STATION_CAPTIONS = {"zh": STATION_CAPTION, "en": "Dravlin production line"}
SETTINGS = '{"channel": 5, "power": "low", "air_rate": "20K", "serial_speed": 19200, "parity": "O"}\n'
LOG_HEADER = ("time,port,unit,status,message,channel_before,power_before,air_rate_before,"
              "serial_speed_before,parity_before,channel_after,power_after,air_rate_after,"
              "serial_speed_after,parity_after")


class Station(Dravlin):
    """The station window: its tiles are read through their accessible names."""

    def __init__(self, workdir, args, language="zh"):
        super().__init__(workdir, ["--station", *args], language=language)
        self.main_caption = STATION_CAPTIONS[language]

    def wait_main_window(self):
        self.frame = wait_until(lambda: self._top_level(self.main_caption),
                                what="the station window")
        return self

    def tile(self, port):
        """(name, description) of the tile of a port."""
        for a in _walk(self.frame):
            if a.name.startswith(port + ": ") and a.getRole() != pyatspi.ROLE_CHECK_BOX:
                return a.name[len(port) + 2:], a.description
        raise E2EError(f"no tile for {port}")

    def wait_tile(self, port, headline, timeout=DEFAULT_TIMEOUT, contains=""):
        try:
            return wait_until(lambda: self.tile(port)[0] == headline and
                              contains in self.tile(port)[1] and self.tile(port), timeout,
                              f"the tile of {port} to say {headline!r}")
        except E2EError as error:
            raise E2EError(f"{error}; it says {self.tile(port)!r}") from None


def units_file(workdir, name, units):
    path = os.path.join(workdir, name)
    with open(path, "w") as f:
        f.write("".join(units))
    return path


def line(s, name, units, *args, present=5000, absent=1500):
    sim = Simulator(s.workdir, os.path.join(s.workdir, name),
                    ["--units", units_file(s.workdir, name + ".units", units),
                     "--present", str(present), "--absent", str(absent), *args])
    s.simulators.append(sim)
    return sim.start()


def station(s, *args, language="zh"):
    settings = os.path.join(s.workdir, "unit.json")
    with open(settings, "w") as f:
        f.write(SETTINGS)
    language_option = ["--lang", language] if language != "zh" else []
    program = Station(s.workdir, ["--from", settings, "--log", log_path(s), *language_option, *args],
                      language)
    s.programs.append(program)
    return program.start()


def log_path(s):
    return os.path.join(s.workdir, "line.csv")


def log_rows(s):
    try:
        with open(log_path(s), newline="") as f:
            text = f.read()
    except FileNotFoundError:
        return []
    return list(csv.reader(io.StringIO(text)))


def wait_rows(s, count, timeout=30.0):
    return wait_until(lambda: len(log_rows(s)) >= count + 1 and log_rows(s), timeout,
                      f"{count} unit rows in the log")


def test_station_two_ports_three_units_one_failing(s):
    a = line(s, "jigA", ['{"channel": 1, "power": "high", "serial_speed": 9600, "parity": "N"}\n',
                         SETTINGS], present=4000)
    b = line(s, "jigB", ['{"channel": 2, "power": "middle", "serial_speed": 9600, "parity": "N"}\n'],
             "--fault", "reject", "--fault-command", "GL:", present=8000)
    app = station(s, "--port", a.link, "--port", b.link, "--count", "3")
    app.key("F5", STATION_CAPTION)
    app.wait_tile(a.link, "正在配置", 10.0)
    failed = app.wait_tile(b.link, "失败 ✗", 20.0)
    check("电台拒绝了设置" in failed[1], f"the failed tile says why: {failed[1]!r}")
    check("被拒绝: 功率 低(+1dBm)" in failed[1] and "已写入: 信道 5" in failed[1] and
          "未写入: 空中波特率 20K，串口 19200 奇校验" in failed[1],
          f"the failed tile says what was and was not written: {failed[1]!r}")

    rows = wait_rows(s, 3, 40.0)
    check_equal(",".join(rows[0]), LOG_HEADER, "the log's header")
    by_port = {}
    for row in rows[1:]:
        by_port.setdefault(row[1], []).append(row)
    check_equal([r[3] for r in by_port.get(a.link, [])], ["0", "0"], "statuses on port A")
    check_equal([r[3] for r in by_port.get(b.link, [])], ["4"], "status on port B")
    check(by_port[a.link][0][4].startswith("changed channel 1 -> 5, power high -> low"),
          f"unit A1's message: {by_port[a.link][0][4]!r}")
    check_equal(by_port[a.link][1][4], "already set", "unit A2's message")
    check(by_port[b.link][0][4].startswith('the modem refused power low ("NOT")'),
          f"unit B1's message: {by_port[b.link][0][4]!r}")
    check_equal(sorted(int(r[2]) for r in rows[1:]), [1, 2, 3], "unit numbers")

    # The count is reached: the stations stop, each tile keeps its last unit.
    app.wait_tile(a.link, "已是目标设置", 10.0, contains="已停止")
    app.wait_tile(b.link, "失败 ✗", 10.0, contains="已停止")
    counters = [x.name for x in _walk(app.frame) if x.name.startswith("完成 ")]
    check(counters and counters[0].startswith("完成 1    已是目标设置 1    失败 1"),
          f"the counters: {counters}")


def test_station_stop_finishes_the_unit_being_configured(s):
    a = line(s, "jigA", ['{"channel": 1, "power": "high", "serial_speed": 9600, "parity": "N"}\n'],
             "--answer-delay", "250", present=20000)
    app = station(s, "--port", a.link, "--timeout", "600")
    app.key("F5", STATION_CAPTION)
    app.wait_tile(a.link, "正在配置", 10.0, contains="写入")
    app.key("Escape", STATION_CAPTION)
    app.wait_tile(a.link, "完成 ✓", 20.0, contains="已停止")
    rows = log_rows(s)
    check_equal(len(rows), 2, "rows in the log after Stop")
    check_equal(rows[1][3], "0", "the stopped unit's status")


def test_station_close_mid_unit_asks_then_records_the_unit_as_far_as_it_got(s):
    start_window_manager(s)
    a = line(s, "jigA", ['{"channel": 1, "power": "high", "serial_speed": 9600, "parity": "N"}\n'],
             "--answer-delay", "250", present=20000)
    app = station(s, "--port", a.link, "--timeout", "600")
    app.key("F5", STATION_CAPTION)
    app.wait_tile(a.link, "正在配置", 10.0, contains="写入")
    app.key("alt+F4", STATION_CAPTION)
    question = app.wait_alert()
    check("生产线正在运行" in question.text, f"the question: {question.text!r}")
    buttons = [x for x in _walk(question.accessible) if x.getRole() == pyatspi.ROLE_PUSH_BUTTON]
    check_equal(len(buttons), 2, "buttons of the question")
    # No is the default: closing takes the other button.
    yes = [x for x in buttons if not x.getState().contains(pyatspi.STATE_IS_DEFAULT)]
    check_equal(len(yes), 1, "buttons that are not the default")
    press(yes[0])
    wait_until(lambda: not app.alive(), what="the program to end")
    check_equal(app.process.returncode, 0, "exit status")
    rows = log_rows(s)
    check_equal(len(rows), 2, "rows in the log after closing")
    check_equal(rows[1][3], "6", "the interrupted unit's status")
    check(rows[1][4].startswith("interrupted before the unit was finished"),
          f"the interrupted unit's message: {rows[1][4]!r}")
