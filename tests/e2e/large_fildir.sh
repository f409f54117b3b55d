#!/bin/sh
# A FILDIR of more than 4 GiB, sparse (empty slots between the directories):
# one directory's records lie past 2 GiB, another's past 4 GiB, and a chain
# record at the very end. qz-veska reads and lists them whole: the FILELIST
# is the one of the same records packed at FILDIR's start (but for the time
# of creation), the console the same. On a 32-bit machine this holds only
# with 64-bit file offsets all the way from the byte counts to the reads.
#   sh tests/e2e/large_fildir.sh BUILD_DIR SOURCE_DIR
set -eu
. "$(dirname "$0")/lib/board_test.sh"
[ -n "${KEEP_WORK:-}" ] && trap - EXIT

# The board as described: directory 0 in records 0-1, 1 in 2-4, 2 in 5-6,
# and record 7 directory 0's extension chain.
cat >"$work/board.txt" <<'BOARD'
mbbs-config C:\BBS\BBSMAJOR.CNF
bbs-name "Large FILDIR BBS"
data-path C:\BBS\DATA\
dir 0 "Near the start"
dir 1 "Past 2 GiB"
dir 2 "Past 4 GiB"
file 0 START1.ZIP desc="At record 0" date=1995-01-02 size=1000 dl=1
file 0 START2.ZIP desc="At record 1" date=1995-01-03 size=2000 dl=2
file 1 MIDDLE1.ZIP desc="Past 2 GiB, first" date=1995-02-01 size=300000 dl=30
file 1 MIDDLE2.ZIP desc="Past 2 GiB, second" date=1995-02-02 size=400000 dl=40
file 1 MIDDLE3.ZIP desc="Past 2 GiB, third" date=1995-02-03 size=500000 dl=50
file 2 HIGH1.ZIP desc="Past 4 GiB, first" date=1995-03-01 size=6000000 dl=600
file 2 HIGH2.ZIP desc="Past 4 GiB, second" date=1995-03-02 size=7000000 dl=700
file 0 CHAINED.ZIP desc="The chain record at the end" date=1995-04-01 size=80000 dl=8 chain
cfg FilelistPath C:\BBS\FILELIST.TXT
cfg BackupFildir no
BOARD
"$build/qz-mkboard" "$work/board.txt" "$work/packed" >/dev/null || fail "qz-mkboard"

# The same records spread out: directory 1 from record 8,400,000 (byte
# 2,150,400,000), directory 2 from 16,800,000 (byte 4,300,800,000), the
# chain record last.
middle=8400000 high=16800000
chained=$((high + 2))
records=$((chained + 1))
{
  cat "$work/board.txt"
  echo "fat 0 extend=$chained"
  echo "fat 1 start=$middle finish=$((middle + 2)) extend=$records"
  echo "fat 2 start=$high finish=$((high + 1)) extend=$records"
} >"$work/spread.txt"
"$build/qz-mkboard" "$work/spread.txt" "$work/spread" >/dev/null || fail "qz-mkboard (spread)"
packed=$work/packed/BBS/DATA/FILDIR
fildir=$work/spread/BBS/DATA/FILDIR
head -c 512 "$packed" >"$fildir"
place() {   # FIRST-PACKED-RECORD COUNT TARGET-RECORD
  dd if="$packed" of="$fildir" bs=256 skip="$1" count="$2" seek="$3" conv=notrunc 2>/dev/null
}
place 2 3 $middle
place 5 2 $high
place 7 1 $chained
[ "$(wc -c <"$fildir")" = $((records * 256)) ] || fail "the spread FILDIR is not $((records * 256)) bytes"

run() {   # BOARD
  (cd "$1" && QZ_DRIVE_C="$1" "$build/qz-veska" VESKA.CFG) >"$1.out" 2>"$1.err" || {
    cat "$1.out" "$1.err" >&2
    fail "qz-veska on $(basename "$1") failed"
  }
  sed '/Listing created on/d' "$1/BBS/FILELIST.TXT" >"$1.filelist"
  # The console's line of progress dots grows with FILDIR's blocks.
  sed -E 's/^\.+$/(progress)/' "$1.out" >"$1.console"
}
run "$work/packed"
run "$work/spread"
for name in HIGH2.ZIP MIDDLE1.ZIP CHAINED.ZIP; do
  grep -q "$name" "$work/spread.filelist" || fail "$name is not listed"
done
if ! cmp -s "$work/packed.filelist" "$work/spread.filelist"; then
  diff "$work/packed.filelist" "$work/spread.filelist" | head -n 40 >&2
  fail "the FILELIST of the 4 GiB FILDIR differs from the packed one's"
fi
cmp -s "$work/packed.console" "$work/spread.console" || {
  diff "$work/packed.console" "$work/spread.console" | head -n 40 >&2
  fail "the console of the 4 GiB FILDIR differs from the packed one's"
}
echo "PASS: a FILDIR of $((records * 256)) bytes read and listed whole"
