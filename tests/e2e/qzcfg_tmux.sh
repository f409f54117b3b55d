#!/bin/sh
# qz-cfg in a real terminal (tmux, 80 x 25): the first screen with its title,
# labels, help lines and colours; edits saved with ^Z and read back (by
# qz-veska's settings summary when it is built, and from the file's bytes);
# the F10 picker with a directory excluded and kept; the terminal given back
# as found after each run.
#   sh qzcfg_tmux.sh BUILD_DIR SOURCE_DIR
set -u
BUILD=$(cd "${1:?build directory}" && pwd)
BIN="$BUILD/qz-cfg"
MKBOARD="$BUILD/qz-mkboard"
VESKA="$BUILD/qz-veska"

[ -x "$BIN" ] || { echo "FAIL: $BIN not built"; exit 1; }
[ -x "$MKBOARD" ] || { echo "FAIL: $MKBOARD not built"; exit 1; }
NAME=qzcfg-e2e
. "$(dirname "$0")/lib/tmux_session.sh"
screen() { pane_text cfg; }
wait_for() { wait_for_in cfg "$1"; }

# Byte of the configuration file at an offset, as a decimal number.
cfg_byte() { od -An -tu1 -j "$1" -N 1 "$WORK/board/VESKA.CFG" | tr -d ' '; }

# ---- the board: MBBS's configuration with four directories ----
cat > "$WORK/board.txt" <<'BOARD'
mbbs-config C:\BBS\BBSMAJOR.CNF
bbs-name "Tmux Test BBS"
data-path C:\BBS\DATA\
dir 0 "Uploads"
dir 1 "Utilities"
dir 2 "Games"
dir 3 "Sound"
conf 0 "Main"
file 1 TOOL.ZIP desc="A tool" date=2026-11-01 size=2048
veska-cfg none
BOARD
drives=$("$MKBOARD" "$WORK/board.txt" "$WORK/board") || { echo "FAIL: qz-mkboard"; exit 1; }
eval "$drives"
export QZ_DRIVE_C

T new-session -d -s cfg -x 80 -y 25 "env TERM=tmux-256color LANG=C.UTF-8 sh"
T set-option -t cfg -g status off >/dev/null

# Runs qz-cfg in the board's folder, noting the terminal modes around it.
run_cfg() {   # tag [argument]
  T send-keys -t cfg "clear; cd $WORK/board; stty -g > $WORK/$1.before; $BIN ${2:-} 2> $WORK/$1.err; echo \$? > $WORK/$1.rc; stty -g > $WORK/$1.after; stty -a > $WORK/$1.stty" Enter
}

check_given_back() {   # tag [expected exit code]
  wait_file "$WORK/$1.rc" || { fail "$1: qz-cfg did not end"; return; }
  wait_file "$WORK/$1.stty" || { fail "$1: the shell did not come back"; return; }
  [ "$(cat "$WORK/$1.rc")" = "${2:-0}" ] || fail "$1: exit code $(cat "$WORK/$1.rc"), expected ${2:-0}: $(cat "$WORK/$1.err")"
  cmp -s "$WORK/$1.before" "$WORK/$1.after" || fail "$1: terminal modes not given back as found"
  grep -qE '(^| )icanon( |$)' "$WORK/$1.stty" && grep -qE '(^| )echo( |$)' "$WORK/$1.stty" ||
    fail "$1: terminal not sane afterwards: $(cat "$WORK/$1.stty")"
}

# ---- first run: a new VESKA.CFG, the first screen, edits, the picker, ^Z ----
run_cfg first
wait_for "QZ-CFG v2.01, Configuration Utility for QZ-VESKA v4.02" || fail "the title did not appear"
[ -f "$WORK/board/VESKA.CFG" ] || fail "VESKA.CFG was not created before the form"
shot=$(screen)
for text in \
  "PathName to MBBS-Configfile   : ∙∙∙∙∙∙∙∙∙∙" \
  "Backup FILDIR at startup (Y/N): Y" \
  "Present file-directories in fysical or logical order (F/L): L" \
  "FILESHARING -> Number of retries before aborting QZ-VESKA  :∙∙∙10" \
  "FILESHARING -> Delay between retries (in milliseconds)    : ∙∙∙10" \
  "Filename : VESKA.CFG" \
  "Press F9 to setup which conferences to be included/excluded!!" \
  "Press F10 to setup which filedirs to be included/excluded!!" \
  " ^Q-Abort  ^Z-Save  ^Y-Erase current field    ^E-Erase ALL fields          Ins" \
  " ↑↓←→ -Select field   Home-Beginning of field  End-End of field"; do
  echo "$shot" | grep -qF -- "$text" || fail "first screen: '$text' not shown"
done
colours=$(T capture-pane -p -e -t cfg)
echo "$colours" | sed -n 1p | grep -q '\[[0-9;]*4[1]m' || fail "first screen: the title is not on red"
echo "$colours" | sed -n 24p | grep -q '\[[0-9;]*47m' || fail "first screen: the help line is not on light grey"
echo "$colours" | sed -n 4p | grep -q '\[[0-9;]*45m' || fail "first screen: field 1 is not on magenta"

