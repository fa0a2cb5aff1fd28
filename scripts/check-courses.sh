#!/usr/bin/env bash
# Checks what the scripts choose on each kind of machine, whatever this one is: a machine
# runs 32-bit code natively, or emulates it with qemu-user, or can do neither. Each course
# is taken by forcing the answers lib.sh asks the machine for, and for each architecture
# (and the default one) the check compares what select_arch sets with the table below. It
# then runs the wine, wine_tool and wineserver wrappers against stand-in programs of the
# same names or paths, so a wrapper that reaches anything but a program fails here. Last,
# it checks which failed tests the emulated course runs again, on a made-up ctest output.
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

# Which failed tests the emulated suite runs again: only those whose program said that
# everything passed before the emulator or Wine failed it as it exited.
printf '%s\r\n' \
  "      Start  8: devif_wine_tests" \
  " 8/47 Test  #8: devif_wine_tests .........***Failed    3.14 sec" \
  "[==========] 4 tests from 1 test suite ran. (238 ms total)" \
  "[  PASSED  ] 4 tests." \
  "wine client error:258: write: Bad file descriptor" \
  "" \
  "      Start 23: mixer_output_pages" \
  "23/47 Test #23: mixer_output_pages .......***Failed   44.85 sec" \
  "[  PASSED  ] 11 tests." \
  "[  FAILED  ] 1 test, listed below:" \
  "[  FAILED  ] MixerOutput.ListShowsEveryRow" \
  "wine client error:258: write: Bad file descriptor" \
  "      Start 25: mixer_output_pages_direct" \
  "25/47 Test #25: mixer_output_pages_direct ***Exception: SegFault 50.39 sec" \
  "[  PASSED  ] 12 tests." \
  "qemu: uncaught target signal 11 (Segmentation fault) - core dumped" \
  "      Start 30: pages_about_e2e" \
  "30/47 Test #30: pages_about_e2e ..........***Failed   36.32 sec" \
  "[  PASSED  ] 6 tests." \
  "      Start 32: pages_asio_e2e" \
  "32/47 Test #32: pages_asio_e2e ...........***Timeout 2400.01 sec" \
  "[  PASSED  ] 9 tests." \
  "wine client error:258: write: Bad file descriptor" \
  "      Start 40: setuplib_tests" \
  "40/47 Test #40: setuplib_tests ...........***Failed    2.00 sec" \
  "wine client error:258: write: Bad file descriptor" \
  "[  PASSED  ] 9 tests." \
  "      Start 44: skin_globals_order_tests" \
  "44/47 Test #44: skin_globals_order_tests .***Exception: Subprocess killed 4.20 sec" \
  "[  PASSED  ] 3 tests." \
  "      Start 45: skin_sample_sheet" \
  "45/47 Test #45: skin_sample_sheet ........***Failed    3.62 sec" \
  "[  PASSED  ] 1 test." \
  "libgcc_s.so.1 must be installed for pthread_exit to work" \
  "      Start 46: soak_short" \
  "46/47 Test #46: soak_short ...............***Failed  131.02 sec" \
  "passed in 126 s" \
  "qemu: uncaught target signal 6 (Aborted) - core dumped" \
  "      Start 47: soak_figures_test" \
  "47/47 Test #47: soak_figures_test ........***Failed  131.02 sec" \
  "FAILED in 126 s" \
  "qemu: uncaught target signal 6 (Aborted) - core dumped" \
  "" \
  "80% tests passed, 9 tests failed out of 47" \
  "The following tests FAILED:" \
  "	  8 - devif_wine_tests (Failed)" \
  "	 23 - mixer_output_pages (Failed)" \
  "	 25 - mixer_output_pages_direct (SEGFAULT)" \
  "	 30 - pages_about_e2e (Failed)" \
  "	 32 - pages_asio_e2e (Timeout)" \
  "	 40 - setuplib_tests (Failed)" \
  "	 44 - skin_globals_order_tests (Subprocess killed)" \
  "	 45 - skin_sample_sheet (Failed)" \
  "	 46 - soak_short (Failed)" \
  "	 47 - soak_figures_test (Failed)" >"$tmp/ctest-output.txt"
got=$(failed_only_at_exit "$tmp/ctest-output.txt" | tr '\n' ' ')
want="devif_wine_tests mixer_output_pages_direct skin_globals_order_tests skin_sample_sheet soak_short "
if [ "$got" = "$want" ]; then
  echo "emulated second runs: $want"
