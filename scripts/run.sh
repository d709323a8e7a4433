#!/usr/bin/env bash
# Installs what is needed, builds the program alone, and starts it. Arguments go to the
# program; unless they name a device (--port) it runs with the simulated modem on COM1
# (--demo). The build folder stays configured with the test suite, so scripts/test.sh
# afterwards builds and runs everything.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" -j"$(nproc)" --target dravlin

demo=yes
for arg in "$@"; do
  case "$arg" in
    --port | --port=* | --demo) demo=no ;;
  esac
done
if [ "$demo" = yes ]; then
  set -- --demo "$@"
fi
exec "$build/src/dravlin" "$@"
