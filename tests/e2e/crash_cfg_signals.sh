#!/bin/sh
# qz-cfg sent SIGTERM or SIGHUP at random moments in a real terminal (tmux on
# a socket of its own): while the form is up, right after ^Z has asked for a
# save, and while a 555-byte file is being converted at start. Afterwards the
# terminal must be as it was found (modes, canonical input, echo) and the
# configuration file the old one or the complete new record: for a save the
# 739 bytes before or after the edit, for a conversion the old 555 bytes or
# the converted 739.
#   sh crash_cfg_signals.sh BUILD_DIR SOURCE_DIR
# CFG_SIGNAL_RUNS=N runs of each kind and signal (default 8).
set -u
BUILD=$(cd "${1:?build directory}" && pwd)
BIN="$BUILD/qz-cfg"
runs=${CFG_SIGNAL_RUNS:-8}

[ -x "$BIN" ] || { echo "FAIL: $BIN not built"; exit 1; }
NAME=qzcfg-signals
. "$(dirname "$0")/lib/tmux_session.sh"
screen() { pane_text cfg; }
wait_for() { wait_for_in cfg "$1"; }

cd "$WORK" || exit 1
"$BUILD/qz-mkboard" --generate 20 --dirs 4 --seed 2 --set BackupFildir=yes board >/dev/null || { echo "FAIL: qz-mkboard"; exit 1; }
CFG="$WORK/board/VESKA.CFG"
T new-session -d -s cfg -x 80 -y 25 "env TERM=tmux-256color LANG=C.UTF-8 sh"
T set-option -t cfg -g status off >/dev/null
shell_pid=$(T display-message -p -t cfg '#{pane_pid}')

n=0
# Starts qz-cfg on VESKA.CFG, noting the terminal modes around it. With a
# signal and a delay, a helper started just before sends it that signal.
run_cfg() {   # [SIGNAL SECONDS]
  n=$((n + 1))
  tag=run$n
  program="$BIN VESKA.CFG"
  [ $# -eq 2 ] && program="sh -c '(sleep $2; kill -$1 \$\$) & exec $BIN VESKA.CFG'"
  T send-keys -t cfg "clear; cd $WORK/board; stty -g > $WORK/$tag.before; $program 2> $WORK/$tag.err; echo \$? > $WORK/$tag.rc; stty -g > $WORK/$tag.after; stty -a > $WORK/$tag.stty" Enter
}
cfg_pid() {   # the running qz-cfg, waited for up to 2 s
  i=0
  while [ $i -lt 400 ]; do
    p=$(pgrep -P "$shell_pid" -x qz-cfg | head -n 1)
    [ -n "$p" ] && { echo "$p"; return 0; }
    sleep 0.005
    i=$((i + 1))
  done
  return 1
}
check_given_back() {   # allowed exit codes
  wait_file "$WORK/$tag.stty" || { fail "$tag: the shell did not come back"; return 1; }
  rc=$(cat "$WORK/$tag.rc")
  case " $1 " in *" $rc "*) ;; *) fail "$tag: exit code $rc, expected one of $1: $(cat "$WORK/$tag.err")" ;; esac
  cmp -s "$WORK/$tag.before" "$WORK/$tag.after" || fail "$tag: terminal modes not given back as found"
  grep -qE '(^| )icanon( |$)' "$WORK/$tag.stty" && grep -qE '(^| )echo( |$)' "$WORK/$tag.stty" ||
    fail "$tag: terminal not sane afterwards"
  ls -a "$WORK/board" | grep -q '\.qz' && fail "$tag: a temporary file was left behind"
  return 0
}
# A random delay of 0 to $1 milliseconds, as seconds for sleep.
delay() { awk -v max="$1" -v seed="$n$$" 'BEGIN { srand(seed); printf "%.3f\n", rand() * max / 1000 }'; }

# Field 6 (Backup FILDIR) set to a letter and saved: the two records.
edit_and_save() {   # letter
  T send-keys -t cfg Down Down Down Down Down
  T send-keys -t cfg -l "$1"
  wait_for "Backup FILDIR at startup (Y/N): $(echo "$1" | tr yn YN)" || fail "$tag: typing $1 does not show"
  T send-keys -t cfg C-z
}
cp "$CFG" "$WORK/record.Y"
run_cfg
wait_for "QZ-CFG v2.01, Configuration Utility" || fail "the form did not appear"
edit_and_save n
check_given_back 0
cp "$CFG" "$WORK/record.N"
[ "$(od -An -tu1 -j250 -N1 "$WORK/record.N" | tr -d ' ')" = 0 ] || fail "the clean save did not store Backup FILDIR No"
cmp -s "$WORK/record.Y" "$WORK/record.N" && fail "the clean save changed nothing"

# The conversion of a 555-byte file, done once cleanly.
head -c 555 "$WORK/record.N" >"$WORK/old555"
cp "$WORK/old555" "$CFG"
run_cfg
wait_for "QZ-CFG v2.01, Configuration Utility" || fail "the form did not appear on a 555-byte file"
T send-keys -t cfg C-q
check_given_back 0
cp "$CFG" "$WORK/converted"
[ "$(wc -c <"$WORK/converted")" = 739 ] || fail "the 555-byte file was not converted"

outcomes=""
for sig in TERM HUP; do
  if [ $sig = TERM ]; then code=143; else code=129; fi
  old=0 new=0 k=0
  # While the form is up or just after ^Z: the old record or the new one.
  cp "$WORK/record.Y" "$CFG"
  state=Y
  while [ $k -lt "$runs" ]; do
    k=$((k + 1))
    if [ $state = Y ]; then letter=n other=N; else letter=y other=Y; fi
    run_cfg
    wait_for "QZ-CFG v2.01, Configuration Utility" || fail "$tag: the form did not appear"
    pid=$(cfg_pid) || { fail "$tag: no qz-cfg process"; continue; }
    if [ $((k % 2)) = 1 ]; then
      edit_and_save "$letter"   # the signal comes after ^Z, or while the save runs
    else
      T send-keys -t cfg Down Down Down Down Down
      T send-keys -t cfg -l "$letter"   # edited, not saved
    fi
    sleep "$(delay 30)"
    kill -"$sig" "$pid" 2>/dev/null
    check_given_back "0 $code" || continue
    if cmp -s "$CFG" "$WORK/record.$state"; then old=$((old + 1))
    elif cmp -s "$CFG" "$WORK/record.$other"; then new=$((new + 1)); state=$other
    else fail "$tag: SIG$sig during a save left a record that is neither the old nor the new one"; fi
  done
  outcomes="$outcomes
SIG$sig during a save: $runs runs, old record $old, new record $new"
  # At start, while a 555-byte file is converted.
  old=0 new=0 k=0
  while [ $k -lt "$runs" ]; do
    k=$((k + 1))
    cp "$WORK/old555" "$CFG"
    run_cfg "$sig" "$(delay 12)"
    check_given_back "$code" || continue
    if [ "$(cat "$WORK/$tag.rc")" = 0 ]; then fail "$tag: qz-cfg ended by itself"; fi
    if cmp -s "$CFG" "$WORK/old555"; then old=$((old + 1))
    elif cmp -s "$CFG" "$WORK/converted"; then new=$((new + 1))
    else fail "$tag: SIG$sig at start left a file that is neither the old 555 bytes nor the converted record"; fi
  done
  outcomes="$outcomes
SIG$sig at start with a 555-byte file: $runs runs, old file $old, converted $new"
done

echo "$outcomes"
if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "PASS"
