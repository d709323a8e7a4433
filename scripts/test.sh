#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: the unit and behaviour suite, the
# Debian package checked as Debian checks it and run from an unpacked root, the same suite
# built without the pseudo-terminal server with a demo read, the suite under
# AddressSanitizer and UndefinedBehaviorSanitizer, short fuzzing runs, the end-to-end
# tests of the real program, and the Windows build with its tests under Wine (when the Qt
# for Windows archive is at hand).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# The machine's locale never picks the window's language in tests; the language tests set
# what they need themselves.
export LANG=C.UTF-8
unset LANGUAGE LC_ALL LC_MESSAGES
build="${BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh" \
  clang libclang-rt-14-dev llvm \
  xvfb xauth xdotool imagemagick at-spi2-core python3-pyatspi dbus-x11 dbus openbox x11-utils \
  lintian appstream desktop-file-utils dpkg-dev

"$root/scripts/build.sh"
(cd "$build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" --timeout 300)

for stage in test-package.sh test-nopty.sh test-sanitizers.sh test-fuzz.sh test-e2e.sh \
  test-windows.sh; do
  if [ -x "$root/scripts/$stage" ]; then
    echo "== $stage"
    "$root/scripts/$stage"
  fi
done