T send-keys -t cfg -l 'c:\bbs\bbsmajor.cnf'
T send-keys -t cfg Down Down
T send-keys -t cfg -l 'files.txt'                # field 3: the FILELIST
T send-keys -t cfg Down Down Down                # field 6: backup FILDIR
T send-keys -t cfg -l 'n'
T send-keys -t cfg Down
T send-keys -t cfg -l 'n'                        # field 7: sorted
T send-keys -t cfg Down Down Down
T send-keys -t cfg -l 'y'                        # field 10: extended ASCII
wait_for "Ext. ASCII in filelist   (Y/N): Y" || fail "typing y in field 10 does not show Y"
T send-keys -t cfg F10
wait_for "<Space> or <Enter> toggles dirs" || fail "F10 did not open the directory picker"
wait_for "Utilities" || fail "the picker does not list the directories"
T send-keys -t cfg Down Space                    # directory 1 excluded
wait_for "* Utilities" || fail "the toggled directory shows no star"
T send-keys -t cfg C-z
wait_for "Filename : VESKA.CFG" || fail "the form did not come back after the picker"
T send-keys -t cfg C-z
check_given_back first

[ "$(wc -c < "$WORK/board/VESKA.CFG")" = 739 ] || fail "VESKA.CFG is not 739 bytes"
[ "$(cfg_byte 0)" = 19 ] || fail "MbbsConfigPath length $(cfg_byte 0), expected 19"
head -c 20 "$WORK/board/VESKA.CFG" | tail -c 19 | grep -qF 'C:\BBS\BBSMAJOR.CNF' || fail "MbbsConfigPath not saved in upper case"
[ "$(cfg_byte 250)" = 0 ] || fail "BackupFildir not saved as No"
[ "$(cfg_byte 254)" = 0 ] || fail "Sorted not saved as No"
[ "$(cfg_byte 256)" = 1 ] || fail "ExtendedAscii not saved as Yes"
[ "$(cfg_byte 258)" = 1 ] || fail "directory 1 not saved as excluded"
[ "$(cfg_byte 257)" = 0 ] || fail "directory 0 saved as excluded"

# --show of the file the form saved gives what the form showed.
(cd "$WORK/board" && "$BIN" --show > "$WORK/show.out" 2>&1) || fail "--show of the saved file failed: $(cat "$WORK/show.out")"
for line in 'MbbsConfigPath=C:\BBS\BBSMAJOR.CNF' 'FilelistPath=FILES.TXT' 'BackupFildir=N' 'Sorted=N' \
            'ExtendedAscii=Y' 'DirExcluded=1'; do
  grep -qxF "$line" "$WORK/show.out" || fail "--show after the form's save lacks '$line': $(cat "$WORK/show.out")"
done

if [ -x "$VESKA" ]; then
  (cd "$WORK/board" && "$VESKA" > "$WORK/veska.out" 2>&1)
  [ -s "$WORK/board/FILES.TXT" ] || fail "qz-veska wrote no FILELIST to the saved path FILES.TXT"
  grep -aqF "Sorted filelist      : No!" "$WORK/veska.out" || fail "qz-veska does not read Sorted No: $(head -c 600 "$WORK/veska.out")"
  grep -aqF "Use extended ASCII   : Yes!" "$WORK/veska.out" || fail "qz-veska does not read extended ASCII Yes"
fi

# ---- second run: the excluded directory is kept; ^Q writes nothing ----
before=$(od -An -tx1 "$WORK/board/VESKA.CFG")
run_cfg second
wait_for "QZ-CFG v2.01, Configuration Utility" || fail "second run: the title did not appear"
wait_for "PathName to MBBS-Configfile   : C:\\BBS\\BBSMAJOR.CNF" || fail "second run: the saved path is not shown"
T send-keys -t cfg F10
wait_for "* Utilities" || fail "second run: directory 1 is not shown as excluded"
T send-keys -t cfg Space C-z                     # directory 0 too, kept in the picker
wait_for "Filename : VESKA.CFG" || fail "second run: the form did not come back"
T send-keys -t cfg C-q
check_given_back second
[ "$(od -An -tx1 "$WORK/board/VESKA.CFG")" = "$before" ] || fail "^Q after a kept picker changed VESKA.CFG"

# ---- a stop while loading: the terminal comes back and the message stays readable ----
run_cfg stop nosuchdir/veska.cfg
check_given_back stop 1
wait_for "Uable to create NOSUCHDIR/VESKA.CFG" || fail "stop: the message is not on the terminal after the run"
grep -qF "qz-cfg: cannot create configuration file NOSUCHDIR/VESKA.CFG ($WORK/board/NOSUCHDIR/VESKA.CFG): No such file or directory" "$WORK/stop.err" ||
  fail "stop: no cause on standard error: $(cat "$WORK/stop.err")"

# ---- SIGTERM while the form runs: the terminal is given back ----
run_cfg term
wait_for "QZ-CFG v2.01, Configuration Utility" || fail "term: the title did not appear"
shell_pid=$(T display-message -p -t cfg '#{pane_pid}')
cfg_pid=$(pgrep -P "$shell_pid" -f "$BIN" | head -n 1)
if [ -n "$cfg_pid" ]; then
  kill -TERM "$cfg_pid"
  check_given_back term 143
else
  fail "term: could not find the qz-cfg process"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "PASS"
