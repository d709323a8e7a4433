#!/usr/bin/env bash
# Measures the real program, built in release mode into build-release/ (or
# $RELEASE_BUILD_DIR), under Xvfb, and prints:
#   - start-up and idle memory side by side with a bare Qt window (scripts/bench/, built here
#     with the same build type): both use the same fonts and X server, runs alternate, and
#     each run ends when its window is mapped and visible (xdotool search --onlyvisible).
#     Twice: with --demo, and with COM1 on a pseudo-terminal served by dravlin-modem-sim.
#     Start-up: median of BENCH_RUNS (default 11) each, and the ratio of the medians. Idle
#     RSS: median of BENCH_RSS_RUNS (default 3) readings of VmRSS 3 s after the window
#     showed, and the differences (all pages, and anonymous ones). Each run is closed as a
#     user closes the window (WM_DELETE_WINDOW), so its port's lock file goes with it;
#   - peak RSS (VmHWM) idle and after a full read;
#   - CPU used over BENCH_IDLE_SECONDS (default 60) idle, as a share of one core, both in
#     demo mode (the simulated modem runs as a thread of the program) and with the port on
#     an external dravlin-modem-sim (the program alone);
#   - the timeline of a full read against dravlin-modem-sim: each command's offset from the
#     Alt+R press (from the simulator's log) against its 1.6/2.4/3.2/4.0 s tick, and the
#     time until the "读取成功！" box is shown.
# Targets: start-up ratio <= 1.10, idle anonymous RSS <= the bare window's + 1.5 MiB, idle
# CPU <= 0.3 % of a core, every step within 50 ms of its tick. Not part of the test command.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${RELEASE_BUILD_DIR:-$root/build-release}"

"$root/scripts/install-deps.sh" xvfb xauth xdotool
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDRAVLIN_BUILD_TESTS=OFF \
  >/dev/null
cmake --build "$build" -j"$(nproc)" --target dravlin dravlin-modem-sim
cmake -S "$root/scripts/bench" -B "$build/bare-window" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  >/dev/null
cmake --build "$build/bare-window" -j"$(nproc)"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cat >"$work/bench.py" <<'PY'
import ctypes, os, re, signal, statistics, subprocess, sys, time

build, work = sys.argv[1], sys.argv[2]
runs = int(os.environ.get("BENCH_RUNS", "11"))
rss_runs = int(os.environ.get("BENCH_RSS_RUNS", "3"))
idle_seconds = float(os.environ.get("BENCH_IDLE_SECONDS", "60"))
dravlin = os.path.join(build, "src", "dravlin")
modem_sim = os.path.join(build, "sim", "dravlin-modem-sim")
bare_window = os.path.join(build, "bare-window", "bare-window")
MAIN_TITLE = "KD-MW806"
BARE_TITLE = "^bare-window$"
env = dict(os.environ, QT_QPA_PLATFORM="xcb")
env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)

def window(name):
    r = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name],
                       capture_output=True, text=True)
    ids = r.stdout.split()
    return ids[0] if ids else None

def wait_window(name, timeout=20.0, pause=0.002):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        w = window(name)
        if w:
            return w, time.monotonic()
        time.sleep(pause)
    raise SystemExit("no window named %r within %.0f s" % (name, timeout))

# Alt+R through the XTEST extension, so the moment of the press is known to the millisecond.
x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
xtst = ctypes.cdll.LoadLibrary("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XStringToKeysym.restype = ctypes.c_ulong
x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]

def press_alt_r():
    dpy = x11.XOpenDisplay(None)
    alt = x11.XKeysymToKeycode(dpy, x11.XStringToKeysym(b"Alt_L"))
    r = x11.XKeysymToKeycode(dpy, x11.XStringToKeysym(b"r"))
    xtst.XTestFakeKeyEvent(dpy, alt, 1, 0)
    x11.XSync(dpy, 0)
    xtst.XTestFakeKeyEvent(dpy, r, 1, 0)
    x11.XSync(dpy, 0)
    pressed = time.monotonic()
    xtst.XTestFakeKeyEvent(dpy, r, 0, 0)
    xtst.XTestFakeKeyEvent(dpy, alt, 0, 0)
    x11.XSync(dpy, 0)
    return pressed

def status(pid, field):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1]) / 1024.0  # KiB -> MiB
    return float("nan")

def thread_cpu_ns(pid):
    times = {}
    for tid in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, tid)) as f:
                times[tid] = int(f.read().split()[0])
        except OSError:
            pass  # the thread has just ended
    return times

