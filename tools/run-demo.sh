#!/bin/sh
# Writes the demo board into BUILD_DIR/demo, runs qz-veska on it and shows
# where the FILELIST is, with its head converted to UTF-8 for the terminal.
#   tools/run-demo.sh BUILD_DIR
set -eu
if [ $# -ne 1 ]; then
  echo "usage: tools/run-demo.sh BUILD_DIR" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "$0")/.." && pwd)
board="$build/demo"

for program in qz-mkboard qz-veska; do
  if [ ! -x "$build/$program" ]; then
    echo "run-demo: $build/$program has not been built yet." >&2
    exit 1
  fi
done

rm -rf "$board"
mkdir -p "$board"
drives=$("$build/qz-mkboard" "$source_dir/demo/board.txt" "$board")
eval "$drives"

echo "Demo board written to $board (drive C: is $QZ_DRIVE_C)"
echo
status=0
(cd "$board" && "$build/qz-veska" VESKA.CFG) || status=$?
echo
if [ "$status" -ne 0 ]; then
  echo "run-demo: qz-veska ended with exit code $status." >&2
  exit "$status"
fi

filelist="$board/BBS/FILELIST.TXT"
if [ ! -f "$filelist" ]; then
  echo "run-demo: qz-veska wrote no $filelist." >&2
  exit 1
fi

to_utf8() {
  if command -v iconv >/dev/null 2>&1; then
    iconv -f CP437 -t UTF-8
  else
    cat
  fi
}

lines=${DEMO_HEAD_LINES:-60}
echo "FILELIST: $filelist ($(wc -c <"$filelist") bytes)"
echo "First $lines lines (code page 437 shown as UTF-8):"
echo "----------------------------------------------------------------------"
head -n "$lines" "$filelist" | tr -d '\r' | to_utf8
echo "----------------------------------------------------------------------"
