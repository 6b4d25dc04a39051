#!/usr/bin/env bash
# Sets up what is missing, builds, and starts Sonvera.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup.sh"
exec "${SONVERA_BUILD_DIR:-$here/build}/bin/sonvera"
