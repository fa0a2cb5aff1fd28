#!/usr/bin/env bash
# Installs the simulated components of one product into the build's Wine prefix:
#   scripts/install-sim.sh [tkv|brx]        (ARCH selects the build, as for run.sh)
# Each stand-in under sim/ brings an install.sh of its own; they are run in turn with
# the build folder, the product and the build's architecture.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
select_arch
which="${1:-tkv}"
for hook in "$ROOT"/sim/*/install.sh; do
  [ -f "$hook" ] || continue
  bash "$hook" "$BUILD_DIR" "$which" "$ARCH" || die "$hook could not install the $which stand-in"
done
wine_settle
