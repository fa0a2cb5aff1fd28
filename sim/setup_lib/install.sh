#!/usr/bin/env bash
# Installs the stand-in setup library for one product: install.sh BUILD_DIR tkv|brx
# The mixer build loads it from its own folder; the audio-unit build has no library.
set -euo pipefail
build_dir="$1"
case "${2:-}" in
  brx) cp "$build_dir/sim/setup_lib/CorvaneBRXSetup.dll" "$build_dir/" ;;
  tkv) ;;
  *) echo "usage: $0 BUILD_DIR tkv|brx" >&2; exit 2 ;;
esac
