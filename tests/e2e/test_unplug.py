"""The device vanishes during a read; the program reports it, stays usable, and a fresh
Open of the port after the device is back recovers."""

from harness import (E2EError, check, check_lines, check_window, click, wait_sim_time,
                     wait_until)

UNPLUG_MS = 5000
# Pressing read this long before the unplug puts it after the channel and power steps
# (1.6 s and 2.4 s after the probe) and before the air rate and serial steps.
READ_BEFORE_UNPLUG_MS = 2800
# Every step after the unplug fails; the serial step is the last of them.
LAST_STEP_FAILURE = "串口波特率读取失败!"


def test_unplug_during_read_then_reopen_recovers(s):
    sim = s.simulator("--fault", f"unplug-after={UNPLUG_MS}")
    app = s.dravlin()
    if sim.elapsed_ms() > UNPLUG_MS - 1200:
        raise E2EError(f"the program took {sim.elapsed_ms():.0f} ms to start: no read fits")
    wait_sim_time(sim, UNPLUG_MS - READ_BEFORE_UNPLUG_MS)

    app.key("alt+r")
    app.wait_panel(2, "开始检测电台......", timeout=2)
    wait_until(lambda: not sim.running(), 10, "the simulated device to vanish")
    check("device unplugged" in sim.log_text(), "the simulator did not unplug")
    boxes = app.answer_all(quiet=2.0)
    check(boxes and set(boxes) == {"读取失败!"}, f"boxes after the unplug: {boxes}")
    check(len(boxes) <= 3, f"more failure boxes than read steps after the probe: {boxes}")
    check(app.panel(2) == LAST_STEP_FAILURE, f"panel 2 shows {app.panel(2)!r}")
    heard = sim.heard()
    check_lines(heard, ["%^CTS", "XD", "GL", "KZ", "CK"][:len(heard)], "before the unplug")
    check(len(heard) + len(boxes) == 5, f"{len(heard)} commands heard and {len(boxes)} failed")
    check(app.alive(), "the program died with the device")

    # The device is back (a new pseudo-terminal behind the same path): Close, then Open.
    again = s.simulator()
    app.key("alt+p")
    open_button, close_button = app.dialog_button("打开"), app.dialog_button("关闭")
    check(not app.enabled(open_button) and app.enabled(close_button),
          "the dialog does not show COM1 as open")
    click(close_button)
    wait_until(lambda: app.enabled(open_button), what="Open to be enabled after Close")
    app.expect_no_alert()
    click(open_button)
    app.wait_dialog_closed()
    app.expect_no_alert()
    app.wait_panel(1, "9600,NONE(无校验)8,1")

    app.key("alt+c")
    app.answer("成功检测到电台！")
    check_lines(again.heard(), ["%^CTS"], "detection on the returned device")
    check_window(app, panels=[(2, "成功检测到电台！")])
