#!/usr/bin/env bash
# Sets up everything (packages, both builds, Wine prefixes, displays) and runs every test.
# Both architectures are always built, so a break in either shows at once, and both
# suites always run, side by side, each with its own prefix and display: the 64-bit
# build's, and the 32-bit build's (the programs users get), natively where this machine
# runs 32-bit code and under qemu-user's emulation where it does not.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

t0=$(date +%s)
"$ROOT/scripts/install-deps.sh"
packages=$(($(date +%s) - t0))

status=0
declare -A built
summary=()
# The layers point one way; a lower one that reaches up fails the run.
if "$ROOT/scripts/check-layers.sh"; then
  summary+=("layers kept")
else
  status=1
  summary+=("layers FAILED")
fi
# What the scripts choose on each kind of machine, this one's and the others'.
if "$ROOT/scripts/check-courses.sh"; then
  summary+=("courses checked")
else
  status=1
  summary+=("courses FAILED")
fi
for arch in i686 x86_64; do
  select_arch "$arch"
  start=$(date +%s)
  if (configure_and_build); then
    built[$arch]=1
    summary+=("build $arch $(($(date +%s) - start)) s")
  else
    status=1
    summary+=("build $arch FAILED")
  fi
done

# One suite, in a subshell of its own: prints its ctest output, then its summary part as
# the last line.
run_suite() {
  select_arch "$1"
  local how=natively left=""
  if [ -n "$EMULATED" ]; then
    how="emulated: this machine runs no 32-bit code"
    left="; left out: the soak's counts read from another process's memory, which emulation's ReadProcessMemory does not give"
  fi
  local why
  why="$(why_not_runnable)"
  if [ -n "$why" ]; then
    echo "$1 suite FAILED: not run: $why"
    return 1
  fi
  local start result=passed rc=0
  start=$(date +%s)
  ensure_prefix
  # Under emulation a server is kept for the whole suite, since every start of one costs
  # seconds. There qemu now and then fails a 32-bit process as it exits, after its last
  # test passed ("uncaught target signal", "wine client error"): a test program that
  # failed only so runs again, at most twice (rerun_exit_faults), and the summary counts
  # those. Any other failure, and every failure natively, fails the suite.
  if [ -n "$EMULATED" ]; then start_wine_session; fi
  local out="$BUILD_DIR/ctest-output.txt"
  ctest --test-dir "$BUILD_DIR" --output-on-failure --no-tests=error -j1 \
    2>&1 | tee "$out" || { rc=1; result=FAILED; }
  if [ "$rc" -ne 0 ] && [ -n "$EMULATED" ] && rerun_exit_faults "$out"; then
    rc=0 result=passed
    left="; ${#RERUN[@]} failed only as they exited, after passing, and passed when run again (${RERUN[*]})$left"
  fi
  end_wine_session
  local count
  count=$(ctest --test-dir "$BUILD_DIR" -N | sed -n 's/^Total Tests: //p')
  echo "$1 suite $result: $count tests in $(($(date +%s) - start)) s ($how$left)"
  return $rc
}

trap stop_display EXIT
pids=()
logs=()
for arch in x86_64 i686; do
  if [ -z "${built[$arch]:-}" ]; then
    summary+=("$arch suite not run: its build failed")
    continue
  fi
  start_display
  log="$ROOT/build/$arch/suite.log"
  logs+=("$log")
  run_suite "$arch" >"$log" 2>&1 &
  pids+=($!)
  echo "the $arch suite runs (display $DISPLAY, output in $log)"
done
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || status=1
  cat "${logs[$i]}"
  summary+=("$(tail -n 1 "${logs[$i]}")")
done
stop_display

# The line breaker natively under sanitizers and fuzzed for 20 s (half a minute in all).
if command -v clang++ >/dev/null 2>&1 && [ -d /usr/src/googletest ]; then
  start=$(date +%s)
  result=passed
  "$ROOT/tests/native/run.sh" || { status=1; result=FAILED; }
  summary+=("native $result $(($(date +%s) - start)) s")
else
  status=1
  summary+=("native not run: no clang++ or no /usr/src/googletest")
fi

line="packages $packages s"
for part in "${summary[@]}"; do line="$line; $part"; done
if [ "$status" -eq 0 ]; then
  echo "test.sh: all passed: $line"
else
  echo "test.sh: FAILED: $line" >&2
fi
exit $status
