"""Settings files: one modem copied onto another through a file saved and loaded in the
window, and files moving between the window and dravlin-cli in both directions."""

import json
import os
import subprocess

import harness
from harness import (Simulator, check, check_equal, check_lines, check_window, click,
                     run_xdotool, wait_until)

CLI = os.path.join(harness.BUILD, "src", "cli", "dravlin-cli")
SAVE_ITEM = 3  # after 读电台, 写电台 and the separator, which the keys pass over
LOAD_ITEM = 4
LOADED = "已载入 {}，按\"写电台\"写入电台"


def second_simulator(s, *args):
    sim = Simulator(s.workdir, os.path.join(s.workdir, "com2"), args)
    s.simulators.append(sim)
    return sim.start()


def choose_radio_menu_item(app, item):
    """Opens the menu 读写电台 with a click and takes an item with the arrow keys."""
    title = next(a for a in harness._walk(app.frame)
                 if a.name == "读写电台" and harness._showing(a))
    # A pointer already where the click goes would keep `mousemove --sync` waiting.
    run_xdotool("mousemove", "0", "0")
    click(title)

    def menu_open():
        return any(a.name == "写电台" and a.getRole() == harness.pyatspi.ROLE_MENU_ITEM
                   and harness._showing(a) for w in app.app if w is not None
                   for a in harness._walk(w))
    wait_until(menu_open, what="the menu to open")
    run_xdotool("key", *(["Down"] * item), "Return")


def choose_file(app, caption, path):
    """Qt's own file dialog: its name field has the focus; the path typed there is taken."""
    wait_until(lambda: app._top_level(caption), what=f"the file dialog {caption!r}")
    app.key("ctrl+a", caption=caption)
    run_xdotool("type", "--delay", "10", path)
    run_xdotool("key", "Return")
    wait_until(lambda: app._top_level(caption) is None, what=f"the file dialog {caption!r} to close")


def save_settings(app, path):
    choose_radio_menu_item(app, SAVE_ITEM)
    choose_file(app, "保存参数", path)
    app.wait_panel(2, "参数已保存到" + path)


def load_settings(app, path):
    choose_radio_menu_item(app, LOAD_ITEM)
    choose_file(app, "载入参数", path)
    app.wait_panel(2, LOADED.format(os.path.basename(path)))


def cli(*args):
    return subprocess.run([CLI, *args], capture_output=True, text=True, timeout=60)


def test_copy_modem_a_onto_modem_b_with_the_window_alone(s):
    sim_a = s.simulator("--channel", "7", "--power", "5", "--air-rate", "20K")
    sim_b = second_simulator(s, "--channel", "2", "--power", "1", "--air-rate", "100K")
    app = s.dravlin("--port", f"COM2={sim_b.link}")
    saved = os.path.join(s.workdir, "modem-a.json")

    app.key("alt+r")
    app.answer("读取成功！", timeout=15)
    save_settings(app, saved)
    with open(saved, encoding="utf-8") as f:
        check_equal(json.load(f), {"channel": 7, "frequency": "488.63MHz", "power": "middle",
                                   "air_rate": "20K", "serial_speed": 9600, "parity": "N"},
                    "the saved file")

    app.key("alt+p")
    app.select(app.dialog_lists()[0], "COM2")
    wait_until(lambda: app.enabled(app.dialog_button("打开")), what="Open for COM2")
    click(app.dialog_button("打开"))
    app.wait_dialog_closed()
    app.expect_no_alert()

    # The lists show what a read of B would, then the file takes them back to A's.
    for (group, index), item in [(("信道与频率", 0), "3"), (("发射功率", 0), "低(+1dBm)"),
                                 (("空中波特率", 0), "4800")]:
        app.select(app.lists(group)[index], item)
    load_settings(app, saved)
    check_window(app, lists=[(("信道与频率", 0), "7"), (("发射功率", 0), "中(+11dBm)"),
                             (("空中波特率", 0), "20K"), (("串口波特率", 0), "9600"),
                             (("串口波特率", 1), "无校验")],
                 edits=[("信道与频率 频率", "[488.63MHz]")])
    check_equal(sim_b.commands(), [], "what modem B heard before 写电台")

    app.key("alt+w")
    app.answer("设置成功!", timeout=15)
    check_lines(sim_b.heard(), ["%^CTS", "XD:7", "GL:5", "KZSULV:20K", "CKSULV:9600N"],
                "the write to modem B")
    app.key("alt+r")
    app.answer("读取成功！", timeout=15)
    replies = [text for _, text in sim_b.entries() if text.startswith("sent ")]
    for reply in ('"XD:7[488.63MHz]\\r\\n"', '"GL:5\\r\\n"', '"KZ:20K\\r\\n"', '"CK:9600N\\r\\n"'):
        check(f"sent {reply}" in replies, f"modem B did not answer {reply}: {replies}")
    check_lines(sim_a.heard(), ["%^CTS", "XD", "GL", "KZ", "CK"], "modem A, read once")


