#!/usr/bin/env bash
# Sets up everything (packages, build, Wine prefix, display) and runs every test.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

t0=$(date +%s)
"$ROOT/scripts/install-deps.sh"
t1=$(date +%s)
configure_and_build
t2=$(date +%s)
ensure_prefix
t3=$(date +%s)
ensure_display
trap stop_display EXIT
status=0
ctest --test-dir "$BUILD_DIR" --output-on-failure -j1 || status=$?
wineserver -k 2>/dev/null || true
t4=$(date +%s)
# The line breaker natively under sanitizers and fuzzed for 20 s (half a minute in all),
# where clang and the GoogleTest sources are there.
if command -v clang++ >/dev/null 2>&1 && [ -d /usr/src/googletest ]; then
  "$ROOT/tests/native/run.sh" || status=$?
fi
t5=$(date +%s)
echo "times (s): packages $((t1-t0)), build $((t2-t1)), prefix $((t3-t2)), tests $((t4-t3)), native $((t5-t4))"
exit $status
