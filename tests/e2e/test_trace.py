"""--trace writes each byte sent and received with its time, port and line settings."""

import os
import re

from harness import TOLERANCE_MS, check, check_near

TRACE_LINE = re.compile(r"^ *(\d+)\.(\d{3}) COM(\d+) (\S+) (OPEN|CLOSE|SET|TX|RX) (.*)$")


def _trace(path):
    with open(path, "rb") as f:
        raw = f.read()
    check(b"\r" not in raw, "the trace holds a raw CR")
    entries = []
    for line in raw.decode("utf-8").splitlines():
        match = TRACE_LINE.match(line)
        check(match, f"not a trace line: {line!r}")
        ms = int(match.group(1)) * 1000 + int(match.group(2))
        entries.append((ms, int(match.group(3)), match.group(4), match.group(5), match.group(6)))
    return entries


def test_trace_shows_probes_and_answer_with_visible_line_ends(s):
    sim = s.simulator("--baud", "19200", "--parity", "O")
    path = os.path.join(s.workdir, "support.trace")
    app = s.dravlin("--trace", path)
    app.key("alt+c")
    app.answer("成功检测到电台！")

    trace = _trace(path)
    check([ms for ms, *_ in trace] == sorted(ms for ms, *_ in trace), "times go backwards")
    check({port for _, port, *_ in trace} == {1}, "a port other than COM1 in the trace")
    check(trace[0][3:] == ("OPEN", "0"), f"the trace does not begin with the open: {trace[0]}")

    sent = [(settings, rest) for _, _, settings, kind, rest in trace if kind == "TX"]
    check(sent == [("9600,N,8,1", "7 %^CTS\\r\\n"), ("19200,E,8,1", "7 %^CTS\\r\\n"),
                   ("19200,O,8,1", "7 %^CTS\\r\\n")], f"sent: {sent}")
    tx_times = [ms for ms, _, _, kind, _ in trace if kind == "TX"]
    for before, after in zip(tx_times, tx_times[1:]):
        check_near(after - before, 800, "probe gap in the trace")
    sim_times = [c.ms for c in sim.commands()]
    check(len(sim_times) == 3, f"the modem got {sim_times}")
    for trace_gap, sim_gap in zip(
            (b - a for a, b in zip(tx_times, tx_times[1:])),
            (b - a for a, b in zip(sim_times, sim_times[1:]))):
        check_near(trace_gap, sim_gap, "trace and modem disagree on a gap", TOLERANCE_MS // 2)

    received = [(settings, rest) for _, _, settings, kind, rest in trace if kind == "RX"]
    check({settings for settings, _ in received} == {"19200,O,8,1"}, f"received: {received}")
    check("".join(rest for _, rest in received) == "COMISOK\\r\\n", f"received: {received}")
    rx_time = next(ms for ms, _, _, kind, _ in trace if kind == "RX")
    # The modem answers after 20 ms; the next 100 ms reception poll picks the answer up.
    check(0 <= rx_time - tx_times[-1] <= 120 + TOLERANCE_MS, "the answer came late")
