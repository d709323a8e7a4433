"""Runs every test_* function of the test_*.py files here, each with a fresh Session.

Usage: run.py [SUMMARY_FILE] [-k SUBSTRING]. Prints one line per test and, on failure, the
error with the simulator's log and the program's stderr; writes "N passed, M failed" to
SUMMARY_FILE (for the calling script to print last) or else to stdout. Exits non-zero on
any failure.
"""

import argparse
import glob
import importlib.util
import os
import shutil
import signal
import subprocess
import sys
import time
import traceback

import harness

HERE = os.path.dirname(os.path.abspath(__file__))

# A test that runs longer than this is stuck; its processes are killed by the cleanup.
TEST_LIMIT_S = 120


def collect(keyword):
    tests = []
    for path in sorted(glob.glob(os.path.join(HERE, "test_*.py"))):
        name = os.path.splitext(os.path.basename(path))[0]
        spec = importlib.util.spec_from_file_location(name, path)
        module = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(module)
        for attr in dir(module):
            if attr.startswith("test_") and callable(getattr(module, attr)):
                test_id = f"{name}.{attr}"
                if not keyword or keyword in test_id:
                    tests.append((test_id, getattr(module, attr)))
    return tests


def display_ready():
    """xvfb-run may hand over before the server answers; wait for it briefly."""
    def answers():
        return subprocess.run(["xdotool", "getdisplaygeometry"], capture_output=True,
                              timeout=5).returncode == 0
    harness.wait_until(answers, 15.0, "the X display")


class StuckTest(Exception):
    pass


def on_alarm(signum, frame):
    raise StuckTest(f"test exceeded {TEST_LIMIT_S} s")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("summary", nargs="?")
    parser.add_argument("-k", dest="keyword")
    options = parser.parse_args()

    # A build without the pseudo-terminal server has no simulator: only the tests that
    # need none (-k demo) can run there.
    for binary in (harness.DRAVLIN, harness.SIMULATOR):
        if not os.access(binary, os.X_OK) and (binary == harness.DRAVLIN or not options.keyword):
            sys.exit(f"missing {binary}: build first")

    tests = collect(options.keyword)
    passed = failed = 0
    signal.signal(signal.SIGALRM, on_alarm)
    try:
        display_ready()
    except Exception as error:
        print(f"FAIL  (display) {error}", flush=True)
        tests, failed = [], 1

    for test_id, test in tests:
        session = harness.Session()
        started = time.monotonic()
        error = None
        signal.alarm(TEST_LIMIT_S)
        try:
            test(session)
        except BaseException as caught:  # a stuck test raises from the alarm handler
            error = caught
            details = traceback.format_exc()
        finally:
            signal.alarm(0)
            session.close()
        seconds = time.monotonic() - started
        if error is None:
            passed += 1
            print(f"PASS  {test_id}  ({seconds:.1f} s)", flush=True)
            shutil.rmtree(session.workdir, ignore_errors=True)
        else:
            failed += 1
            print(f"FAIL  {test_id}  ({seconds:.1f} s)\n{details}{session.diagnostics()}\n"
                  f"(kept {session.workdir})", flush=True)
            if isinstance(error, KeyboardInterrupt):
                break

    summary = f"{passed} passed, {failed} failed"
    if options.summary:
        with open(options.summary, "w") as f:
            f.write(summary + "\n")
    else:
        print(summary)
    sys.exit(1 if failed or not tests else 0)


if __name__ == "__main__":
    main()
