"""A read or a write the modem does not fully answer ends with the steps it missed named in
panel 2 and one warning box, sending no more and no later than a complete one."""

import os
import xml.etree.ElementTree as ElementTree

from harness import ROOT, TOLERANCE_MS, check, check_equal, check_lines, check_near

STEP_OFFSETS_MS = (1600, 2400, 3200, 4000)
# One sequencer interval after the last step, and the reception's hand-over time beyond.
DEADLINE_MS = 5100


def english(source):
    """The window's English for a Chinese source text, as the translation file gives it."""
    tree = ElementTree.parse(os.path.join(ROOT, "translations", "dravlin_en.ts"))
    for message in tree.iter("message"):
        if message.findtext("source") == source:
            return message.findtext("translation")
    raise AssertionError(f"no English for {source!r}")


def check_step_times(commands, what):
    for command, expected in zip(commands[1:], STEP_OFFSETS_MS):
        check_near(command.ms - commands[0].ms, expected, f"{command.line} after the probe ({what})")


def refused_power_write(s, language):
    text = (lambda source: source) if language == "zh" else english
    sim = s.simulator("--fault", "reject", "--fault-command", "GL:")
    app = s.dravlin("--lang", language, language=language)
    # As the scan's probe wrote it; a completed write would put the parity last.
    panel1 = "9600,NONE(无校验),8,1,1" if language == "zh" else "9600,NONE,8,1,1"

    app.key("alt+w")
    box = app.wait_alert(timeout=15)
    at_box = sim.elapsed_ms()
    check_equal(box.text, text("设置失败!"), "the box")
    check_equal(app.panel(2), text("设置发射功率失败!"), "panel 2 under the box")
    check_equal(app.panel(1), panel1, "panel 1 after the incomplete write")
    commands = sim.commands()
    check(at_box >= commands[0].ms + DEADLINE_MS - TOLERANCE_MS,
          f"the box came {at_box - commands[0].ms} ms after the probe, before the deadline")
    check_lines(commands, ["%^CTS", "XD:1", "GL:8", "KZSULV:2400", "CKSULV:9600N"], "write")
    check_step_times(commands, "write")
    return app, sim, box


def test_a_refused_setting_is_reported_not_shown_as_success(s):
    app, sim, box = refused_power_write(s, "zh")
    app.answer("设置失败!")
    app.expect_no_alert()
    check_equal(len(sim.commands()), 5, "commands after the box")
    # The port dialog keeps the settings the modem was found at.
    app.key("alt+p")
    lists = app.dialog_lists()
    check_equal((lists[1].name, lists[2].name), ("9600", "NONE(无校验)"), "the dialog's lists")


def test_a_refused_setting_is_reported_in_english(s):
    app, sim, box = refused_power_write(s, "en")
    app.answer(english("设置失败!"))
    app.expect_no_alert()


def test_a_read_the_modem_does_not_answer_ends_with_its_failures(s):
    sim = s.simulator("--fault", "no-answer", "--fault-command", "XD", "--fault-command", "GL",
                      "--fault-command", "KZ", "--fault-command", "CK")
    app = s.dravlin()
    app.key("alt+r")
    box = app.wait_alert(timeout=15)
    check_equal(box.text, "读取失败!", "the box")
    check_equal(app.panel(2), "串口波特率读取失败!", "panel 2 under the box")
    commands = sim.commands()
    check_lines(commands, ["%^CTS", "XD", "GL", "KZ", "CK"], "read")
    check_step_times(commands, "read")
    app.answer("读取失败!")
    app.expect_no_alert()


def test_a_read_with_one_refused_query_names_it_and_never_says_success(s):
    sim = s.simulator("--channel", "5", "--fault", "reject", "--fault-command", "GL")
    app = s.dravlin()
    app.key("alt+r")
    app.answer("读取失败!", timeout=15)
    check_equal(app.panel(2), "发射功率读取失败!", "panel 2")
    check_equal(app.list_text("信道与频率"), "5", "the channel the modem did answer")
    check_lines(sim.commands(), ["%^CTS", "XD", "GL", "KZ", "CK"], "read")
    app.expect_no_alert()


def test_a_silent_channel_setting_is_the_step_named(s):
    """The modem acknowledges the other three settings: their acknowledgements are theirs,
    and the channel is what panel 2 names."""
    sim = s.simulator("--fault", "no-answer", "--fault-command", "XD:")
    app = s.dravlin()
    app.key("alt+w")
    app.answer("设置失败!", timeout=15)
    check_equal(app.panel(2), "设置信道与频率失败!", "panel 2")
    commands = sim.commands()
    check_lines(commands, ["%^CTS", "XD:1", "GL:8", "KZSULV:2400", "CKSULV:9600N"], "write")
    check_step_times(commands, "write")
    app.expect_no_alert()
