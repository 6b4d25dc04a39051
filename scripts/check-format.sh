#!/usr/bin/env bash
# Checks, or with --fix formats in place, the C++ files as .clang-format says.
# Only Debian's clang-format-14 is used: other versions break some lines
# differently. Without file arguments it takes every C++ file of src/,
# audiolibs/, tests/, bench/ and fuzz/.
#   scripts/check-format.sh [FILE...]          lists the files that differ; fails if any does
#   scripts/check-format.sh --fix [FILE...]    formats them in place
#   scripts/check-format.sh --list             prints the files it takes
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
formatter=clang-format-14

list_files() {
  (cd "$here" && find src audiolibs tests bench fuzz -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) | sort)
}

mode=check
case "${1:-}" in
  --list)
    list_files
    exit 0
    ;;
  --fix)
    mode=fix
    shift
    ;;
esac

if ! command -v "$formatter" >/dev/null; then
  echo "$formatter is missing: scripts/setup.sh installs it (Debian package $formatter)." >&2
  exit 2
fi

if (($#)); then
  files=("$@")
else
  cd "$here"
  mapfile -t files < <(list_files)
fi

# The files run in batches side by side.
if [ "$mode" = fix ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 40 "$formatter" -i
  exit 0
fi

# One error per file is enough to name it.
status=0
out="$(printf '%s\0' "${files[@]}" |
  xargs -0 -P "$(nproc)" -n 40 "$formatter" --dry-run -Werror --ferror-limit=1 2>&1)" || status=$?
mapfile -t differ < <(sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' <<<"$out" | sort -u)

if ((status != 0 && ${#differ[@]} == 0)); then
  # Not a layout difference: a missing file or an unreadable .clang-format.
  echo "$out" >&2
  exit 2
fi
if ((${#differ[@]} == 0)); then
  echo "Every file checked (${#files[@]}) is formatted as .clang-format says."
  exit 0
fi

echo "${#differ[@]} of ${#files[@]} files are not formatted as .clang-format says:"
printf '  %s\n' "${differ[@]}"
if ((${#differ[@]} <= 10)); then
  echo "Fix them with: scripts/check-format.sh --fix ${differ[*]}"
else
  echo "Fix them with: scripts/check-format.sh --fix"
fi
exit 1
