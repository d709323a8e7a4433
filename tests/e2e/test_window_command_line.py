"""The window's command line as the program answers it, before any window: help and the
version win over a value that would be refused, and Qt's own -name and -title pass."""

import subprocess

from harness import DRAVLIN, check, check_equal


def run(*args):
    return subprocess.run([DRAVLIN, *args], capture_output=True, text=True, timeout=20)


def test_help_and_version_win_over_a_bad_language(s):
    for args in (["--lang", "xx", "--help"], ["--help", "--lang", "xx"]):
        result = run(*args)
        check_equal(result.returncode, 0, f"exit status of {args}")
        check(result.stdout.startswith("Usage: dravlin"), f"{args} printed {result.stdout!r}")
    result = run("--lang=xx", "--version")
    check_equal(result.returncode, 0, "exit status of --lang=xx --version")
    check(result.stdout.startswith("dravlin "), f"--version printed {result.stdout!r}")
    result = run("--lang", "xx")
    check_equal(result.returncode, 1, "exit status of --lang xx alone")
    check("--lang takes zh or en, not xx" in result.stderr, f"stderr: {result.stderr!r}")


def test_qt_name_and_title_arguments_are_taken_with_their_values(s):
    result = run("-name", "station-3", "-title", "Bench 3", "--version")
    check_equal(result.returncode, 0, f"exit status: {result.stderr!r}")
    check(result.stdout.startswith("dravlin "), f"printed {result.stdout!r}")
