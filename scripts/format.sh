#!/usr/bin/env bash
# Formats C++ files in place as .clang-format says, with Debian's
# clang-format-14: the files given, or every file scripts/check-format.sh
# checks.
#   scripts/format.sh [FILE...]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
formatter=clang-format-14

if ! command -v "$formatter" >/dev/null; then
  echo "$formatter is missing: scripts/setup.sh installs it (Debian package $formatter)." >&2
  exit 2
fi

if (($#)); then
  files=("$@")
else
  cd "$here"
  mapfile -t files < <("$here/scripts/check-format.sh" --list)
fi
printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 40 "$formatter" -i
