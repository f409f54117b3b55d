#!/bin/sh
# Checks that every C++ file git tracks is formatted as .clang-format says;
# names the files that are not and ends with exit code 1 then.
#   tools/format-check.sh            (CLANG_FORMAT=clang-format-14 for another binary)
set -eu
cd "$(dirname "$0")/.."
clang_format=${CLANG_FORMAT:-clang-format}
if ! command -v "$clang_format" >/dev/null 2>&1; then
  echo "format-check: $clang_format is missing (Debian package clang-format)" >&2
  exit 2
fi
unformatted=0
for file in $(git ls-files '*.cc' '*.h'); do
  if ! "$clang_format" --dry-run --Werror "$file" >/dev/null 2>&1; then
    echo "not formatted: $file"
    unformatted=1
  fi
done
exit $unformatted
