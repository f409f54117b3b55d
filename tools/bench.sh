#!/bin/bash
# Measures qz-veska on generated boards of 10,000, 100,000 and 1,000,000
# FILDIR records (256 directories) and on one of 1,000,000 records in a
# single directory (1000000x1: the way written as read) in four settings,
# and prints for every
# run its wall time, peak resident memory, the FILELIST's size and the ratio
# to a reference taken in the same run: reading FILDIR once and writing a
# file of the FILELIST's size (cat FILDIR >/dev/null; cat FILELIST > copy).
# Beside the run that also zips the FILELIST and writes the Atom feed
# (zip-atom), the floor of the archive: the FILELIST alone zipped with the
# same library and level (qz-zip-floor), in the same run (zip-floor).
#
#   tools/bench.sh [BUILD_DIR]          (default: build)
#
# Boards are generated once with qz-mkboard --generate and kept under
# BUILD_DIR/bench/ (made again when qz-mkboard is rebuilt). The copy of each
# run's FILELIST stays there too (BUILD_DIR/bench/out/N-SETTING.TXT), so two
# builds can be compared with cmp (only the head's creation time differs).
#
# Then every setting runs once more on the 1,000,000-record board under an
# address-space limit of 128 MB (ulimit -v 131072), with the default thread
# count and with QZ_VESKA_THREADS=1: each must succeed with the same
# FILELIST, else the script ends with exit code 1.
#
# Environment: BENCH_SIZES (default "10000 100000 1000000"), BENCH_ONE_DIR
# (records of the one-directory board, default 1000000, empty for none), BENCH_RUNS
# (runs per measurement, the fastest is shown; default 3), BENCH_COMPARE
# (another build directory benched before: each FILELIST is compared with
# the one of the same board and setting there, the creation time masked).
# Before each timed run the disk is synced (untimed), so that no run pays for
# the writes of the one before it.
# Not part of the test suite: nothing here passes or fails on a time.
set -eu

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$source_dir/build}
if [ ! -d "$build" ]; then
  echo "bench: no build directory $build" >&2
  exit 2
fi
build=$(cd "$build" && pwd)
sizes=${BENCH_SIZES:-10000 100000 1000000}
runs=${BENCH_RUNS:-3}
bench="$build/bench"
out="$bench/out"

for program in qz-mkboard qz-veska qz-zip-floor; do
  if [ ! -x "$build/$program" ]; then
    echo "bench: $build/$program has not been built yet." >&2
    exit 1
  fi
done
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
if [ "$build_type" != Release ]; then
  echo "bench: note: $build is a ${build_type:-default} build; configure with -DCMAKE_BUILD_TYPE=Release for figures that mean something." >&2
fi
have_time=no
[ -x /usr/bin/time ] && have_time=yes
[ $have_time = yes ] || echo "bench: /usr/bin/time is missing (Debian package time): no memory figures." >&2

# The settings: name, then the VESKA.CFG fields they set; ext-all is
# ext-sorted writing every rendition beside the FILELIST (web pages, JSON,
# UTF-8 text, new-files list), zip-atom ext-all with the ZIP archive and
# the Atom feed too.
settings=(plain sorted ext-sorted backup-upd ext-all zip-atom)
declare -A cfg_name=([plain]=PLAIN.CFG [sorted]=SORTED.CFG [ext-sorted]=EXTSORT.CFG [backup-upd]=BACKUPD.CFG
  [ext-all]=EXTSORT.CFG [zip-atom]=EXTSORT.CFG)
declare -A cfg_sets=(
  [plain]=""
  [sorted]="Sorted=yes"
  [ext-sorted]="Sorted=yes ExtendedAscii=yes"
  [backup-upd]="Sorted=yes BackupFildir=yes UpdateFilelistEntries=yes"
  [ext-all]="Sorted=yes ExtendedAscii=yes"
  [zip-atom]="Sorted=yes ExtendedAscii=yes"
)
# Options of the run beyond the configuration file (the renditions go to
# BUILD_DIR/bench/out/N-*).
rendition_args() {   # setting records
  [ "$1" = ext-all ] || [ "$1" = zip-atom ] || return 0
  local args="--html $out/$2-web --json $out/$2.json --utf8 $out/$2-utf8.txt --new-list $out/$2-new.txt"
  [ "$1" = ext-all ] || args="$args --zip $out/$2-FILELIST.ZIP --atom $out/$2.atom --site-url https://bbs.example.org/files/"
  echo "$args"
}

