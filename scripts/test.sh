#!/usr/bin/env bash
# Sets up what is missing, builds with warnings as errors, and runs every test.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup.sh" -DSONVERA_WERROR=ON
export QT_QPA_PLATFORM=offscreen
cd "${SONVERA_BUILD_DIR:-$here/build}"
ctest --output-on-failure -j "$(nproc)"
