"""The help menu opens readme.txt from the current directory."""

import pyatspi

from harness import check, click, wait_until


def test_help_without_readme_names_the_missing_file(s):
    s.simulator()
    app = s.dravlin(cwd=s.workdir)
    menu = next(m for m in app.frame if m.getRole() == pyatspi.ROLE_MENU_BAR)
    top = next(item for item in menu if item.name == "帮助")
    click(top)
    entry = wait_until(lambda: next(
        (i for i in top[0] if i.name == "帮助" and i.getState().contains(pyatspi.STATE_SHOWING)),
        None), what="the help menu to open")
    click(entry)
    app.answer(f"{s.workdir}/readme.txt文件打开出错！")
    check(app.alive(), "the program ended after the help box")