now_ns() { date +%s%N; }

# Writes board B (N records in 256 directories, or Nx1: N in one) into
# $bench/board-B unless a complete one newer than qz-mkboard is there already.
make_board() {
  local board=$1 dir="$bench/board-$1" n=${1%x1} dirs=256
  [ "$n" = "$board" ] || dirs=1
  if [ -f "$dir/.complete" ] && [ "$dir/.complete" -nt "$build/qz-mkboard" ]; then return; fi
  echo "bench: generating a board of $n records in $dirs directories in $dir" >&2
  rm -rf "$dir"
  mkdir -p "$dir"
  "$build/qz-mkboard" --generate "$n" --dirs "$dirs" "$dir" >/dev/null
  local s set_args
  for s in "${settings[@]}"; do
    [ "$s" = ext-all ] || [ "$s" = zip-atom ] && continue   # the configuration of ext-sorted
    set_args=()
    for field in ${cfg_sets[$s]}; do set_args+=(--set "$field"); done
    "$build/qz-mkboard" --generate "$n" --dirs "$dirs" --cfg-only --cfg-name "${cfg_name[$s]}" ${set_args[@]+"${set_args[@]}"} "$dir" >/dev/null
  done
  touch "$dir/.complete"
}

# Every measurement starts with nothing left for the disk to write from the
# one before (the reference's copy, a restored FILDIR), so that neither pays
# for the other's writes. The sync itself is not timed.
settle() { sync; }

# One run of qz-veska: sets run_ns and run_kb. The update setting changes
# FILDIR; it is put back from the run's own backup afterwards.
run_once() {
  local dir=$1 cfg=$2 log=$3 t0 t1 status=0
  local -a extra=()
  [ -n "${4:-}" ] && read -r -a extra <<<"$4"
  settle
  t0=$(now_ns)
  if [ $have_time = yes ]; then
    (cd "$dir" && QZ_DRIVE_C="$dir" /usr/bin/time -f '%M' -o "$bench/rss" "$build/qz-veska" ${extra[@]+"${extra[@]}"} "$cfg" >"$log" 2>&1) || status=$?
  else
    (cd "$dir" && QZ_DRIVE_C="$dir" "$build/qz-veska" ${extra[@]+"${extra[@]}"} "$cfg" >"$log" 2>&1) || status=$?
  fi
  t1=$(now_ns)
  if [ $status -ne 0 ] || ! grep -q '^All done!' "$log"; then
    echo "bench: qz-veska $cfg on $dir failed (exit code $status); its output is in $log" >&2
    exit 1
  fi
  if [ -f "$dir/BBS/FILDIR.BAK" ]; then mv "$dir/BBS/FILDIR.BAK" "$dir/BBS/DATA/FILDIR"; fi
  run_ns=$((t1 - t0))
  run_kb=$([ $have_time = yes ] && tail -n 1 "$bench/rss" || echo 0)
}

# The reference: FILDIR read once, a file of the FILELIST's size written.
reference_once() {
  local dir=$1 copy=$2 t0 t1
  rm -f "$copy"
  settle
  t0=$(now_ns)
  cat "$dir/BBS/DATA/FILDIR" >/dev/null
  cat "$dir/BBS/FILELIST.TXT" >"$copy"
  t1=$(now_ns)
  ref_ns=$((t1 - t0))
}

# The floor of the archive: the FILELIST zipped alone, with the library and
# level of --zip.
floor_once() {
  local dir=$1 zip=$2 t0 t1
  rm -f "$zip"
  settle
  t0=$(now_ns)
  if [ $have_time = yes ]; then
    /usr/bin/time -f '%M' -o "$bench/rss" "$build/qz-zip-floor" "$dir/BBS/FILELIST.TXT" "$zip"
  else
    "$build/qz-zip-floor" "$dir/BBS/FILELIST.TXT" "$zip"
  fi
  t1=$(now_ns)
  floor_ns=$((t1 - t0))
  run_kb=$([ $have_time = yes ] && tail -n 1 "$bench/rss" || echo 0)
}

