#!/usr/bin/env bash
# A longer fuzzing run: every target for SECONDS (default 1800, first argument) with the
# same build and checks as the short run in the test command. The inputs found are kept in
# build-fuzz/runs/<target>/corpus and grow from run to run. To fold the interesting ones
# back into the small corpus in the repository:
#   build-fuzz/fuzz/<target> -merge=1 fuzz/corpus/<target> build-fuzz/runs/<target>/corpus
set -euo pipefail
FUZZ_SECONDS="${1:-1800}" exec "$(dirname "$0")/test-fuzz.sh"
