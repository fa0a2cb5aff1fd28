#!/usr/bin/env bash
# Builds the line breaker natively with AddressSanitizer and UndefinedBehaviorSanitizer,
# runs its table of cases and fuzzes it for FUZZ_SECONDS (default 20). Uses clang (with
# libFuzzer) when it is there, else the system compiler and a fixed-seed random driver.
#   tests/native/run.sh            # about half a minute on a clean build folder
#   FUZZ_SECONDS=600 tests/native/run.sh
set -euo pipefail
trap 'echo "tests/native/run.sh: stopped: \`$BASH_COMMAND\` failed (exit code $?)" >&2' ERR
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
ROOT="$(cd "$HERE/../.." && pwd)"
OUT="${NATIVE_BUILD_DIR:-$ROOT/build/native}"
FUZZ_SECONDS="${FUZZ_SECONDS:-20}"

compiler=()
if command -v clang++ >/dev/null 2>&1; then compiler=(-DCMAKE_CXX_COMPILER=clang++); fi
generator=()
if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
if [ ! -f "$OUT/CMakeCache.txt" ]; then
  cmake -S "$HERE" -B "$OUT" "${generator[@]}" "${compiler[@]}" >/dev/null
fi
cmake --build "$OUT" >/dev/null

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
"$OUT/line_breaker_table_tests" --gtest_brief=1

if "$OUT/line_breaker_fuzz" -help=1 >/dev/null 2>&1; then
  mkdir -p "$OUT/corpus"
  # A fault stops the run with a non-zero status and leaves its input beside the log.
  if ! "$OUT/line_breaker_fuzz" -max_total_time="$FUZZ_SECONDS" -timeout=10 -max_len=2048 \
      -print_final_stats=1 -artifact_prefix="$OUT/" "$OUT/corpus" >"$OUT/fuzz.log" 2>&1; then
    tail -n 40 "$OUT/fuzz.log"
    echo "line breaker fuzz: FAULT (log and input in $OUT)" >&2
    exit 1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$OUT/fuzz.log")
  echo "line breaker fuzz: $runs inputs in $FUZZ_SECONDS s, no fault"
else
  "$OUT/line_breaker_fuzz" "$FUZZ_SECONDS"
fi