boards=$sizes
one_dir=${BENCH_ONE_DIR-1000000}
[ -z "$one_dir" ] || boards="$boards ${one_dir}x1"

mkdir -p "$out"
for n in $boards; do make_board "$n"; done

declare -A wall rss
results=()
for n in $boards; do
  dir="$bench/board-$n"
  for s in "${settings[@]}"; do
    best_run=0 best_ref=0 peak=0
    for ((r = 0; r < runs; r++)); do
      run_once "$dir" "${cfg_name[$s]}" "$out/$n-$s.log" "$(rendition_args "$s" "$n")"
      reference_once "$dir" "$out/$n-$s.TXT"
      if [ $best_run -eq 0 ] || [ $run_ns -lt $best_run ]; then best_run=$run_ns; fi
      if [ $best_ref -eq 0 ] || [ $ref_ns -lt $best_ref ]; then best_ref=$ref_ns; fi
      if [ "$run_kb" -gt $peak ]; then peak=$run_kb; fi
    done
    size=$(stat -c %s "$dir/BBS/FILELIST.TXT")
    wall[$n-$s]=$best_run
    rss[$n-$s]=$peak
    results+=("$n $s $best_run $peak $size $best_ref")
  done
  # The floor of the archive: this FILELIST zipped alone.
  best_floor=0 peak=0
  for ((r = 0; r < runs; r++)); do
    floor_once "$dir" "$out/$n-floor.zip"
    if [ $best_floor -eq 0 ] || [ $floor_ns -lt $best_floor ]; then best_floor=$floor_ns; fi
    if [ "$run_kb" -gt $peak ]; then peak=$run_kb; fi
  done
  wall[$n-zip-floor]=$best_floor
  results+=("$n zip-floor $best_floor $peak $size $best_ref")
done

echo
echo "qz-veska $build ($build_type build), fastest of $runs runs each; ref = cat FILDIR >/dev/null + cat FILELIST > copy"
echo
printf '%9s  %-10s  %8s  %7s  %12s  %8s  %6s  %8s\n' records setting "wall s" "RSS MB" "FILELIST" "ref s" "x ref" "x N/10"
printf '%9s  %-10s  %8s  %7s  %12s  %8s  %6s  %8s\n' --------- ---------- -------- ------- ------------ -------- ------ --------
for line in "${results[@]}"; do
  read -r n s t kb size ref <<<"$line"
  growth=-
  smaller=x
  [ "${n%x1}" != "$n" ] || smaller=$((n / 10))
  if [ -n "${wall[$smaller-$s]:-}" ]; then
    growth=$(awk -v a="$t" -v b="${wall[$smaller-$s]}" 'BEGIN { printf "%.1f", a / b }')
  fi
  awk -v n="$n" -v s="$s" -v t="$t" -v kb="$kb" -v size="$size" -v ref="$ref" -v g="$growth" 'BEGIN {
    printf "%9s  %-10s  %8.3f  %7.1f  %12d  %8.3f  %6.1f  %8s\n", n, s, t / 1e9, kb / 1024, size, ref / 1e9, t / ref, g }'
done
echo
echo "x ref: wall time / reference time.  x N/10: wall time / the same setting's wall time on the board of a"
echo "tenth the records (on the 1,000,000 rows: the 1M/100k ratio). 1000000x1: one directory of 1,000,000."

# The limits the program is held to, shown beside the figures (not checked).
for line in "${results[@]}"; do
  read -r n s t kb size ref <<<"$line"
  [ "$n" = 1000000 ] && [ "$s" = ext-sorted ] || continue
  awk -v t="$t" -v ref="$ref" -v kb="$kb" -v small="${wall[100000-ext-sorted]:-0}" 'BEGIN {
    printf "\n1,000,000 records, extended sorted: %.1f x ref (limit 4), ", t / ref
    if (small > 0) printf "%.1f x the 100,000 run (limit 12), ", t / small
    printf "%.1f MB peak (limit 64)\n", kb / 1024 }'
done