def test_files_move_between_the_window_and_the_command_line(s):
    s.simulator("--channel", "12", "--power", "1", "--air-rate", "50K")
    sim_b = second_simulator(s)
    app = s.dravlin()
    saved = os.path.join(s.workdir, "from-window.json")

    app.key("alt+r")
    app.answer("读取成功！", timeout=15)
    save_settings(app, saved)
    app.stop()

    written = cli("--port", sim_b.link, "write", "--from", saved)
    check(written.returncode == 0, f"write --from failed: {written.stderr}")
    read = cli("--port", sim_b.link, "--json", "read")
    check(read.returncode == 0, f"read --json failed: {read.stderr}")
    from_cli = os.path.join(s.workdir, "from-cli.json")
    with open(from_cli, "w", encoding="utf-8") as f:
        f.write(read.stdout)
    values = json.loads(read.stdout)
    check_equal((values["channel"], values["power"], values["air_rate"]), (12, "low", "50K"),
                "modem B after write --from")

    app = s.dravlin("--load", from_cli)
    check_window(app, lists=[(("信道与频率", 0), "12"), (("发射功率", 0), "低(+1dBm)"),
                             (("空中波特率", 0), "50K"), (("串口波特率", 0), "9600"),
                             (("串口波特率", 1), "无校验")],
                 edits=[("信道与频率 频率", "[491.63MHz]")], panels=[(2, LOADED.format("from-cli.json"))])
    app.expect_no_alert()

    # --load checks alike: a bad file's box comes once the window shows, the lists stay.
    app.stop()
    bad = os.path.join(s.workdir, "bad.json")
    with open(bad, "w", encoding="utf-8") as f:
        f.write('{"channel": 17}')
    app = s.dravlin("--load", bad)
    app.answer("参数文件中键\"channel\"的值17不正确，应为1到16!")
    check_window(app, lists=[(("信道与频率", 0), "1")], panels=[(2, "")])


def files_under(folder):
    return sorted(os.path.relpath(os.path.join(top, name), folder)
                  for top, _, names in os.walk(folder) for name in names)


def fresh_home(s):
    """A home folder of its own with the XDG folders inside it, and the environment naming it."""
    home = os.path.join(s.workdir, "home")
    os.makedirs(home)
    return home, {"HOME": home, "XDG_CONFIG_HOME": os.path.join(home, ".config"),
                  "XDG_CACHE_HOME": os.path.join(home, ".cache"),
                  "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
                  "XDG_STATE_HOME": os.path.join(home, ".local", "state")}


def quit_from_menu(app):
    """The menu's 退出 closes the window as a technician would, so whatever the program might
    write at its end is written."""
    menu = next(m for m in app.frame if m.getRole() == harness.pyatspi.ROLE_MENU_BAR)
    top = next(item for item in menu if item.name == "帮助")
    click(top)
    click(wait_until(lambda: next((i for i in top[0] if i.name == "退出" and harness._showing(i)),
                                  None), what="the help menu to open"))
    wait_until(lambda: not app.alive(), what="the program to end")


def test_a_cancelled_load_alone_stores_nothing(s):
    """A run whose only file dialog is a cancelled load leaves the fresh home empty."""
    s.simulator()
    home, env = fresh_home(s)
    app = s.dravlin(env=env)
    choose_radio_menu_item(app, LOAD_ITEM)
    wait_until(lambda: app._top_level("载入参数"), what="the file dialog")
    app.key("Escape", caption="载入参数")
    wait_until(lambda: app._top_level("载入参数") is None, what="the file dialog to close")
    quit_from_menu(app)
    check_equal(files_under(home), [], "the files in the fresh home")


def test_nothing_is_stored_but_the_saved_file(s):
    """A save and a cancelled load in a fresh home leave the saved file alone there; within
    the run the load's dialog starts where the save went."""
    s.simulator("--channel", "7")
    home, env = fresh_home(s)
    saved_dir = os.path.join(home, "settings")
    os.makedirs(saved_dir)
    app = s.dravlin(env=env)
    app.key("alt+r")
    app.answer("读取成功！", timeout=15)
    save_settings(app, os.path.join(saved_dir, "modem.json"))

    # A bare name is taken in the folder the dialog starts in: the save's.
    choose_radio_menu_item(app, LOAD_ITEM)
    choose_file(app, "载入参数", "modem.json")
    app.wait_panel(2, LOADED.format("modem.json"))

    choose_radio_menu_item(app, LOAD_ITEM)
    wait_until(lambda: app._top_level("载入参数"), what="the file dialog")
    app.key("Escape", caption="载入参数")
    wait_until(lambda: app._top_level("载入参数") is None, what="the file dialog to close")
    quit_from_menu(app)
    check_equal(files_under(home), ["settings/modem.json"], "the files in the fresh home")