def cpu_seconds_between(before, after):
    # Threads that ended meanwhile (Qt's pooled painters expire after 30 s) count nothing.
    return sum(ns - before.get(tid, 0) for tid, ns in after.items()) / 1e9

# WM_DELETE_WINDOW through a ClientMessage, as a window manager's close button sends it.
class XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]

class XEvent(ctypes.Union):
    _fields_ = [("xclient", XClientMessageEvent), ("pad", ctypes.c_long * 24)]

x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                           ctypes.c_void_p]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

def close_window(window_id):
    dpy = x11.XOpenDisplay(None)
    event = XEvent()
    event.xclient.type = 33  # ClientMessage
    event.xclient.window = int(window_id)
    event.xclient.message_type = x11.XInternAtom(dpy, b"WM_PROTOCOLS", 0)
    event.xclient.format = 32
    event.xclient.data[0] = x11.XInternAtom(dpy, b"WM_DELETE_WINDOW", 0)
    x11.XSendEvent(dpy, int(window_id), 0, 0, ctypes.byref(event))
    x11.XSync(dpy, 0)
    x11.XCloseDisplay(dpy)

def stop(p, window_id=None):
    """Ends a program: a window program is closed as its user would close it, so that it
    closes its port and Qt Serial Port removes the port's lock file. A killed run leaves
    the lock behind, and the next start on the same device then spends its Open on Qt's
    stale-lock recovery (a second synced write), which no technician's start does."""
    if p.poll() is None and window_id is not None:
        close_window(window_id)
        try:
            p.wait(5)
        except subprocess.TimeoutExpired:
            pass
    if p.poll() is None:
        p.send_signal(signal.SIGTERM)
        try:
            p.wait(5)
        except subprocess.TimeoutExpired:
            p.kill()
            p.wait()

def start_program(args, program=dravlin):
    t0 = time.monotonic()
    p = subprocess.Popen([program] + args, env=env, stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL)
    return p, t0

def idle(pid):
    time.sleep(3)  # past start-up and powerBroadcastTimer's first tick
    c0, t0 = thread_cpu_ns(pid), time.monotonic()
    time.sleep(idle_seconds)
    c1, t1 = thread_cpu_ns(pid), time.monotonic()
    share = 100.0 * cpu_seconds_between(c0, c1) / (t1 - t0)
    parts = " + ".join("%s %.1f" % (field[3:].lower(), status(pid, field))
                       for field in ("RssAnon", "RssFile", "RssShmem"))
    print("  idle RSS of pid %d: %s MiB" % (pid, parts))
    return share, status(pid, "VmRSS"), status(pid, "VmHWM")

def start_modem_sim(log):
    sim = subprocess.Popen([modem_sim, "--log", log], stdout=subprocess.PIPE,
                           stderr=subprocess.DEVNULL, text=True)
    pty = sim.stdout.readline().strip()
    origin = time.monotonic()  # the simulator's log counts from just before it printed this
    return sim, pty, origin

results = []
def report(name, value, target, ok):
    results.append(ok)
    print("  %-48s %-20s target %-10s %s" % (name, value, target, "ok" if ok else "MISSED"))

def rss_parts(pid):
    return tuple(status(pid, field) for field in ("VmRSS", "RssAnon", "RssFile", "RssShmem"))

def start_and_show(program, args, title):
    p, t0 = start_program(args, program)
    window_id, shown = wait_window(title)
    return p, window_id, (shown - t0) * 1000.0

def compare(label, args):
    """Start-up and idle RSS of the program with args against the bare window, alternated."""
    starts = {"dravlin": [], "bare": []}
    rss = {"dravlin": [], "bare": []}
    contenders = [("dravlin", dravlin, args, MAIN_TITLE), ("bare", bare_window, [], BARE_TITLE)]
    for i in range(max(runs, rss_runs)):
        # Each pair starts with the other program than the last, so a drift in the
        # machine's load falls on both.
        for name, program, program_args, title in (contenders if i % 2 == 0
                                                   else contenders[::-1]):
            p, window_id, ms = start_and_show(program, program_args, title)
            if i < runs:
                starts[name].append(ms)
            if i < rss_runs:
                time.sleep(3)  # past start-up and the first tick of every start-up timer
                rss[name].append(rss_parts(p.pid))
            stop(p, window_id)
            time.sleep(0.3)
    print("%s:" % label)
    for name in ("dravlin", "bare"):
        print("  start to window shown (ms), %-8s %s" % (name, " ".join(
            "%.0f" % ms for ms in starts[name])))
    for name in ("dravlin", "bare"):
        total, anon, file_, shmem = (statistics.median(r[k] for r in rss[name])
                                     for k in range(4))
        print("  idle RSS, %-8s %.1f MiB (anon %.1f + file %.1f + shmem %.1f)" % (
            name, total, anon, file_, shmem))
    start_ratio = statistics.median(starts["dravlin"]) / statistics.median(starts["bare"])
    rss_difference = (statistics.median(r[0] for r in rss["dravlin"]) -
                      statistics.median(r[0] for r in rss["bare"]))
    anon_difference = (statistics.median(r[1] for r in rss["dravlin"]) -
                       statistics.median(r[1] for r in rss["bare"]))
    return (statistics.median(starts["dravlin"]), statistics.median(starts["bare"]),
            start_ratio, rss_difference, anon_difference)

