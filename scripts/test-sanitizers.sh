#!/usr/bin/env bash
# Builds the whole project with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ (or $ASAN_BUILD_DIR) and runs the full test suite there. Any finding stops
# the test program that made it, so the suite fails.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ASAN_BUILD_DIR:-$root/build-asan}"

cmake -S "$root" -B "$build" -G Ninja -DDRAVLIN_SANITIZE=ON >/dev/null
cmake --build "$build" -j"$(nproc)"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1:${ASAN_EXTRA_OPTIONS:-}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
# One test program at a time: the pseudo-terminal tests of two programs running together can
# be handed each other's freed /dev/pts numbers. Serially the suite takes about 15 s here.
(cd "$build" && ctest --output-on-failure --timeout 600)
