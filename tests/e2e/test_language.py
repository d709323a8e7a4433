"""The window's language: --lang en, the system's locale, and the C locale."""

from harness import check, check_equal, check_lines, check_near, check_window, click


def test_read_in_english_sends_the_chinese_reads_commands(s):
    sim = s.simulator("--channel", "7", "--power", "5", "--air-rate", "50K",
                      "--baud", "19200", "--parity", "E")
    app = s.dravlin("--lang", "en", language="en")

    app.key("alt+r")
    app.wait_panel(2, "Detecting the radio…", timeout=2)
    box = app.wait_alert(timeout=15)
    check_equal(box.text, "Read complete", "the read box")
    check_equal(box.button().name, "OK", "the box's button")
    app.answer("Read complete")

    # The same commands, at the same line settings and times, as the Chinese read's.
    commands = sim.commands()
    check_lines(commands, ["%^CTS", "%^CTS", "XD", "GL", "KZ", "CK"], "read")
    check([c.heard for c in commands] == [False] + [True] * 5, f"heard: {commands}")
    check([(c.baud, c.parity) for c in commands[1:]] == [(19200, "even/none")] * 5,
          f"line settings: {commands}")
    check_near(commands[1].ms - commands[0].ms, 800, "second probe")
    for command, expected in zip(commands[2:], (1600, 2400, 3200, 4000)):
        check_near(command.ms - commands[1].ms, expected, f"{command.line} after the probe")

    check_window(
        app,
        lists=[(("Channel and frequency", 0), "7"), (("Transmit power", 0), "Mid 11dBm"),
               (("Air data rate", 0), "50K"), (("Serial speed", 0), "19200"),
               (("Serial speed", 1), "Even"), (("Broadcast power", 0), "High 20dBm")],
        edits=[("Channel and frequency Freq.", "[488.63MHz]")],
        panels=[(1, "19200,EVEN8,1"), (2, "Serial speed and parity read")])
    app.expect_no_alert()


def test_an_english_locale_starts_in_english(s):
    s.simulator()
    app = s.dravlin(env={"LANG": "en_US.UTF-8"}, language="en")
    check_window(app, panels=[(1, "9600,NONE8,1")])
    check(app.button("Read"), "no Read button")


def test_the_c_locale_starts_in_chinese_with_chinese_box_buttons(s):
    s.simulator()
    app = s.dravlin(env={"LANG": "C"})
    check_window(app, panels=[(1, "9600,NONE(无校验)8,1")])
    # xdotool cannot find a Chinese window title by name in the C locale: click instead.
    click(app.button("电台检测(C)"))
    box = app.wait_alert(timeout=10)
    check_equal(box.text, "成功检测到电台！", "the detection box")
    check_equal(box.button().name, "确定", "the box's button")
    app.answer("成功检测到电台！")
