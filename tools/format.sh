#!/usr/bin/env bash
# The formatting of the tracked C++ sources, by the committed .clang-format.
#   format.sh          checks: names every line that is not formatted and fails if there is one
#   format.sh --fix    reformats the files in place
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -d '' files < <(git ls-files -z -- '*.cpp' '*.h')
if [ "${1:-}" = --fix ]; then
  clang-format -i -- "${files[@]}"
else
  clang-format --dry-run --Werror -- "${files[@]}"
fi