else
  echo "emulated second runs: chose '$got', not '$want'" >&2
  failures=$((failures + 1))
fi
[ "$(failed_tests "$tmp/ctest-output.txt" | wc -l)" -eq 10 ] ||
  { echo "failed_tests did not name the 10 failed tests" >&2; failures=$((failures + 1)); }

# How often they run again: while every failure is one at exit, at most twice. A stand-in
# ctest answers each run with the next of a case's made-up outcomes: "exit" (the program
# said it passed, then the emulator failed it), "pass", or "fail" (a test failed).
ctest_outcome() {
  local name="$1"
  case "$2" in
    pass) printf '%s\n' "1/1 Test  #8: $name .....   Passed    3.14 sec" "" \
            "100% tests passed, 0 tests failed out of 1"
          return 0 ;;
    exit) printf '%s\n' "      Start  8: $name" "1/1 Test  #8: $name .....***Failed    3.14 sec" \
            "[  PASSED  ] 4 tests." "wine client error:258: write: Bad file descriptor" ;;
    fail) printf '%s\n' "      Start  8: $name" "1/1 Test  #8: $name .....***Failed    3.14 sec" \
            "[  PASSED  ] 3 tests." "[  FAILED  ] 1 test, listed below:" \
            "[  FAILED  ] WineDevice.RequestsToAMissingPathFail" ;;
    mixed) ctest_outcome "$name" exit | sed '/^$/,$d'
           printf '%s\n' "      Start  9: other_test" "2/2 Test  #9: other_test .....***Failed    1.00 sec" \
             "[  FAILED  ] 1 test, listed below:" "" "0% tests passed, 2 tests failed out of 2" \
             "The following tests FAILED:" "	  8 - $name (Failed)" "	  9 - other_test (Failed)"
           return 1 ;;
  esac
  printf '%s\n' "" "0% tests passed, 1 tests failed out of 1" "The following tests FAILED:" \
    "	  8 - $name (Failed)"
  return 1
}
# outcomes of the suite's run and of each run again   exit code   tests run again
reruns="
exit pass            0   devif_wine_tests
exit exit pass       0   devif_wine_tests
exit exit exit       1   -
exit fail            1   -
fail                 1   -
mixed                1   -
"
while read -r -a row; do
  [ "${#row[@]}" -gt 0 ] || continue
  n=$((${#row[@]} - 2)) want="exit code ${row[-2]}, run again: ${row[-1]}"
  : >"$tmp/outcomes"
  : >"$tmp/extra"
  [ "$n" -lt 2 ] || printf '%s\n' "${row[@]:1:n-1}" >"$tmp/outcomes"
  got=$(
    BUILD_DIR="$tmp"
    ctest() {
      local next
      next=$(head -n 1 "$tmp/outcomes")
      sed -i 1d "$tmp/outcomes"
      [ -n "$next" ] || { echo x >>"$tmp/extra"; return 1; }
      ctest_outcome devif_wine_tests "$next"
    }
    ctest_outcome devif_wine_tests "${row[0]}" >"$tmp/suite-output.txt" || true
    rc=0
    rerun_exit_faults "$tmp/suite-output.txt" >/dev/null || rc=$?
    rerun="${RERUN[*]}"
    [ "$rc" -ne 0 ] || [ -n "$rerun" ] || rerun="none"
    [ "$rc" -eq 0 ] || rerun="-"
    printf 'exit code %s, run again: %s' "$rc" "$rerun"
    [ ! -s "$tmp/outcomes" ] || printf '; %s runs left unmade' "$(wc -l <"$tmp/outcomes")"
    [ ! -s "$tmp/extra" ] || printf '; %s runs too many' "$(wc -l <"$tmp/extra")"
  )
  if [ "$got" = "$want" ]; then
    echo "emulated runs again, ${row[*]:0:n}: $got"
  else
    echo "emulated runs again, ${row[*]:0:n}: $got, not $want" >&2
    failures=$((failures + 1))
  fi
done <<<"$reruns"

if [ "$failures" -gt 0 ]; then
  echo "check-courses.sh: FAILED: $failures of the courses above" >&2
  exit 1
fi
echo "check-courses.sh: every course chooses as it should, and every wrapper reaches a program"
