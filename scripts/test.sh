#!/usr/bin/env bash
# Sets up everything (packages, both builds, Wine prefixes, display) and runs every test.
# Both architectures are always built, so a break in either shows at once. The whole
# suite runs for the 64-bit build on every machine, and for the 32-bit build (the
# programs users get) where this machine runs 32-bit code.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

t0=$(date +%s)
"$ROOT/scripts/install-deps.sh"
t1=$(date +%s)
packages=$((t1 - t0))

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

suites=(x86_64)
declare -A why=([x86_64]="runs on every machine" [i686]="this machine runs 32-bit code")
if runs_32bit; then
  suites+=(i686)
else
  summary+=("i686 suite not run: this machine runs no 32-bit code")
fi

ensure_display
trap stop_display EXIT
for arch in "${suites[@]}"; do
  if [ -z "${built[$arch]:-}" ]; then
    summary+=("$arch suite not run: its build failed")
    continue
  fi
  select_arch "$arch"
  start=$(date +%s)
  ensure_prefix
  result=passed
  ctest --test-dir "$BUILD_DIR" --output-on-failure -j1 || { status=1; result=FAILED; }
  wineserver -k 2>/dev/null || true
  summary+=("$arch suite $result $(($(date +%s) - start)) s (${why[$arch]})")
done

# The line breaker natively under sanitizers and fuzzed for 20 s (half a minute in all),
# where clang and the GoogleTest sources are there.
if command -v clang++ >/dev/null 2>&1 && [ -d /usr/src/googletest ]; then
  start=$(date +%s)
  result=passed
  "$ROOT/tests/native/run.sh" || { status=1; result=FAILED; }
  summary+=("native $result $(($(date +%s) - start)) s")
else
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
