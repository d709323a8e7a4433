"""Detection scan and read radio, driven through the access keys."""

from harness import TOLERANCE_MS, check, check_lines, check_near, check_window, wait_sim_time

# The scan starts at the port dialog's 9600 N (probe 12) and wraps round the table, so a
# modem at 9600 odd (probe 11) answers the 18th and last probe; the pseudo-terminal shows
# the simulator odd parity but not even from none.
SCAN_TO_9600_ODD = [
    (9600, "even/none"), (19200, "even/none"), (19200, "odd"), (19200, "even/none"),
    (38400, "even/none"), (38400, "odd"), (38400, "even/none"), (1200, "even/none"),
    (1200, "odd"), (1200, "even/none"), (2400, "even/none"), (2400, "odd"),
    (2400, "even/none"), (4800, "even/none"), (4800, "odd"), (4800, "even/none"),
    (9600, "even/none"), (9600, "odd"),
]


def test_detection_finds_modem_at_the_last_probe(s):
    sim = s.simulator("--baud", "9600", "--parity", "O")
    app = s.dravlin()
    check_window(app, panels=[(0, "Vantrel"), (1, "9600,NONE(无校验)8,1"), (2, "")])

    app.key("alt+c")
    app.answer("成功检测到电台！", timeout=25)
    check_window(app, panels=[(1, "9600,ODD(奇校验),8,1,1"), (2, "成功检测到电台！")])

    probes = sim.commands()
    check([(c.baud, c.parity) for c in probes] == SCAN_TO_9600_ODD,
          f"probes went {[(c.baud, c.parity) for c in probes]}")
    check(all(c.line == "%^CTS" and c.stop_bits == 1 for c in probes), f"probes: {probes}")
    check([c.heard for c in probes] == [False] * 17 + [True], f"heard: {probes}")
    for before, after in zip(probes, probes[1:]):
        check_near(after.ms - before.ms, 800, f"probe gap before {after}")

    # The scan ends at its next tick; then reading starts at the found settings at once.
    wait_sim_time(sim, probes[-1].ms + 800 + TOLERANCE_MS)
    app.key("alt+r")
    app.answer("读取成功！")
    after = sim.commands()[len(probes):]
    check_lines(after, ["%^CTS", "XD", "GL", "KZ", "CK"], "the read after detection")
    check(all(c.heard and (c.baud, c.parity) == (9600, "odd") for c in after),
          f"the read did not stay at 9600 odd: {after}")


def test_read_shows_every_setting_with_step_timing(s):
    sim = s.simulator("--channel", "7", "--power", "5", "--air-rate", "50K",
                      "--baud", "19200", "--parity", "E")
    app = s.dravlin()

    app.key("alt+r")
    app.wait_panel(2, "开始检测电台......", timeout=2)
    app.answer("读取成功！", timeout=15)

    commands = sim.commands()
    check_lines(commands, ["%^CTS", "%^CTS", "XD", "GL", "KZ", "CK"], "read")
    check([c.heard for c in commands] == [False] + [True] * 5, f"heard: {commands}")
    check([(c.baud, c.parity) for c in commands[1:]] == [(19200, "even/none")] * 5,
          f"line settings: {commands}")
    check_near(commands[1].ms - commands[0].ms, 800, "second probe")
    found = commands[1].ms
    for command, expected in zip(commands[2:], (1600, 2400, 3200, 4000)):
        check_near(command.ms - found, expected, f"{command.line} after the answered probe")

    check_window(
        app,
        lists=[(("信道与频率", 0), "7"), (("发射功率", 0), "中(+11dBm)"), (("空中波特率", 0), "50K"),
               (("串口波特率", 0), "19200"), (("串口波特率", 1), "偶校验"),
               # A read leaves the over-the-air lists alone.
               (("信道与频率空中设置", 0), "1"), (("发射功率空中设置", 0), "高(+20dBm)")],
        edits=[("信道与频率 频率", "[488.63MHz]"), ("信道与频率空中设置 频率", "[485.88MHz]")],
        panels=[(1, "19200,EVEN(偶校验)8,1"), (2, "读串口波特率成功!")])
    app.expect_no_alert()
