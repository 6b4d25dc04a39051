#!/usr/bin/env bash
# Lists the C++ files that are not laid out as .clang-format says, and fails
# when there are any. Only Debian's clang-format-14 is used: other versions
# break some lines differently. Without arguments it checks every C++ file of
# src/, audiolibs/, tests/, bench/ and fuzz/; with arguments, those files.
#   scripts/check-format.sh [FILE...]
#   scripts/check-format.sh --list     prints the files it checks (scripts/format.sh uses it)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
formatter=clang-format-14

list_files() {
  (cd "$here" && find src audiolibs tests bench fuzz -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) | sort)
}

if [ "${1:-}" = "--list" ]; then
  list_files
  exit 0
fi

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

# One error per file is enough to name it; the files run in batches side by side.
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
  echo "Fix them with: scripts/format.sh ${differ[*]}"
else
  echo "Fix them with: scripts/format.sh"
fi
exit 1
