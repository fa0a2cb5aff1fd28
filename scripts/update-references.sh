#!/usr/bin/env bash
# Makes the reference pictures of tests/reference/ anew, from the programs themselves
# under this Wine, for pages that are meant to look different: the same test program
# in its writing mode, with the build, prefix and display scripts/test.sh uses. Look at
# the pictures (git status shows which changed) before committing them.
#   scripts/update-references.sh [STATE]   STATE: a part of a state's test name, e.g.
#                                          brx_s4_midi; none: every state
set -euo pipefail
source "$(dirname "$0")/lib.sh"
select_arch
configure_and_build
ensure_prefix
ensure_display
trap stop_display EXIT
status=0
QUORVEL_WRITE_REFERENCES=1 GTEST_FILTER="*${1:-}*" \
  ctest --test-dir "$BUILD_DIR" -R '^reference_test$' --output-on-failure -V || status=1
wineserver -k 2>/dev/null || true
[ "$status" -eq 0 ] || die "some pictures were not written (see above)"
echo "$SCRIPT: pictures written under $ROOT/tests/reference ($ARCH build)"
