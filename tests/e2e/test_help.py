"""The help menu opens the technician's guide of the window's language: from the current
directory, else beside the program, else from ../share/doc/dravlin beside the program's
folder, as an installed package has it."""

import os
import shutil

import pyatspi

import harness
from harness import check, check_equal, click, wait_until


def choose_help(app, caption="帮助"):
    """The help menu's help item, with pointer clicks."""
    menu = next(m for m in app.frame if m.getRole() == pyatspi.ROLE_MENU_BAR)
    top = next(item for item in menu if item.name == caption)
    click(top)
    entry = wait_until(lambda: next(
        (i for i in top[0] if i.name == caption and i.getState().contains(pyatspi.STATE_SHOWING)),
        None), what="the help menu to open")
    click(entry)


def test_help_without_readme_names_the_missing_file(s):
    s.simulator()
    app = s.dravlin(cwd=s.workdir)
    choose_help(app)
    check_equal(app.wait_alert().accessible.name, "Dravlin", "the box's caption")
    app.answer(f"{s.workdir}/readme.txt文件打开出错！")
    check(app.alive(), "the program ended after the help box")


class Opener:
    """An xdg-open first on PATH that records what the program asks the desktop to open."""

    def __init__(self, workdir):
        self.bin = os.path.join(workdir, "fake-bin")
        self.log = os.path.join(workdir, "opened.log")
        os.makedirs(self.bin)
        script = os.path.join(self.bin, "xdg-open")
        with open(script, "w") as f:
            f.write(f'#!/bin/sh\nprintf "%s\\n" "$1" >> "{self.log}"\n')
        os.chmod(script, 0o755)
        self.env = {"PATH": self.bin + os.pathsep + os.environ["PATH"]}

    def opened(self):
        try:
            with open(self.log) as f:
                return f.read().splitlines()
        except FileNotFoundError:
            return []

    def wait_opened(self, count):
        return wait_until(lambda: len(self.opened()) >= count and self.opened(),
                          what=f"{count} file(s) opened")[count - 1]


def put(path):
    with open(path, "w", encoding="utf-8") as f:
        f.write("guide\n")


def test_help_finds_the_guide_wherever_the_program_was_started(s):
    s.simulator()
    prefix = os.path.join(s.workdir, "prefix")
    bin_dir = os.path.join(prefix, "bin")
    docs = os.path.join(prefix, "share", "doc", "dravlin")
    elsewhere = os.path.join(s.workdir, "elsewhere")
    for folder in (bin_dir, docs, elsewhere):
        os.makedirs(folder)
    program = os.path.join(bin_dir, "dravlin")
    shutil.copy2(harness.DRAVLIN, program)
    for guide in ("readme.txt", "readme-en.txt"):
        put(os.path.join(docs, guide))
    opener = Opener(s.workdir)

    app = s.dravlin(cwd=elsewhere, env=opener.env, executable=program)
    # Each press looks again: the installed guide, then one beside the program, then one
    # in the current directory.
    for count, place in enumerate((docs, bin_dir, elsewhere), start=1):
        if place != docs:
            put(os.path.join(place, "readme.txt"))
        choose_help(app)
        check_equal(opener.wait_opened(count), f"file://{place}/readme.txt", "the guide opened")
        app.expect_no_alert()
    app.stop()

    # The English window opens the English guide: the installed one, as the Chinese guides
    # beside the program and in the current directory are not it.
    app = s.dravlin("--lang", "en", cwd=elsewhere, env=opener.env, executable=program,
                    language="en")
    choose_help(app, "Help")
    check_equal(opener.wait_opened(4), f"file://{docs}/readme-en.txt", "the English guide")
    app.expect_no_alert()
