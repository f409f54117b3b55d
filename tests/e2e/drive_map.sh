#!/bin/sh
# The drive mapping file in whole runs on the demo board: qz-veska maps C:
# from the file QZ_DRIVES names as from QZ_DRIVE_C, the variable winning; a
# faulty or untrusted file stops either program with exit code 1 and one line
# on standard error before anything is written. Under root, also run as
# nobody (setpriv), whose own file is trusted.
#   sh tests/e2e/drive_map.sh BUILD_DIR SOURCE_DIR
set -u
build=$(cd "${1:?usage: drive_map.sh BUILD_DIR SOURCE_DIR}" && pwd)
source=$(cd "${2:?usage: drive_map.sh BUILD_DIR SOURCE_DIR}" && pwd)

. "$(dirname "$0")/lib/checks.sh"

for program in qz-mkboard qz-veska qz-cfg; do
  [ -x "$build/$program" ] || stop "$build/$program has not been built"
done
# Under /tmp and open to all, so that nobody can reach the board.
work=$(mktemp -d /tmp/qz-drive-map.XXXXXX) || stop "cannot make a temporary folder"
trap 'rm -rf "$work"' EXIT INT TERM
chmod 755 "$work"
board=$work/board
mkdir "$board"
"$build/qz-mkboard" "$source/demo/board.txt" "$board" >/dev/null || stop "qz-mkboard failed"
filelist=$board/BBS/FILELIST.TXT
unset QZ_DRIVES QZ_DRIVE_C

mask() { LC_ALL=C sed -E 's#[0-9]{2}/[0-9]{2}/[0-9]{4} at [0-9]{2}:[0-9]{2}:[0-9]{2}#DD/MM/YYYY at HH:MM:SS#' "$1"; }
# Runs qz-veska on the board with the environment given as arguments.
veska() { (cd "$board" && env "$@" "$build/qz-veska" VESKA.CFG >"$work/out" 2>"$work/err"); }
drive_file() {  # name mode text (mode "none": no file at all)
  rm -f "$work/$1"
  [ "$2" = none ] && return
  printf '%s' "$3" >"$work/$1"
  chmod "$2" "$work/$1"
}

veska QZ_DRIVE_C="$board" || stop "qz-veska with QZ_DRIVE_C failed: $(cat "$work/err")"
mask "$filelist" >"$work/expected.txt"
mask "$work/out" >"$work/expected.out"
rm -f "$filelist"

drive_file drives 644 "# the demo board
C=$board
"
if veska QZ_DRIVES="$work/drives" && mask "$filelist" | cmp -s - "$work/expected.txt" &&
  mask "$work/out" | cmp -s - "$work/expected.out"; then
  pass "QZ_DRIVES maps C: as QZ_DRIVE_C does"
else
  fail "QZ_DRIVES run differs or failed: $(cat "$work/err")"
fi
rm -f "$filelist"

drive_file elsewhere 644 "C=$work/no-such-board
"
if veska QZ_DRIVES="$work/elsewhere" QZ_DRIVE_C="$board" && [ -f "$filelist" ]; then
  pass "QZ_DRIVE_C wins over the file"
else
  fail "QZ_DRIVE_C did not win over the file: $(cat "$work/err")"
fi
rm -f "$filelist"

cp "$board/VESKA.CFG" "$work/VESKA.CFG.before"
# A file that must stop both programs: name, mode, text, the fault shown.
refused() {
  name=$1 why=$4
  drive_file "$name" "$2" "$3"
  [ -n "${5:-}" ] && chown "$5" "$work/$name"
  for program in qz-veska qz-cfg; do
    (cd "$board" && QZ_DRIVES="$work/$name" "$build/$program" VESKA.CFG \
      </dev/null >"$work/out" 2>"$work/err")
    status=$?
    expected="$program: drive mapping file $work/$name: $why"
    if [ "$status" -ne 1 ]; then
      fail "$program with $name: exit code $status, expected 1"
    elif [ "$(cat "$work/err")" != "$expected" ]; then
      fail "$program with $name: standard error '$(cat "$work/err")', expected '$expected'"
    elif [ -s "$work/out" ] || [ -e "$filelist" ] || ! cmp -s "$board/VESKA.CFG" "$work/VESKA.CFG.before"; then
      fail "$program with $name wrote something before it stopped"
    else
      pass "$program refuses $name: $why"
    fi
  done
}
refused malformed 644 "# the demo board
C=$board
D /srv/d
" "line 3: expected X=/host/folder"
refused relative 644 "C=board
" "line 1: the folder of drive C: is not an absolute path"
refused loose 664 "C=$board
" "writable by its group or by others"
refused missing none "" "No such file or directory"

if [ "$(id -u)" = 0 ]; then
  nobody_uid=$(id -u nobody)
  refused theirs 644 "C=$board
" "owned by nobody (uid $nobody_uid), neither root nor the running user" nobody
  if command -v setpriv >/dev/null 2>&1; then
    chown -R nobody:nogroup "$board"
    drive_file own 644 "C=$board
"
    chown nobody:nogroup "$work/own"
    (cd "$board" && QZ_DRIVES="$work/own" setpriv --reuid=nobody --regid=nogroup --clear-groups \
      "$build/qz-veska" VESKA.CFG >"$work/out" 2>"$work/err")
    status=$?
    if [ "$status" -eq 0 ] && [ "$(stat -c %U "$filelist" 2>/dev/null)" = nobody ]; then
      pass "nobody's own drive file is used in nobody's run"
    else
      fail "nobody's run with its own drive file: exit code $status, $(cat "$work/err")"
    fi
  else
    echo "SKIP: the run as nobody needs setpriv (util-linux)"
  fi
else
  echo "SKIP: another user's drive file needs root to make; the run as nobody needs root to start"
fi

finish drive_map
