#!/usr/bin/env bash
# The portable path: builds without the pseudo-terminal server (-DDRAVLIN_PTY=OFF) into
# build-nopty/ (or $NOPTY_BUILD_DIR), runs the unit and behaviour suite there, and checks
# through the end-to-end harness that `dravlin --demo`, whose modem is then served
# in-process, shows its window and completes a read.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${NOPTY_BUILD_DIR:-$root/build-nopty}"
cmake -S "$root" -B "$build" -G Ninja -DDRAVLIN_PTY=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"
(cd "$build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" --timeout 300)
BUILD_DIR="$build" "$root/scripts/test-e2e.sh" -k test_demo
