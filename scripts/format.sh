#!/usr/bin/env bash
# Lays out the C++ sources by .clang-format.  With --check it changes nothing
# and fails, naming the files, when a source is not laid out so.
set -euo pipefail
cd "$(dirname "$0")/.."
formatter=${CLANG_FORMAT:-clang-format-19}
if ! command -v "$formatter" >/dev/null; then
  echo "format: $formatter is not installed (scripts/install-deps.sh installs it)" >&2
  exit 2
fi
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files '*.cc' '*.h')
else
  mapfile -t files < <(find . -path ./build -prune -o \( -name '*.cc' -o -name '*.h' \) -print)
fi
if [ "${1:-}" = "--check" ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -P"$(nproc)" -n40 "$formatter" --dry-run --Werror
else
  printf '%s\0' "${files[@]}" | xargs -0 -P"$(nproc)" -n40 "$formatter" -i
fi
