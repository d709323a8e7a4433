#!/usr/bin/env bash
# Installs what is needed, builds, and starts Dravlin. Arguments go to the program; with
# none it starts with the simulated modem on COM1 (demo mode).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
if [ $# -eq 0 ]; then
  set -- --demo
fi
exec "${BUILD_DIR:-$root/build}/src/dravlin" "$@"
