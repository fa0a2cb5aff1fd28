#!/usr/bin/env bash
# Makes the reference pictures of tests/reference/ anew, from the programs themselves
# under this Wine, for pages that are meant to look different: the same test program
# in its writing mode, with the build, prefix and display scripts/test.sh uses. Look at
# the pictures (git status shows which changed) before committing them.
#   scripts/update-references.sh [STATE]   STATE: a part of a state's test name, e.g.
#                                          brx_s4_midi; none: every state
set -euo pipefail
source "$(dirname "$0")/lib.sh"
"$ROOT/scripts/install-deps.sh"
select_arch
# Before any Wine process (see bench.sh).
ensure_display
trap stop_wine_and_display EXIT
configure_and_build
ensure_prefix
states="$("$BUILD_DIR/wine-run" "$BUILD_DIR/tests/reference/reference_test.exe" --gtest_list_tests |
  tr -d '\r' | awk '/^[^ ]/ { suite = $1 } /^  / { print suite $1 }')"
[ -n "$states" ] || die "the reference test lists no states"
if [ -n "${1:-}" ] && ! grep -qF -- "$1" <<<"$states"; then
  echo "$SCRIPT: no state matches '$1'; the states are:" >&2
  sed 's/^/  /' <<<"$states" >&2
  exit 1
fi
status=0
QUORVEL_WRITE_REFERENCES=1 GTEST_FILTER="*${1:-}*" \
  ctest --test-dir "$BUILD_DIR" -R '^reference_test$' --output-on-failure -V || status=1
[ "$status" -eq 0 ] || die "some pictures were not written (see above)"
echo "$SCRIPT: pictures written under $ROOT/tests/reference ($ARCH build)"
