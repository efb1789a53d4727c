#!/usr/bin/env bash
# Fails when a tracked C++ source is not formatted as the project's .clang-format says.
# One fixed formatter: Debian's clang-format 14 (installed by scripts/setup.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
formatter=$(command -v clang-format-14 || true)
if [ -z "$formatter" ]; then
  echo "check-format: clang-format-14 not found" >&2
  exit 1
fi
unformatted=()
while IFS= read -r -d '' f; do
  "$formatter" --dry-run --Werror "$f" >/dev/null 2>&1 || unformatted+=("$f")
done < <(git ls-files -z '*.cpp' '*.h' '*.inl' '*.cc')
if [ ${#unformatted[@]} -ne 0 ]; then
  echo "check-format: ${#unformatted[@]} file(s) not formatted (run clang-format-14 -i on them):" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  exit 1
fi
echo "check-format: all sources formatted"
