#!/usr/bin/env bash
# Checks what the scripts choose on each kind of machine, whatever this one is: a machine
# runs 32-bit code natively, or emulates it with qemu-user, or can do neither. Each course
# is taken by forcing the answers lib.sh asks the machine for, and for each architecture
# (and the default one) the check compares what select_arch sets with the table below. It
# then runs the wine, wine_tool and wineserver wrappers against stand-in programs of the
# same names or paths, so a wrapper that reaches anything but a program fails here.
# Nothing here starts Wine, builds or installs anything.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
# Stand-ins for the installed loaders and server, so the answer does not hang on what this
# machine has installed; the emulated loader folder is never made.
stub() {
  mkdir -p "$(dirname "$1")"
  printf '#!/bin/sh\necho "ran %s $*"\n' "$1" >"$1"
  chmod +x "$1"
}
WINE32_LOADER="$tmp/lib/wine/wine" WINE64_LOADER="$tmp/lib/wine/wine64"
WINESERVER64="$tmp/lib/wine/wineserver64"
stub "$WINE32_LOADER"; stub "$WINE64_LOADER"; stub "$WINESERVER64"
ensure_emulated_loader() { :; }

E="$EMU32_LOADERS" L="$WINE64_LOADER" S="$WINESERVER64"
# course    runs emulates  arch    ARCH   WINE     WINE_TOOL  WINELOADER EMULATED runnable
courses="
native      yes  no        i686    i686   wine     wine       -          -        yes
native      yes  no        x86_64  x86_64 wine     wine       -          -        yes
native      yes  no        -       i686   wine     wine       -          -        yes
emulated    no   yes       i686    i686   $E/wine  $E/wine64  -          1        yes
emulated    no   yes       x86_64  x86_64 $L       $L         $L         -        yes
emulated    no   yes       -       x86_64 $L       $L         $L         -        yes
neither     no   no        i686    i686   wine     wine       -          -        no
neither     no   no        x86_64  x86_64 $L       $L         $L         -        yes
neither     no   no        -       x86_64 $L       $L         $L         -        yes
"

failures=0
fail() {
  echo "check-courses.sh: $*" >&2
  failures=$((failures + 1))
}

# Runs one wrapper in a subshell where its variable's program is a stand-in of the same
# form: a bare name is found on PATH, a path is a file at a path of its own. A wrapper
# that calls itself ends at FUNCNEST instead of crashing bash.
reaches_program() {
  local wrapper="$1" var="$2" value="${!2}" out
  out="$(
    mkdir -p "$tmp/path"
    if [[ "$value" == */* ]]; then
      printf -v "$var" '%s' "$tmp/abs/${value##*/}"
      stub "${!var}"
    else
      stub "$tmp/path/$value"
      PATH="$tmp/path:$PATH"
    fi
    FUNCNEST=20
    "$wrapper" --probe 2>&1
  )" || true
  [[ "$out" == "ran "*"/${value##*/} --probe" ]] ||
    fail "$course, ${arch}: \`$wrapper\` ($var=$value) reached no program: ${out:-nothing}"
}

row() { printf '%-9s %-7s %-7s %-28s %-30s %-28s %-8s %s\n' "$@"; }
row course arch ARCH WINE WINE_TOOL WINESERVER EMULATED runnable
while read -r course runs emulates arch want_arch want_wine want_tool want_loader want_emulated want_runnable; do
  [ -n "$course" ] || continue
  (
    RUNS_32BIT="$runs" EMULATES_32BIT="$emulates"
    unset ARCH BUILD_DIR WINELOADER
    if [ "$arch" = - ]; then select_arch; else select_arch "$arch"; fi
    runnable=yes
    [ -z "$(why_not_runnable)" ] || runnable=no
    [ "$want_loader" != - ] || want_loader=""
    [ "$want_emulated" != - ] || want_emulated=""
    got="$ARCH|$WINE|$WINE_TOOL|${WINELOADER:-}|$EMULATED|$runnable|$WINESERVER"
    want="$want_arch|$want_wine|$want_tool|$want_loader|$want_emulated|$want_runnable|$S"
    [ "$got" = "$want" ] || fail "$course, $arch: select_arch chose $got, not $want (ARCH|WINE|WINE_TOOL|WINELOADER|EMULATED|runnable|WINESERVER)"
    reaches_program wine WINE
    reaches_program wine_tool WINE_TOOL
    reaches_program wineserver WINESERVER
    # Shown as the installed programs the stand-ins are for.
    short() { local v="${1/#$tmp\/lib\/wine//usr/lib/wine}"; echo "${v/#$ROOT/.}"; }
    row "$course" "$arch" "$ARCH" "$(short "$WINE")" "$(short "$WINE_TOOL")" "$(short "$WINESERVER")" \
      "${EMULATED:--}" "$runnable"
    exit "$failures"
  ) || failures=$((failures + 1))
done <<<"$courses"

# The server's bare name, taken where its 64-bit program is not installed.
(
  WINESERVER64="$tmp/none"
  RUNS_32BIT=yes
  select_arch i686
  course=native arch="i686, no wineserver64"
  [ "$WINESERVER" = wineserver ] || fail "$course, $arch: WINESERVER is $WINESERVER, not wineserver"
  reaches_program wineserver WINESERVER
  exit "$failures"
) || failures=$((failures + 1))

if [ "$failures" -gt 0 ]; then
  echo "check-courses.sh: FAILED: $failures of the courses above" >&2
  exit 1
fi
echo "check-courses.sh: every course chooses as it should, and every wrapper reaches a program"
