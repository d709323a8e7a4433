"""The radio test panel, shown on a page of its own with --test-panel."""

import pyatspi

from harness import E2EError, _showing, _walk, check, check_lines, check_near, press, wait_until

PAGE_CAPTIONS = ["电台参数", "发射与接收调试"]


def _page_tabs(app):
    return [a for a in _walk(app.frame) if a.getRole() == pyatspi.ROLE_PAGE_TAB]


def _test_buttons_showing(app):
    try:
        app.group("发射与接收调试")
    except E2EError:
        return False
    return True


def test_test_panel_page_drives_the_modem_through_its_buttons(s):
    sim = s.simulator()
    app = s.dravlin("--test-panel")
    tabs = _page_tabs(app)
    check([t.name for t in tabs] == PAGE_CAPTIONS, f"pages: {[t.name for t in tabs]}")
    check(_showing(tabs[0]) and not _test_buttons_showing(app),
          "the window did not open on the radio parameters page")

    press(tabs[1])
    wait_until(lambda: _test_buttons_showing(app), what="the test page to show")
    group = "发射与接收调试"

    # The transmit test is entered through a scan; the sequencer sends TXTEST a tick later.
    press(app.button("发射状态", group))
    app.wait_panel(2, "常发测试成功!", timeout=15)
    entered = sim.commands()
    check_lines(entered, ["%^CTS", "TXTEST"], "entering the transmit test")
    check_near(entered[1].ms - entered[0].ms, 1600, "TXTEST after the probe")

    press(app.button("频点调高", group))
    app.wait_panel(2, "调高频点成功!", timeout=5)
    press(app.button("频点调低", group))
    app.wait_panel(2, "调低频点成功!", timeout=5)
    press(app.button("退出调试", group))
    app.wait_panel(2, "退出调试......", timeout=2)
    sim.wait_heard("RESET")

    commands = sim.commands()
    check_lines(commands, ["%^CTS", "TXTEST", "LCAPDEC", "LCAPINC", "RESET"], "the test session")
    check(all(c.heard for c in commands), f"unheard commands: {commands}")
    replies = [text for _, text in sim.entries() if text.startswith("sent ")]
    check(replies == ['sent "COMISOK\\r\\n"'] + ['sent "OK\\r\\n"'] * 3, f"replies: {replies}")
    app.expect_no_alert()
