#!/usr/bin/env bash
# End-to-end tests: the real dravlin against dravlin-modem-sim on a pseudo-terminal, driven
# through accessibility under Xvfb. Arguments go to tests/e2e/run.py (e.g. -k read).
# Prints "N passed, M failed" as its last line and exits non-zero on any failure.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# The machine's locale never picks the window's language in tests; the language tests set
# what they need themselves.
export LANG=C.UTF-8
unset LANGUAGE LC_ALL LC_MESSAGES
export BUILD_DIR="${BUILD_DIR:-$root/build}"
export PYTHONDONTWRITEBYTECODE=1
summary="$(mktemp)"
trap 'rm -f "$summary"' EXIT

# Without -noreset the server resets whenever its last client leaves, refusing whoever
# connects in that moment. Other runs may hold :99; start the search elsewhere.
display=$((200 + RANDOM % 600))
# pyatspi belongs to Debian's interpreter; another python3 may come first on PATH. The
# session bus and the accessibility daemons announce themselves on stderr: not news.
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 timeout --kill-after=10 900 \
  xvfb-run -n "$display" -a -s "-screen 0 1280x1024x24 -noreset" \
  dbus-run-session -- /usr/bin/python3 "$root/tests/e2e/run.py" "$summary" "$@" 2>&1 |
  grep --line-buffered -v -e '^dbus-daemon\[' -e '^SpiRegistry daemon' \
    -e 'XDG_RUNTIME_DIR not set'
status=${PIPESTATUS[0]}

if [ ! -s "$summary" ]; then
  echo "0 passed, 1 failed"
  exit 1
fi
cat "$summary"
exit "$status"
