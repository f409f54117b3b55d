#!/bin/sh
# qz-veska runs while another process (qz-hold) holds one of its files in a
# DOS sharing mode: the configuration file, MBBS's configuration file, FILFAT,
# FILDIR, the LOGO-file, the FILELIST and the backup, each in all 15 modes
# (read, write, read-write x compatibility, deny all, deny write, deny read,
# deny none). The outcome of every run is worked out from the DOS sharing
# rule and checked: the exit code, the message, a complete or an untouched
# FILELIST, FILDIR updated or untouched, the backup replaced or untouched.
# Then the retries: a file released while qz-veska waits is used, one that
# stays held is given up after the configured retries.
#   sh concurrency_hold.sh BUILD_DIR SOURCE_DIR
set -eu
. "$(dirname "$0")/lib/board_test.sh"

board=$work/board
make_board "$board" 600 20 4 --set BackupFildir=yes --set UpdateFilelistEntries=yes --set 'LogoPath=C:\BBS\LOGO.TXT'
add_config "$board" 600 20 4 WAIT.CFG --set BackupFildir=yes --set UpdateFilelistEntries=yes \
  --set 'LogoPath=C:\BBS\LOGO.TXT' --set Retries=2 --set RetryDelay=1000
export QZ_DRIVE_C="$board"
printf 'Our board\r\n' >"$board/BBS/LOGO.TXT"
fildir=$board/BBS/DATA/FILDIR
filelist=$board/BBS/FILELIST.TXT
backup=$board/BBS/FILDIR.BAK

dashes=$(printf '%077d' 0 | tr 0 -)
printf ' %s\r\n' "$dashes" >"$work/tail"
complete_filelist() {   # FILE FIRST-LINE
  [ -f "$1" ] || return 1
  tail -c 80 "$1" | cmp -s - "$work/tail" || return 1
  [ "$(head -n 1 "$1")" = "$(printf '%s\r' "$2")" ] || return 1
  [ "$(tr -cd '\r' <"$1" | wc -c)" = "$(tr -cd '\n' <"$1" | wc -c)" ]
}

start_hold() {   # DOS-NAME MODE
  # The last hold's output goes first: a "held" left in it would pass the wait.
  rm -f "$work/ctl" "$work/hold.out"
  mkfifo "$work/ctl"
  "$build/qz-hold" "$1" "$2" <"$work/ctl" >"$work/hold.out" 2>&1 &
  helper_pid=$!
  exec 3>"$work/ctl"
  n=0
  until grep -qE 'held|busy' "$work/hold.out" 2>/dev/null; do
    n=$((n + 1))
    [ $n -lt 500 ] || fail "qz-hold did not start on $1"
    sleep 0.01
  done
  grep -q held "$work/hold.out" || fail "qz-hold could not hold $1 in mode $2: $(cat "$work/hold.out")"
}
stop_hold() {
  exec 3>&-
  wait "$helper_pid" || true
  helper_pid=""
}

# A fresh FILELIST and backup to compare with, and the FILDIR as it was.
"$build/qz-veska" 'C:\VESKA.CFG' >/dev/null || fail "the first run failed"
complete_filelist "$filelist" "Our board" || fail "the first run gave no complete FILELIST"

runs=0
check_run() {   # FILE MODE EXPECTED-CODE MESSAGE FILELIST(new|old) FILDIR(updated|old) BACKUP(new|old) FIRST-LINE
  what="$1 held in mode $2"
  [ "$code" = "$3" ] || { cat "$work/out" "$work/err" >&2; fail "$what: exit $code, expected $3"; }
  if [ -n "$4" ]; then grep -qF "$4" "$work/out" || { cat "$work/out" >&2; fail "$what: no \"$4\""; }; fi
  grep -qE 'AddressSanitizer|runtime error' "$work/err" && fail "$what: sanitizer report"
  if [ "$5" = new ]; then
    complete_filelist "$filelist" "$8" || fail "$what: the FILELIST is not complete"
  else
    cmp -s "$filelist" "$work/filelist.before" || fail "$what: the FILELIST changed"
  fi
  if [ "$6" = updated ]; then
    cmp -s "$fildir" "$work/fildir.before" && fail "$what: FILDIR not updated"
    [ "$(wc -c <"$fildir")" = "$(wc -c <"$work/fildir.before")" ] || fail "$what: FILDIR changed size"
  else
    cmp -s "$fildir" "$work/fildir.before" || fail "$what: FILDIR changed"
  fi
  if [ "$7" = new ]; then
    cmp -s "$backup" "$work/fildir.before" || fail "$what: the backup is not a copy of FILDIR"
  else
    cmp -s "$backup" "$work/backup.before" || fail "$what: the backup changed"
  fi
  ls -a "$board" "$board/BBS" "$board/BBS/DATA" | grep -q '\.qz' && fail "$what: a temporary file was left behind"
  runs=$((runs + 1))
}

# FILELIST's own record (record 0) gets an old date, so that an update shows.
age_own_record() {
  printf '\001\001\001\000\000\000' | dd of="$fildir" bs=1 seek=115 conv=notrunc 2>/dev/null
  cp "$fildir" "$work/fildir.before"
}

