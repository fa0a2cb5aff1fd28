#!/usr/bin/env bash
# Works the simulated devices while a utility runs (scripts/run.sh, same BUILD_DIR):
#
#   scripts/sim.sh mixerctl ARGS...          the BRX-S4 mixer: plug it in and out, move its
#                                            selectors, change its choices and versions
#                                            (commands: top of sim/setup_lib/mixerctl.cpp)
#   scripts/sim.sh stream tkv|brx [SECONDS]  a host streams through the device's ASIO driver
#                                            (default 20 s; Ctrl-C stops it): the ASIO page
#                                            shows its in-use veil meanwhile
#   scripts/sim.sh driver-version tkv|brx kernel|asio VERSION|--none
#                                            gives a driver file another product version, so
#                                            the two files can disagree
#
# Each tool runs through the build's own Wine wrapper, in the prefix the utility runs in.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
# The build the utility runs from (ARCH, as scripts/run.sh takes it), where there is a choice.
if declare -F select_arch >/dev/null; then select_arch; fi
[ -z "${EMULATED:-}" ] || echo "($ARCH build, emulated: this machine runs no 32-bit code)" >&2
# A tool started with no display while no utility runs would leave Wine's desktop without
# one for the utility started after it. Where this script starts the display, the Wine
# processes on it are its own too (no utility runs in the prefix), and they end first, so
# that none of them loses its display while it runs.
if ! display_ok && ! prefix_server_running; then
  start_display
  trap stop_wine_and_display EXIT
fi

usage() {
  sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

run() {
  [ -x "$BUILD_DIR/wine-run" ] || { echo "no build in $BUILD_DIR (run scripts/run.sh first)" >&2; exit 1; }
  "$BUILD_DIR/wine-run" "$@"
}

product_of() {
  case "${1:-}" in
    tkv) product="TKV-LUMI"; driver="TKV-LUMI ASIO" ;;
    brx) product="BRX-S4"; driver="CORVANE BRX-S4 ASIO" ;;
    *) usage ;;
  esac
}

# A driver file in Windows form: the first folder of the prefix that holds it.
driver_file() {
  local name="$1" folder
  shift
  for folder in "$@"; do
    if [ -f "$WINEPREFIX/drive_c/windows/$folder/$name" ]; then
      echo "C:\\windows\\${folder//\//\\}\\$name"
      return 0
    fi
  done
  echo "not installed: $name (run scripts/run.sh first)" >&2
  exit 1
}

case "${1:-}" in
  mixerctl)
    shift
    run "$BUILD_DIR/sim/setup_lib/mixerctl.exe" "$@" | tr -d '\r'
    ;;
  stream)
    product_of "${2:-}"
    seconds="${3:-20}"
    [[ "$seconds" =~ ^[0-9]+$ ]] || usage
    echo "streaming through \"$driver\" for $seconds s"
    run "$BUILD_DIR/sim/asio_host/asio-host.exe" "$driver" stream "$((seconds * 1000))"
    ;;
  driver-version)
    product_of "${2:-}"
    case "${3:-}" in
      kernel) file="$(driver_file "${product}Audio64.sys" system32/drivers)" ;;
      asio) file="$(driver_file "${product}_ASIO.dll" syswow64 system32)" ;;
      *) usage ;;
    esac
    [ -n "${4:-}" ] || usage
    run "$BUILD_DIR/sim/driver_files/set-product-version.exe" "$file" "$4"
    echo "$file: ${4}"
    ;;
  *) usage ;;
esac