# 1. Side by side with the bare window: demo mode, then COM1 on an external simulator.
demo_figures = compare("With --demo", ["--demo"])
compare_log = os.path.join(work, "compare-sim.log")
sim, pty, _ = start_modem_sim(compare_log)
pty_figures = compare("With COM1 on dravlin-modem-sim", ["--port", "COM1=" + pty])
stop(sim)

# 2. Idle in demo mode: CPU, the simulated modem's thread included, and peak memory.
p, _ = start_program(["--demo"])
demo_window, _ = wait_window(MAIN_TITLE)
demo_cpu, demo_rss, demo_hwm = idle(p.pid)
stop(p, demo_window)

# 3. The program alone on an external simulator: idle, then a full read.
log = os.path.join(work, "sim.log")
sim, pty, origin = start_modem_sim(log)
p, _ = start_program(["--port", "COM1=" + pty])
main, _ = wait_window(MAIN_TITLE)
alone_cpu, alone_rss, alone_hwm = idle(p.pid)
subprocess.run(["xdotool", "windowfocus", "--sync", main], check=True)
time.sleep(0.5)
press = press_alt_r()
_, box = wait_window("^Dravlin$", timeout=15, pause=0.001)
read_hwm = status(p.pid, "VmHWM")
stop(p)
stop(sim)

commands = []
with open(log) as f:
    for line in f:
        m = re.match(r"\s*(\d+) ms\s+.*\bheard\s+\"(.*)\"$", line)
        if m:
            commands.append((origin + int(m.group(1)) / 1000.0 - press, m.group(2)))
expected = [("%^CTS\\r\\n", 0.0), ("XD\\r\\n", 1.6), ("GL\\r\\n", 2.4), ("KZ\\r\\n", 3.2),
            ("CK\\r\\n", 4.0)]

print()
print("Read timeline (offsets from the Alt+R press, commands as the simulator logged them):")
steps_ok = len(commands) == len(expected)
for i, (command, tick_s) in enumerate(expected):
    if i < len(commands):
        at, got = commands[i]
        late = (at - tick_s) * 1000.0
        ok = got == command and abs(late) <= 50.0
        steps_ok = steps_ok and ok
        print("  %-12s at %6.3f s   tick %.1f s   %+5.0f ms" % (got, at, tick_s, late))
    else:
        steps_ok = False
        print("  %-12s missing" % command)
print("  \"读取成功！\" box shown at %.3f s" % (box - press))

print()
print("Figures (release build, Xvfb):")
for label, (median, bare_median, ratio, difference, anon) in (
        ("--demo", demo_figures), ("pseudo-terminal", pty_figures)):
    report("start-up ratio to the bare window, %s" % label,
           "%.2f (%.0f/%.0f ms)" % (ratio, median, bare_median), "<= 1.10", ratio <= 1.10)
    report("idle RSS over the bare window, %s" % label, "%+.1f MiB" % difference, "-", True)
    report("idle anonymous RSS over the bare window, %s" % label, "%+.1f MiB" % anon,
           "<= +1.5 MiB", anon <= 1.5)
report("idle RSS, demo mode (CPU run)", "%.1f MiB" % demo_rss, "-", True)
report("peak RSS (VmHWM), demo mode", "%.1f MiB" % demo_hwm, "-", True)
report("peak RSS after a full read", "%.1f MiB" % read_hwm, "-", True)
report("idle CPU over %.0f s, demo mode" % idle_seconds, "%.3f %%" % demo_cpu, "<= 0.3 %",
       demo_cpu <= 0.3)
report("idle CPU over %.0f s, external simulator" % idle_seconds, "%.3f %%" % alone_cpu,
       "<= 0.3 %", alone_cpu <= 0.3)
report("read steps within 50 ms of their ticks", "yes" if steps_ok else "no", "all", steps_ok)
sys.exit(0 if all(results) else 1)
PY

xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" /usr/bin/python3 "$work/bench.py" "$build" \
  "$work"
