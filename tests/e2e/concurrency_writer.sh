#!/bin/sh
# qz-veska runs while a writer standing in for the board (qz-boardwriter,
# holding FILDIR read-write deny-none as MBBS does) appends to, rewrites and
# truncates FILDIR. Every run must end with exit 0 and a complete FILELIST, or
# stop with exit 1, 100 or 101 and its message, leaving the previous FILELIST
# as it was; never crash or hang (each run under a timeout). FILDIR and the
# backup must hold only whole records at every check.
#   sh concurrency_writer.sh BUILD_DIR SOURCE_DIR
# CONCURRENCY_RUNS=N runs of each scenario (default 25).
set -eu
. "$(dirname "$0")/lib/board_test.sh"
runs=${CONCURRENCY_RUNS:-25}

board=$work/board
make_board "$board" 2500 40 11 --set BackupFildir=yes --set UpdateFilelistEntries=yes --set Sorted=yes \
  --set 'LogoPath=C:\BBS\LOGO.TXT'
add_config "$board" 2500 40 11 EXT.CFG --set ExtendedAscii=yes --set Sorted=no --set BackupFildir=yes \
  --set UpdateFilelistEntries=yes --set 'LogoPath=C:\BBS\LOGO.TXT'
export QZ_DRIVE_C="$board"
printf 'Our board\r\nwelcomes you\r\n' >"$board/BBS/LOGO.TXT"
fildir=$board/BBS/DATA/FILDIR
filelist=$board/BBS/FILELIST.TXT
backup=$board/BBS/FILDIR.BAK
"$build/qz-boardwriter" stamp "$fildir"
records=$(($(wc -c <"$fildir") / 256))

# The last line of a complete FILELIST, by layout.
dashes=$(printf '%077d' 0 | tr 0 -)
printf ' %s\r\n' "$dashes" >"$work/tail.plain"
{ printf '\300'; i=0; while [ $i -lt 77 ]; do printf '\304'; i=$((i + 1)); done; printf '\331\r\n'; } >"$work/tail.ext"

complete_filelist() {   # FILE LAYOUT
  [ -f "$1" ] || return 1
  tail -c "$(wc -c <"$work/tail.$2")" "$1" | cmp -s - "$work/tail.$2" || return 1
  head -c 11 "$1" | grep -q '^Our board' || return 1
  [ "$(grep -c 'This filelist was made by QZ-VESKA v4.02' "$1")" = 1 ] || return 1
  # every line ends in CR LF
  [ "$(tr -cd '\r' <"$1" | wc -c)" = "$(tr -cd '\n' <"$1" | wc -c)" ]
}

start_writer() {   # options of qz-boardwriter write
  rm -f "$work/ctl"
  mkfifo "$work/ctl"
  "$build/qz-boardwriter" write "$fildir" "$@" <"$work/ctl" >"$work/writer.out" 2>&1 &
  helper_pid=$!
  exec 3>"$work/ctl"
  n=0
  until grep -q writing "$work/writer.out" 2>/dev/null; do
    n=$((n + 1))
    [ $n -lt 500 ] || fail "the writer did not start: $(cat "$work/writer.out")"
    sleep 0.01
  done
}

stop_writer() {
  exec 3>&-
  wait "$helper_pid" || fail "the writer failed: $(cat "$work/writer.out")"
  helper_pid=""
}

