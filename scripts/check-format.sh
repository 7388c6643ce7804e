#!/usr/bin/env bash
# Checks that every C++ file of the repository is formatted with the repository's .clang-format.
# Usage: scripts/check-format.sh [--fix]
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-}
bad=0
while IFS= read -r file; do
  if [ "$mode" = "--fix" ]; then
    clang-format -i "$file"
  elif ! clang-format --dry-run --Werror "$file" >/dev/null 2>&1; then
    echo "not formatted: $file (scripts/check-format.sh --fix)"
    bad=1
  fi
done < <(git ls-files '*.cpp' '*.h')
exit $bad
