"""The status bar's progress indicator while a scan runs, read through accessibility."""

import time

from harness import DEFAULT_TIMEOUT, E2EError, check, wait_until


def test_progress_shows_and_counts_the_probes_of_a_scan(s):
    # The scan begins at 9600 none (probe 12); a modem at 1200 even is probe 1, its 8th.
    sim = s.simulator("--baud", "1200", "--parity", "E")
    app = s.dravlin()
    check(not app.progress().showing, f"before any operation: {app.progress()}")

    app.key("alt+c")
    seen = []
    deadline = time.monotonic() + 20
    while not app.alerts():
        if time.monotonic() > deadline:
            raise E2EError(f"no detection box; the indicator showed {seen}")
        progress = app.progress()
        if progress.showing and (not seen or seen[-1] != progress):
            seen.append(progress)
        time.sleep(0.05)

    values = [p.value for p in seen]
    check(len(values) >= 6, f"the indicator moved through too few probes: {seen}")
    check(values == sorted(set(values)) and values[0] <= 2 and values[-1] == 8,
          f"the probe count did not rise to 8 one by one: {seen}")
    check(all(p.text == f"检测 {p.value}/18" for p in seen), f"texts: {seen}")
    check(len(sim.heard("%^CTS")) == 1, "the modem did not hear its probe")

    app.answer("成功检测到电台！")
    wait_until(lambda: not app.progress().showing, DEFAULT_TIMEOUT,
               "the indicator to hide once the scan has ended")
