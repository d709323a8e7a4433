"""Write radio with values picked in the lists, then a read that finds the new settings."""

from harness import (TOLERANCE_MS, check, check_equal, check_lines, check_near, check_window,
                     wait_sim_time)

NEW_SETTINGS = [(("信道与频率", 0), "9"), (("发射功率", 0), "低(+1dBm)"), (("空中波特率", 0), "50K"),
                (("串口波特率", 0), "19200"), (("串口波特率", 1), "奇校验")]


def test_write_new_settings_then_read_them_back(s):
    sim = s.simulator()
    app = s.dravlin()

    for (group, index), item in NEW_SETTINGS:
        app.select(app.lists(group)[index], item)
    check_equal(app.edit_text("信道与频率 频率"), "[490.07MHz]", "frequencyEdit after picking channel 9")
    check_equal(app.panel(1), "9600,NONE(无校验)8,1", "panel 1 before the write")

    app.key("alt+w")
    app.answer("设置成功!", timeout=15)
    check_window(app, panels=[(1, "19200,8,1,1,ODD(奇校验)")])

    written = sim.commands()
    check_lines(written, ["%^CTS", "XD:9", "GL:1", "KZSULV:50K", "CKSULV:19200O"], "write")
    check(all(c.heard and (c.baud, c.parity) == (9600, "even/none") for c in written),
          f"the write left 9600 N early: {written}")
    for command, expected in zip(written[1:], (1600, 2400, 3200, 4000)):
        check_near(command.ms - written[0].ms, expected, f"{command.line} after the probe")
    check("serial settings now 19200O" in sim.log_text(), "the modem did not switch its port")

    # The sequencer went idle with its last step; reading starts at the written settings.
    wait_sim_time(sim, written[-1].ms + TOLERANCE_MS)
    app.key("alt+r")
    app.answer("读取成功！", timeout=15)
    read = sim.commands()[len(written):]
    check_lines(read, ["%^CTS", "XD", "GL", "KZ", "CK"], "read after write")
    check(all(c.heard and (c.baud, c.parity) == (19200, "odd") for c in read),
          f"the read did not find the modem at 19200 odd at once: {read}")
    replies = [text for _, text in sim.entries() if text.startswith("sent ")]
    for reply in ('"XD:9[490.07MHz]\\r\\n"', '"GL:1\\r\\n"', '"KZ:50K\\r\\n"',
                  '"CK:19200O\\r\\n"'):
        check(f"sent {reply}" in replies, f"the modem did not answer {reply}: {replies}")

    check_window(app, lists=NEW_SETTINGS, edits=[("信道与频率 频率", "[490.07MHz]")],
                 panels=[(1, "19200,ODD(奇校验)8,1")])
