#!/usr/bin/env bash
# Fails when a lower layer reaches up: framework/, asiohost/, skin/ and device/ are
# libraries that know nothing of the main window (app/) or the mixer build (mixer/).
set -euo pipefail
cd "$(dirname "$0")/.."
hits=$(grep -rnE '#[[:space:]]*include[[:space:]]*[<"](app|mixer)/' framework asiohost skin device || true)
if [ -n "$hits" ]; then
  echo "check-layers.sh: a lower layer includes the main window or the mixer build:" >&2
  echo "$hits" >&2
  exit 1
fi
echo "check-layers.sh: framework, asiohost, skin and device include nothing of app or mixer"
