"""Demo mode: the program serves its own simulated modem on COM1 (on a pseudo-terminal
where those are built in, else in-process) and a read completes against it."""

from harness import check_window


def test_demo_shows_its_window_and_completes_a_read(s):
    app = s.program("--demo")
    check_window(app, panels=[(0, "Vantrel"), (1, "9600,NONE(无校验)8,1"), (2, "")])
    app.expect_no_alert()

    app.key("alt+r")
    app.wait_panel(2, "开始检测电台......", timeout=2)
    app.answer("读取成功！", timeout=15)
    check_window(
        app,
        lists=[(("信道与频率", 0), "1"), (("串口波特率", 0), "9600"), (("串口波特率", 1), "无校验")],
        edits=[("信道与频率 频率", "[485.88MHz]")],
        panels=[(2, "读串口波特率成功!")])
    app.expect_no_alert()
