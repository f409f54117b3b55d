#!/bin/sh
# qz-veska killed with SIGKILL at random moments of runs with the FILDIR
# backup and the update on, alternating a plain sorted and an extended
# configuration. After every kill:
# - FILELIST is the previous file byte for byte, or a complete new one: the
#   same (but for the time of creation) as a reference run of the same
#   configuration on the FILDIR the killed run started from;
# - the backup is the previous backup or a whole copy of that FILDIR;
# - FILDIR has its size, and differs from the FILDIR before the run at most
#   in the date, time and size bytes (115 to 124) of FILELIST's own records
#   (FILELIST.TXT and FILELIST.ZIP), each of which is then dated today.
# A file being written has no name until it is complete, so a killed run
# leaves nothing beside FILELIST and the backup but in the moment between
# naming it and renaming it over its target: such leftovers are counted and
# removed, and more than one in twenty kills fails.
#   sh crash_kill.sh BUILD_DIR SOURCE_DIR
# CRASH_KILLS=N kills (default 300); CRASH_SEED=S for another sequence.
set -eu
. "$(dirname "$0")/lib/board_test.sh"
kills=${CRASH_KILLS:-300}
seed=${CRASH_SEED:-1}

crash_board() {   # FOLDER
  make_board "$1" 10000 120 9 --set BackupFildir=yes --set UpdateFilelistEntries=yes --set Sorted=yes
  add_config "$1" 10000 120 9 EXT.CFG --set BackupFildir=yes --set UpdateFilelistEntries=yes \
    --set ExtendedAscii=yes --set Sorted=no
}
board=$work/board
ref=$work/ref
crash_board "$board"
crash_board "$ref"
fildir=$board/BBS/DATA/FILDIR
filelist=$board/BBS/FILELIST.TXT
backup=$board/BBS/FILDIR.BAK
export QZ_DRIVE_C="$board"
# FILELIST's own records: record 0 (FILELIST.TXT) and record 5000, renamed FILELIST.ZIP.
own_records="0 5000"
printf '\014FILELIST.ZIP' | dd of="$fildir" bs=1 seek=$((5000 * 256)) conv=notrunc 2>/dev/null

normalized() { sed '/Listing created on/d' "$1"; }

# The FILELIST a complete run of CONFIG makes from FILDIR-FILE (reference board, no backup, no update wanted:
# neither touches the FILELIST's text).
reference() {   # CONFIG FILDIR-FILE OUT
  cp "$2" "$ref/BBS/DATA/FILDIR"
  QZ_DRIVE_C="$ref" "$build/qz-veska" "$1" >/dev/null 2>&1 || fail "reference run failed"
  normalized "$ref/BBS/FILELIST.TXT" >"$3"
}

# Two complete runs first: FILELIST, backup and FILELIST's own record in place.
"$build/qz-veska" 'C:\VESKA.CFG' >/dev/null
"$build/qz-veska" 'C:\EXT.CFG' >/dev/null

# How long a run takes, in milliseconds (the kills fall within 1.5 times that).
start=$(date +%s%N)
for i in 1 2 3 4 5; do "$build/qz-veska" 'C:\VESKA.CFG' >/dev/null; done
run_ms=$(( ($(date +%s%N) - start) / 5000000 ))
[ "$run_ms" -ge 1 ] || run_ms=1

year=$(date +%Y) month=$(date +%-m) day=$(date +%-d)
[ "$year" -gt 2000 ] && year=$((year - 2000)) || year=$((year - 1900))
today="$year $month $day"

awk -v n="$kills" -v ms="$run_ms" -v seed="$seed" \
  'BEGIN { srand(seed); for (i = 0; i < n; i++) printf "%.4f %d\n", rand() * ms * 1.5 / 1000, int(rand() * 2) }' \
  >"$work/plan"

landed=0 completed=0 old_filelist=0 new_filelist=0 old_backup=0 new_backup=0 updated=0 leftovers=0 n=0
while read -r delay ext; do
  n=$((n + 1))
  if [ "$ext" = 1 ]; then cfg='C:\EXT.CFG'; else cfg='C:\VESKA.CFG'; fi
  cp "$filelist" "$work/filelist.pre"
  cp "$backup" "$work/backup.pre"
  cp "$fildir" "$work/fildir.pre"

  "$build/qz-veska" "$cfg" >/dev/null 2>"$work/err" &
  pid=$!
  sleep "$delay"
  kill -KILL "$pid" 2>/dev/null || true
  set +e
  wait "$pid" 2>/dev/null
  code=$?
  set -e
  case $code in
    137) landed=$((landed + 1)) ;;
    0) completed=$((completed + 1)) ;;
    *) cat "$work/err" >&2; fail "kill $n: exit code $code" ;;
  esac

  # FILELIST: the old file or a complete new one.
  if cmp -s "$filelist" "$work/filelist.pre"; then
    old_filelist=$((old_filelist + 1))
  else
    reference "$cfg" "$work/fildir.pre" "$work/expected"
    normalized "$filelist" | cmp -s - "$work/expected" || {
      cp "$filelist" /tmp/crash-filelist.torn 2>/dev/null || true
      fail "kill $n (after ${delay}s): FILELIST is neither the old nor a complete new one"
    }
    new_filelist=$((new_filelist + 1))
  fi

  # The backup: the old one or a whole copy of FILDIR as the run found it.
  if cmp -s "$backup" "$work/backup.pre"; then old_backup=$((old_backup + 1))
  elif cmp -s "$backup" "$work/fildir.pre"; then new_backup=$((new_backup + 1))
  else fail "kill $n (after ${delay}s): the backup is neither the old one nor a copy of FILDIR"; fi

  # FILDIR: whole records, only the date, time and size of FILELIST's own records changed.
  [ "$(wc -c <"$fildir")" = "$(wc -c <"$work/fildir.pre")" ] || fail "kill $n: FILDIR changed size"
  if ! cmp -s "$fildir" "$work/fildir.pre"; then
    cmp -l "$work/fildir.pre" "$fildir" | awk -v own="$own_records" '
      BEGIN { split(own, r, " "); for (i in r) mine[r[i]] = 1 }
      { o = $1 - 1; rec = int(o / 256); at = o % 256
        if (!(rec in mine) || at < 115 || at > 124) { print "byte " o " (record " rec ", offset " at ")"; exit } }' >"$work/bad"
    [ -s "$work/bad" ] && fail "kill $n: FILDIR $(cat "$work/bad") changed"
    for r in $own_records; do
      cmp -s -i $((r * 256)):$((r * 256)) -n 256 "$fildir" "$work/fildir.pre" && continue
      got=$(od -An -tu1 -j$((r * 256 + 115)) -N3 "$fildir" | awk '{ print $1, $2, $3 }')
      [ "$got" = "$today" ] || fail "kill $n: record $r changed but its date is $got, not $today"
      updated=$((updated + 1))
    done
  fi

  for f in "$board/BBS"/.*.qz* "$board/BBS/DATA"/.*.qz*; do
    [ -e "$f" ] || continue
    leftovers=$((leftovers + 1))
    rm -f "$f"
  done
done <"$work/plan"

echo "runs of about $run_ms ms: $kills kill signals, $landed killed runs, $completed completed before the signal"
echo "FILELIST old $old_filelist, complete new $new_filelist; backup old $old_backup, new $new_backup; FILDIR records updated $updated"
echo "temporary files left by killed runs (removed): $leftovers"
[ $((leftovers * 20)) -le "$kills" ] || fail "$leftovers temporary files left behind by $kills kills"
echo "PASS: torn files 0"
