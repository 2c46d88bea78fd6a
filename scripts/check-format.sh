#!/usr/bin/env bash
# Fails when a C++ source of the repository differs from what .clang-format makes of it; with
# --fix, formats them in place. The formatter's version is fixed: its output differs between them.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
format=clang-format-14
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = --fix ]; then
  "$format" -i "${files[@]}"
else
  "$format" --dry-run -Werror "${files[@]}"
fi
