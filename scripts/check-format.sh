#!/usr/bin/env bash
# Checks that every C++ file in the repository is formatted as .clang-format
# says; lists those that are not and fails. --fix formats them in place.
# Formatting differs between clang-format versions: the one Debian's
# clang-format package gives (14 on bookworm) is the reference.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh clang-format
fix=false
if [ "${1:-}" = --fix ]; then
  fix=true
elif [ $# -gt 0 ]; then
  echo "usage: scripts/check-format.sh [--fix]" >&2
  exit 2
fi
mapfile -t files < <(git ls-files -- '*.cpp' '*.h' ':!:third_party/*')
if $fix; then
  clang-format -i --style=file "${files[@]}"
  exit 0
fi
# One run over all of them; each file that would change is named in its
# "code should be clang-formatted" warnings.
mapfile -t unformatted < <(clang-format --style=file --dry-run "${files[@]}" 2>&1 |
  sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: .*code should be clang-formatted.*/\1/p' | sort -u)
if [ ${#unformatted[@]} -gt 0 ]; then
  echo "check-format: not formatted as .clang-format says ($(clang-format --version | head -1)):" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  echo "check-format: scripts/check-format.sh --fix formats them" >&2
  exit 1
fi
echo "check-format: ${#files[@]} files formatted"
