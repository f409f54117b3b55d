#!/bin/sh
# Builds the libFuzzer targets with clang in build-fuzz and runs each for the
# given number of seconds (all targets when none is named), with a corpus
# folder build-fuzz/corpus/<target> that grows from run to run.
#   tools/fuzz.sh SECONDS [target...]
# Targets: config_record mbbs_config filfat veska_run cfg_load.
# FUZZ_RUNS=N runs each target N inputs instead of for a time (smoke runs).
# A crash stops with the fuzzer's report and the crashing input saved under
# build-fuzz/crashes/<target>/; the script then exits 1.
set -eu
usage() { echo "usage: tools/fuzz.sh SECONDS [target...]" >&2; exit 2; }
[ $# -ge 1 ] || usage
seconds=$1
shift
case "$seconds" in '' | *[!0-9]*) usage ;; esac
src=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$src/build-fuzz}
all="config_record mbbs_config filfat veska_run cfg_load"
targets=${*:-$all}
for t in $targets; do
  case " $all " in *" $t "*) ;; *) echo "fuzz.sh: unknown target $t (known: $all)" >&2; exit 2 ;; esac
done

CXX=${FUZZ_CXX:-$(command -v clang++ || command -v clang++-14 || echo clang++)}
cmake -S "$src" -B "$build" -DCMAKE_CXX_COMPILER="$CXX" -DQZ_FUZZ=ON -DBUILD_TESTING=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$build.configure.log" 2>&1 || { cat "$build.configure.log" >&2; exit 1; }
jobs=${FUZZ_JOBS:-2}
set --
for t in $targets; do set -- "$@" --target "fuzz-$t" --target qz-mkboard; done
cmake --build "$build" -j"$jobs" "$@" >"$build.build.log" 2>&1 || { tail -40 "$build.build.log" >&2; exit 1; }

# Seeds: a generated board (its three MBBS files and its configuration record).
seeds=$build/seeds
if [ ! -d "$seeds" ]; then
  mkdir -p "$seeds.tmp"
  "$build/qz-mkboard" --generate 120 --dirs 12 --seed 7 --set Sorted=yes "$seeds.tmp/board" >/dev/null
  "$build/qz-mkboard" --generate 40 --dirs 5 --seed 3 --set ExtendedAscii=yes --set UpdateFilelistEntries=yes \
    --set BackupFildir=yes "$seeds.tmp/board2" >/dev/null
  mkdir -p "$seeds.tmp/config_record" "$seeds.tmp/mbbs_config" "$seeds.tmp/filfat" "$seeds.tmp/veska_run" \
    "$seeds.tmp/cfg_load"
  n=0
  for b in board board2; do
    n=$((n + 1))
    d=$seeds.tmp/$b
    cp "$d/VESKA.CFG" "$seeds.tmp/config_record/$n"
    cp "$d/VESKA.CFG" "$seeds.tmp/cfg_load/$n"
    head -c 555 "$d/VESKA.CFG" >"$seeds.tmp/cfg_load/old$n"
    cp "$d/BBS/BBSMAJOR.CNF" "$seeds.tmp/mbbs_config/$n"
    cp "$d/BBS/DATA/FILFAT" "$seeds.tmp/filfat/$n"
    # veska_run: flags, the two lengths (little-endian 16 bits), the record, then the three files.
    le16() { printf "\\$(printf %03o $(($1 % 256)))\\$(printf %03o $(($1 / 256)))"; }
    for flags in 1 9 17 57 201; do
      {
        printf "\\$(printf %03o $flags)"
        le16 "$(wc -c <"$d/BBS/BBSMAJOR.CNF")"
        le16 "$(wc -c <"$d/BBS/DATA/FILFAT")"
        cat "$d/VESKA.CFG" "$d/BBS/BBSMAJOR.CNF" "$d/BBS/DATA/FILFAT" "$d/BBS/DATA/FILDIR"
      } >"$seeds.tmp/veska_run/$n-$flags"
    done
  done
  rm -rf "$seeds.tmp/board" "$seeds.tmp/board2"
  mv "$seeds.tmp" "$seeds"
fi

max_len() {
  case "$1" in
    veska_run) echo 131072 ;;
    mbbs_config) echo 24000 ;;
    filfat) echo 4096 ;;
    *) echo 2048 ;;
  esac
}

status=0
for t in $targets; do
  corpus=$build/corpus/$t
  crashes=$build/crashes/$t
  mkdir -p "$corpus" "$crashes"
  if [ -n "${FUZZ_RUNS:-}" ]; then limit="-runs=$FUZZ_RUNS"; else limit="-max_total_time=$seconds"; fi
  log=$build/fuzz-$t.log
  if [ -n "${FUZZ_RUNS:-}" ]; then what="$FUZZ_RUNS runs"; else what="$seconds s"; fi
  echo "fuzz-$t: $what (corpus $corpus)"
  if (cd "$crashes" && "$build/fuzz-$t" "$limit" -max_len="$(max_len "$t")" -timeout=20 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$crashes/" "$corpus" "$seeds/$t") >"$log" 2>&1; then
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    secs=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1)
    echo "fuzz-$t: ok, ${execs:-?} runs, ${secs:-?} runs/s, $cov, corpus $(ls "$corpus" | wc -l) inputs"
  else
    echo "fuzz-$t: FAILED, see $log; inputs in $crashes" >&2
    grep -E 'ERROR|SUMMARY|property broken|runtime error' "$log" | head -10 >&2
    status=1
  fi
done
exit $status