run_held() {   # DOS-NAME MODE [CONFIG]
  cp "$filelist" "$work/filelist.before"
  age_own_record
  # A backup that differs from FILDIR, so that a replaced one shows.
  printf 'old backup' >"$backup"
  cp "$backup" "$work/backup.before"
  start_hold "$1" "$2"
  set +e
  timeout 60 "$build/qz-veska" "${3:-C:\\VESKA.CFG}" >"$work/out" 2>"$work/err"
  code=$?
  set -e
  stop_hold
  [ "$code" -lt 124 ] || fail "$1 held in mode $2: exit $code (timeout or signal)"
}

summary=""
for mode in 0x00 0x01 0x02 0x10 0x11 0x12 0x20 0x21 0x22 0x30 0x31 0x32 0x40 0x41 0x42; do
  m=$((mode))
  access=$((m & 7)) sharing=$(((m >> 4) & 7))
  deny_read=no deny_write=no has_write=no
  { [ $sharing = 1 ] || [ $sharing = 3 ]; } && deny_read=yes
  { [ $sharing = 1 ] || [ $sharing = 2 ]; } && deny_write=yes
  { [ $access = 1 ] || [ $access = 2 ]; } && has_write=yes
  # What our opens meet: a read deny-none open, a create, a read-write deny-write open.
  read_refused=$deny_read
  create_refused=no
  { [ $deny_read = yes ] || [ $deny_write = yes ]; } && create_refused=yes
  update_refused=$create_refused
  [ $has_write = yes ] && update_refused=yes

  run_held 'C:\VESKA.CFG' $mode
  if [ $read_refused = yes ]; then check_run VESKA.CFG $mode 1 'Configuration file C:\VESKA.CFG not found!' old old old
  else check_run VESKA.CFG $mode 0 'All done!' new updated new "Our board"; fi

  run_held 'C:\BBS\BBSMAJOR.CNF' $mode
  if [ $read_refused = yes ]; then check_run BBSMAJOR.CNF $mode 1 'MBBS-Configuration file C:\BBS\BBSMAJOR.CNF not found!' old old old
  else check_run BBSMAJOR.CNF $mode 0 'All done!' new updated new "Our board"; fi

  run_held 'C:\BBS\DATA\FILFAT' $mode
  if [ $read_refused = yes ]; then check_run FILFAT $mode 1 'Fatal Error : C:\BBS\DATA\FILFAT not found!' old old old
  else check_run FILFAT $mode 0 'All done!' new updated new "Our board"; fi

  run_held 'C:\BBS\DATA\FILDIR' $mode
  if [ $read_refused = yes ]; then
    check_run FILDIR $mode 1 'FILDIR is very heavily accessed at the moment!' old old old
    grep -qF 'Cannot open C:\BBS\DATA\FILDIR' "$work/out" || fail "FILDIR held in mode $mode: no backup failure line"
    outcome="not read (stop, exit 1)"
  elif [ $update_refused = yes ]; then
    check_run FILDIR $mode 0 'Date & Size of filelist(s) NOT updated' new old new "Our board"
    outcome="read, update refused"
  else
    check_run FILDIR $mode 0 'All done!' new updated new "Our board"
    outcome="read and updated"
  fi
  summary="$summary
  FILDIR $mode: $outcome"

  run_held 'C:\BBS\LOGO.TXT' $mode
  if [ $read_refused = yes ]; then check_run LOGO $mode 0 'Error reading LOGO-file: C:\BBS\LOGO.TXT' new updated new ""
  else check_run LOGO $mode 0 'All done!' new updated new "Our board"; fi

  run_held 'C:\BBS\FILELIST.TXT' $mode
  if [ $create_refused = yes ]; then check_run FILELIST $mode 1 'Unable to create C:\BBS\FILELIST.TXT' old old new
  else check_run FILELIST $mode 0 'All done!' new updated new "Our board"; fi

  run_held 'C:\BBS\FILDIR.BAK' $mode
  if [ $create_refused = yes ]; then check_run FILDIR.BAK $mode 0 'Unable to create C:\BBS\FILDIR.BAK' new updated old "Our board"
  else check_run FILDIR.BAK $mode 0 'Copy successful' new updated new "Our board"; fi
done

# Retries: Retries 2, RetryDelay 1000 ms (18 ticks a wait). A LOGO-file or
# FILELIST let go of after half a second is used; one that stays held is
# given up after the three attempts.
for target in 'C:\BBS\LOGO.TXT' 'C:\BBS\FILELIST.TXT'; do
  cp "$filelist" "$work/filelist.before"
  age_own_record
  printf 'old backup' >"$backup"
  cp "$backup" "$work/backup.before"
  start_hold "$target" 0x10
  (sleep 0.5; exec 3>&-) &
  exec 3>&-
  set +e
  timeout 60 "$build/qz-veska" 'C:\WAIT.CFG' >"$work/out" 2>"$work/err"
  code=$?
  set -e
  wait "$helper_pid" || true
  helper_pid=""
  check_run "$target (let go of during the retries)" 0x10 0 'All done!' new updated new "Our board"
  grep -q 'Error reading\|Unable to create' "$work/out" && fail "$target: not used after it was let go of"
done
run_held 'C:\BBS\FILELIST.TXT' 0x10 'C:\WAIT.CFG'
check_run "FILELIST.TXT (held through the retries)" 0x10 1 'Unable to create C:\BBS\FILELIST.TXT' old old new

echo "FILDIR held in each mode:$summary"
echo "PASS: $runs runs with a file held"
