"""Over-the-air settings: the feature switched on and off, and both broadcasts."""

import time

from harness import (TOLERANCE_MS, check, check_lines, check_near, check_window, click, press,
                     wait_until)


def test_over_the_air_feature_on_then_off(s):
    sim = s.simulator()
    app = s.dravlin()

    click(app.button("开启", "空中设置功能开启和关闭"))
    app.answer("空中设置功能开启成功!", timeout=15)
    check_window(app, panels=[(2, "空中设置功能开启成功!")])
    on = sim.commands()
    check_lines(on, ["%^CTS", "OASON"], "switching on")
    check_near(on[1].ms - on[0].ms, 1600, "OASON after the probe")

    # The one-shot step returned the window to idle when it sent the command.
    press(app.button("关闭", "空中设置功能开启和关闭"))
    app.answer("空中设置功能关闭成功!", timeout=15)
    check_window(app, panels=[(2, "空中设置功能关闭成功!")])
    off = sim.commands()[len(on):]
    check_lines(off, ["%^CTS", "OASOFF"], "switching off")
    check(all(c.heard for c in on + off), f"unheard commands: {on + off}")
    check_near(off[1].ms - off[0].ms, 1600, "OASOFF after the probe")
    replies = [text for _, text in sim.entries() if text.startswith("sent ")]
    check(replies == ['sent "COMISOK\\r\\n"', 'sent "OK\\r\\n"'] * 2, f"replies: {replies}")


def _repeats(sim, line):
    return [c.ms for c in sim.heard(line)]


def _check_once_a_second(times, what):
    for before, after in zip(times, times[1:]):
        check_near(after - before, 1000, f"{what} repeat")


def _check_stopped(sim, line, count, what):
    # Longer than one repeat period: a running broadcast would have sent again.
    time.sleep(1.0 + TOLERANCE_MS / 1000)
    check(len(sim.heard(line)) == count, f"{what} went on after stop: {_repeats(sim, line)}")


def test_channel_and_power_broadcasts_start_and_stop(s):
    sim = s.simulator("--channel", "3", "--remote", "3,8,on", "--remote", "3,8,off")
    app = s.dravlin()
    air_channel = app.lists("信道与频率空中设置")[0]
    app.select(air_channel, "5")
    check_window(app, edits=[("信道与频率空中设置 频率", "[487.71MHz]"),
                             ("信道与频率 频率", "[485.88MHz]")])

    press(app.button("启动", "信道与频率空中设置"))
    app.wait_panel(2, "信道与频率空中设置......", timeout=2)
    sim.wait_heard("YCXD:5", count=3, timeout=6)
    _check_once_a_second(_repeats(sim, "YCXD:5"), "YCXD:5")
    check("remote 1: channel 3 -> 5" in sim.log_text(), "the remote with the feature on stayed")
    check("remote 2:" not in sim.log_text(), "the remote with the feature off changed")
    check(sim.heard("%^CTS") == [], "a broadcast scanned for the modem")
    # Stopping ends the broadcast and sets the modem itself to the channel: one probe, and
    # the sequencer's next tick sends the channel without waiting for a scan tick.
    press(app.button("停止", "信道与频率空中设置"))
    app.answer("信道与频率本地设置成功!", timeout=15)
    sent = len(sim.heard("YCXD:5"))
    tail = [c for c in sim.commands() if c.line != "YCXD:5"]
    check_lines(tail, ["%^CTS", "XD:5"], "stopping the channel broadcast")
    check_near(tail[1].ms - tail[0].ms, 800, "XD:5 after the probe")
    _check_stopped(sim, "YCXD:5", sent, "the channel broadcast")

    app.select(app.lists("发射功率空中设置")[0], "中(+11dBm)")
    click(app.button("启动", "发射功率空中设置"))
    app.wait_panel(2, "发射功率空中设置......", timeout=2)
    sim.wait_heard("YCGL:5", count=3, timeout=6)
    _check_once_a_second(_repeats(sim, "YCGL:5"), "YCGL:5")
    wait_until(lambda: "remote 1: power 8 -> 5" in sim.log_text(), 2, "remote 1 to take power 5")
    click(app.button("停止", "发射功率空中设置"))
    app.wait_panel(2, "发射功率空中设置停止", timeout=2)
    _check_stopped(sim, "YCGL:5", len(sim.heard("YCGL:5")), "the power broadcast")
    app.expect_no_alert()
    check(all(c.heard for c in sim.commands()), f"unheard: {sim.commands()}")