# Every rendition beside the FILELIST against the FILELIST alone, and the
# memory of that run (not checked).
for line in "${results[@]}"; do
  read -r n s t kb size ref <<<"$line"
  [ "$n" = 1000000 ] && [ "$s" = ext-all ] || continue
  awk -v t="$t" -v alone="${wall[1000000-ext-sorted]:-0}" -v kb="$kb" 'BEGIN {
    printf "1,000,000 records, extended sorted with every rendition: "
    if (alone > 0) printf "%.2f x the FILELIST alone (limit 3), ", t / alone
    printf "%.1f MB peak (limit 64)\n", kb / 1024 }'
done

# The archive and the feed beside ext-all and the floor (not checked).
if [ -n "${wall[1000000-zip-atom]:-}" ]; then
  awk -v t="${wall[1000000-zip-atom]}" -v all="${wall[1000000-ext-all]:-0}" -v floor="${wall[1000000-zip-floor]:-0}" \
    -v kb="${rss[1000000-zip-atom]:-0}" -v allkb="${rss[1000000-ext-all]:-0}" 'BEGIN {
    larger = all > floor ? all : floor
    printf "1,000,000 records, every rendition plus --zip and --atom: %.3f s, %.2f x the larger of ext-all (%.3f s)", t / 1e9, t / larger, all / 1e9
    printf " and the zip floor (%.3f s) (goal 1.15), %+.1f MB peak over ext-all (goal 4)\n", floor / 1e9, (kb - allkb) / 1024 }'
fi

mask() { LC_ALL=C sed -E 's#[0-9]{2}/[0-9]{2}/[0-9]{4} at [0-9]{2}:[0-9]{2}:[0-9]{2}#DD/MM/YYYY at HH:MM:SS#' "$1"; }

# Every setting within 128 MB of address space, with the same FILELIST.
limit_failed=0
if [ -d "$bench/board-1000000" ]; then
  echo
  dir="$bench/board-1000000"
  for s in "${settings[@]}"; do
    [ "$s" = ext-all ] || [ "$s" = zip-atom ] && continue   # the renditions are not held to this limit
    for threads in default 1; do
      log="$out/limited-$s-$threads.log" status=0
      settle
      if [ $threads = default ]; then
        (ulimit -v 131072 && cd "$dir" && QZ_DRIVE_C="$dir" "$build/qz-veska" "${cfg_name[$s]}" >"$log" 2>&1) || status=$?
      else
        (ulimit -v 131072 && cd "$dir" && QZ_DRIVE_C="$dir" QZ_VESKA_THREADS=1 "$build/qz-veska" "${cfg_name[$s]}" >"$log" 2>&1) || status=$?
      fi
      if [ -f "$dir/BBS/FILDIR.BAK" ]; then mv "$dir/BBS/FILDIR.BAK" "$dir/BBS/DATA/FILDIR"; fi
      if [ $status -ne 0 ] || ! grep -q '^All done!' "$log"; then
        echo "128 MB address space, 1000000 $s, $threads threads: FAILED (exit code $status, output in $log)"
        limit_failed=1
      elif ! cmp -s <(mask "$dir/BBS/FILELIST.TXT") <(mask "$out/1000000-$s.TXT"); then
        echo "128 MB address space, 1000000 $s, $threads threads: FILELIST DIFFERS from the unlimited run's"
        limit_failed=1
      else
        echo "128 MB address space, 1000000 $s, $threads threads: ok"
      fi
    done
  done
fi

# The same FILELISTs as another build's, apart from the time they were made?
if [ -n "${BENCH_COMPARE:-}" ]; then
  other=$(cd "$BENCH_COMPARE" && pwd)/bench/out
  echo
  differ=0
  for line in "${results[@]}"; do
    read -r n s _ <<<"$line"
    if [ ! -f "$other/$n-$s.TXT" ]; then
      echo "compare $n $s: no FILELIST in $other"
    elif cmp -s <(mask "$out/$n-$s.TXT") <(mask "$other/$n-$s.TXT"); then
      echo "compare $n $s: identical to $other/$n-$s.TXT"
    else
      echo "compare $n $s: DIFFERS from $other/$n-$s.TXT"
      differ=1
    fi
  done
  [ $differ = 0 ] || exit 1
fi
[ $limit_failed = 0 ] || exit 1
