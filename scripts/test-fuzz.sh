#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UndefinedBehaviorSanitizer
# on) into build-fuzz/ (or $FUZZ_BUILD_DIR) and runs each for FUZZ_SECONDS (20) seconds,
# starting from its corpus in fuzz/corpus/. Fails on any crash, sanitizer finding, leak,
# timeout or memory blow-up; the input that caused it is left in the work directory.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${FUZZ_SECONDS:-20}"
targets=(fuzz_replies fuzz_modem_engine fuzz_interpreter fuzz_cli_session fuzz_settings_file)

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DDRAVLIN_FUZZ=ON \
  -DDRAVLIN_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"

work="${FUZZ_WORK_DIR:-$build/runs}"
export QT_QPA_PLATFORM=offscreen
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export LSAN_OPTIONS="suppressions=$root/fuzz/lsan.supp:print_suppressions=0"
status=0
for target in "${targets[@]}"; do
  # New inputs go to a scratch corpus; the small corpus in the repository is only read.
  corpus="$work/$target/corpus"
  mkdir -p "$corpus"
  echo "== $target (${seconds} s)"
  if ! "$build/fuzz/$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
      -max_len=8192 -print_final_stats=1 -artifact_prefix="$work/$target/" \
      "$corpus" "$root/fuzz/corpus/$target" >"$work/$target/log" 2>&1; then
    tail -n 60 "$work/$target/log"
    echo "FAILED: $target (log and crashing input in $work/$target/)"
    status=1
    continue
  fi
  grep -E "^(Done|stat::number_of_executed_units|stat::peak_rss_mb)" "$work/$target/log" || true
done
exit $status