# scenario NAME CONFIG LAYOUT ALLOWED-CODES MUST-COMPLETE WRITER-OPTIONS...
scenario() {
  name=$1 cfg=$2 layout=$3 allowed=$4 must_complete=$5
  shift 5
  ok=0 updated=0 refused=0 unmatched=0 stopped100=0 other=0 zero_slots=0
  i=0
  while [ $i -lt "$runs" ]; do
    i=$((i + 1))
    cp "$filelist" "$work/previous" 2>/dev/null || : >"$work/previous"
    start_writer --seed "$i" "$@"
    set +e
    timeout 60 "$build/qz-veska" "$cfg" >"$work/out" 2>"$work/err"
    code=$?
    set -e
    stop_writer
    case " $allowed " in *" $code "*) ;; *) cat "$work/out" "$work/err" >&2; fail "$name run $i: exit code $code" ;; esac
    if grep -qE 'AddressSanitizer|runtime error' "$work/err"; then cat "$work/err" >&2; fail "$name run $i: sanitizer report"; fi
    "$build/qz-boardwriter" check "$fildir" >&2 || fail "$name run $i: FILDIR torn"
    # A record that the writer cut away while the backup read it may read as
    # zeros (an empty slot): the copy shares FILDIR deny-none, as under DOS.
    if [ -f "$backup" ]; then
      "$build/qz-boardwriter" check --empty-slots "$backup" >"$work/check" || { cat "$work/check" >&2; fail "$name run $i: backup torn"; }
      grep -q 'empty slot' "$work/check" && zero_slots=$((zero_slots + 1))
    fi
    ls -a "$board/BBS" "$board/BBS/DATA" | grep -q '\.qz' && fail "$name run $i: a temporary file was left behind"
    if [ "$code" = 0 ]; then
      complete_filelist "$filelist" "$layout" || fail "$name run $i: exit 0 but the FILELIST is not complete"
      # The one warning a held FILDIR may give: its cause, on standard error.
      grep -v '^qz-veska: FILDIR not updated: cannot open .*: busy ' "$work/err" >"$work/other-err" || :
      [ -s "$work/other-err" ] && fail "$name run $i: exit 0 with errors: $(cat "$work/err")"
      ok=$((ok + 1))
      if grep -q 'Date & Size of filelist(s) NOT updated' "$work/out"; then
        grep -q 'FILDIR is very heavily accessed at the moment!' "$work/out" || fail "$name run $i: update refused without its message"
        grep -q '^qz-veska: FILDIR not updated: ' "$work/err" || fail "$name run $i: update refused without its cause"
        refused=$((refused + 1))
      elif grep -q 'No matching files in FILDIR!' "$work/out"; then
        unmatched=$((unmatched + 1))   # the writer had rewritten FILELIST's own record
      else
        updated=$((updated + 1))
      fi
    else
      cmp -s "$filelist" "$work/previous" || fail "$name run $i: stopped with $code but the FILELIST changed"
      if [ "$code" = 100 ]; then
        grep -q 'FILDIR' "$work/err" || fail "$name run $i: exit 100 without naming FILDIR: $(cat "$work/err")"
        stopped100=$((stopped100 + 1))
      else
        other=$((other + 1))
      fi
    fi
    # Keep FILDIR near its first size, so that the runs stay alike.
    if [ $(($(wc -c <"$fildir") / 256)) -gt $((records * 2)) ]; then truncate -s $((records * 256)) "$fildir"; fi
  done
  [ $ok -gt 0 ] || [ "$must_complete" = no ] || fail "$name: no run completed"
  echo "$name: $runs runs: $ok complete (FILDIR updated $updated, update refused $refused, no own record left $unmatched), $stopped100 stopped with 100, $other other stops; backups with a cut-away record read as an empty slot: $zero_slots"
}

# A first FILELIST for the runs that stop to leave as it is.
"$build/qz-veska" 'C:\VESKA.CFG' >/dev/null
complete_filelist "$filelist" plain || fail "the first run gave no complete FILELIST"

# A record that a sorted directory or the update reads again after the writer
# cut it away is a short read: exit 100, as for any FILDIR read that fails.
scenario "writer holding FILDIR, plain sorted" 'C:\VESKA.CFG' plain "0 100" yes
scenario "writer holding FILDIR, extended unsorted" 'C:\EXT.CFG' ext "0 100" yes
scenario "writer reopening FILDIR between bursts" 'C:\VESKA.CFG' plain "0 100" yes --reopen
scenario "writer truncating into the directories' ranges" 'C:\VESKA.CFG' plain "0 100" no --min-records 0
echo "PASS"
