"""The program started with COM1 unusable: the start-up Open's boxes come before the main
window, closing them leaves the program running, and another port then works."""

from harness import check, check_lines, check_window, click, wait_until

OPEN_NO_PORT = "打开此端口失败，\r\n无此端口或端口已作它用！"
OPEN_FAILED = "打开端口失败！"


def test_start_with_com1_missing_then_read_on_com2(s):
    sim = s.simulator("--channel", "9")
    app = s.launch("--port", "COM1=/nonexistent/ttyUSB0", "--port", f"COM2={s.link}")

    for text in (OPEN_NO_PORT, OPEN_FAILED):
        alert = app.wait_alert()
        check(not app.main_window_shown(), f"the main window shows while {alert.text!r} is up")
        app.answer(text)
    app.wait_main_window()
    check(app.alive(), "closing the start-up boxes ended the program")
    check_window(app, panels=[(0, "Vantrel"), (1, ""), (2, "")])
    app.expect_no_alert()

    app.key("alt+p")
    port_list = app.dialog_lists()[0]
    check(port_list.name == "COM1", f"the port list shows {port_list.name!r}")
    check(app.enabled(app.dialog_button("打开")) and app.enabled(app.dialog_button("关闭")),
          "a failed start-up Open leaves both buttons enabled")
    app.select(port_list, "COM2")
    wait_until(lambda: app.enabled(app.dialog_button("打开")), what="Open for COM2")
    click(app.dialog_button("打开"))
    app.wait_dialog_closed()
    app.expect_no_alert()
    app.wait_panel(1, "9600,NONE(无校验)8,1")

    app.key("alt+r")
    app.answer("读取成功！", timeout=15)
    check_lines(sim.heard(), ["%^CTS", "XD", "GL", "KZ", "CK"], "the read on COM2")
    check_window(app, lists=[(("信道与频率", 0), "9")], panels=[(2, "读串口波特率成功!")])


def test_a_settings_file_refused_after_a_failed_start_up_open(s):
    """The Open's boxes come before the window; the refused file's box after it shows."""
    missing = f"{s.workdir}/no-such-settings.json"
    app = s.launch("--port", "COM1=/nonexistent/ttyUSB0", "--load", missing)
    for text in (OPEN_NO_PORT, OPEN_FAILED):
        alert = app.wait_alert()
        check(not app.main_window_shown(), f"the main window shows while {alert.text!r} is up")
        app.answer(text)
    app.wait_main_window()
    app.answer(f"找不到参数文件: {missing}")
    check(app.alive(), "the refused file ended the program")
    app.expect_no_alert()
