#!/bin/sh
# qz-keyecho in a real terminal (tmux, 80 x 25): the keys give the codes of
# the key table, the box shows the right glyphs, a resize redraws, a too
# small terminal is refused, and the terminal is given back as found after
# ^Q and after the ending and crash signals.
#   sh keyecho_tmux.sh BUILD_DIR SOURCE_DIR
set -u
BUILD=$(cd "${1:?build directory}" && pwd)
BIN="$BUILD/qz-keyecho"

[ -x "$BIN" ] || { echo "FAIL: $BIN not built"; exit 1; }
NAME=keyecho
. "$(dirname "$0")/lib/tmux_session.sh"
screen() { pane_text "$1"; }
wait_for() { wait_for_in "$1" "$2"; }

start_session() {   # name columns rows [TERM]
  T new-session -d -s "$1" -x "$2" -y "$3" "env TERM=${4:-tmux-256color} LANG=C.UTF-8 sh"
  T set-option -t "$1" -g status off >/dev/null
}

# Runs qz-keyecho in a pane, noting the terminal modes before.
run_keyecho() {   # session tag
  T send-keys -t "$1" "stty -g > $WORK/$2.before; $BIN 2> $WORK/$2.err" Enter
}

keyecho_pid() {   # session
  pgrep -P "$(T display-message -p -t "$1" '#{pane_pid}')" -f "$BIN" | head -n 1
}

# Once qz-keyecho has ended, the shell notes its exit status and the
# terminal modes (a working prompt is part of the check).
note_after() {   # session tag
  i=0
  while [ -n "$(keyecho_pid "$1")" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
  T send-keys -t "$1" "echo \$? > $WORK/$2.rc; stty -g > $WORK/$2.after; stty -a > $WORK/$2.stty" Enter
}

check_given_back() {   # tag expected-exit-code
  wait_file "$WORK/$1.rc" || { fail "$1: qz-keyecho did not end, or the shell took no commands after it"; return; }
  wait_file "$WORK/$1.stty" || { fail "$1: the shell did not come back"; return; }
  [ "$(cat "$WORK/$1.rc")" = "$2" ] || fail "$1: exit code $(cat "$WORK/$1.rc"), expected $2"
  cmp -s "$WORK/$1.before" "$WORK/$1.after" || fail "$1: terminal modes not given back as found"
  grep -qE '(^| )icanon( |$)' "$WORK/$1.stty" && grep -qE '(^| )echo( |$)' "$WORK/$1.stty" ||
    fail "$1: terminal not sane afterwards: $(cat "$WORK/$1.stty")"
}

# ---- keys and glyphs ----
start_session keys 80 25
run_keyecho keys main
wait_for keys "QZ-KEYECHO" || fail "the box did not appear"

count=0
# tmux key name, code, Extended_Key
while read -r key code ext; do
  count=$((count + 1))
  case "$key" in
    lit:*) T send-keys -t keys -l "${key#lit:}" ;;
    *) T send-keys -t keys "$key" ;;
  esac
  if ! wait_for keys "Key $count: code"; then
    fail "$key gave no code"
    count=$((count - 1))
    continue
  fi
  got=$(screen keys | grep -o "Key $count: code [0-9]*, Extended_Key o[nf]*" | head -n 1)
  [ "$got" = "Key $count: code $code, Extended_Key $ext" ] || fail "$key: '$got', expected code $code, Extended_Key $ext"
done <<'KEYS'
F9 195 on
F10 196 on
Up 200 on
Down 208 on
PgUp 201 on
PgDn 209 on
Home 199 on
End 207 on
IC 210 on
DC 211 on
BTab 143 on
C-Left 243 on
C-Right 244 on
Escape 27 off
Enter 13 off
a 97 off
lit:ø 155 off
lit:Å 143 off
lit:ü 129 off
M-9 134 on
KEYS

shot=$(screen keys)
for glyph in "╔═" "═╗" "╚═" "═╝" "║" "┌─" "─┐" "│" "Glyphs: ►◄↑↓→← ∙· øØÅå ░▒▓█"; do
  echo "$shot" | grep -qF -- "$glyph" || fail "glyphs: '$glyph' not on the screen"
done
case "$(echo "$shot" | head -n 1)" in "╔"*"╗") ;; *) fail "glyphs: row 1 does not run from ╔ to ╗" ;; esac
case "$(echo "$shot" | sed -n 25p)" in "╚"*"╝") ;; *) fail "glyphs: row 25 does not run from ╚ to ╝" ;; esac
row=2
while [ $row -le 24 ]; do
  case "$(echo "$shot" | sed -n ${row}p)" in "║"*"║") ;; *) fail "glyphs: row $row is not framed by ║" ;; esac
  row=$((row + 1))
done

# The PC colours: the frame white (15) on blue (1), the title yellow (14).
esc=$(printf '\033')
top=$(T capture-pane -p -e -t keys | head -n 1)
echo "$top" | grep -qF "${esc}[44m" || fail "colours: the frame is not on blue"
echo "$top" | grep -qF "${esc}[97m" || fail "colours: the frame is not bright white"
echo "$top" | grep -qF "${esc}[93m QZ-KEYECHO " || fail "colours: the title is not yellow"
sample=$(T capture-pane -p -e -t keys | sed -n 24p)
echo "$sample" | grep -qF "${esc}[47m white on grey " || fail "colours: white on grey is not on grey"
echo "$sample" | grep -qF "${esc}[40m grey on black " || fail "colours: grey on black is not on black"

# The cursor stands where qz-keyecho put it: column 4, row 6.
[ "$(T display-message -p -t keys '#{cursor_x} #{cursor_y} #{cursor_flag}')" = "3 5 1" ] ||
  fail "cursor: not shown at column 4, row 6"

# Cursor shape (0, 0) hides it (F1 in qz-keyecho), the normal shape shows it (F2).
count=$((count + 1))
T send-keys -t keys F1
wait_for keys "Key $count: code 187, Extended_Key on" || fail "F1 gave no code 187"
[ "$(T display-message -p -t keys '#{cursor_flag}')" = 0 ] || fail "cursor: shape (0, 0) did not hide it"
count=$((count + 1))
T send-keys -t keys F2
wait_for keys "Key $count: code 188, Extended_Key on" || fail "F2 gave no code 188"
[ "$(T display-message -p -t keys '#{cursor_flag}')" = 1 ] || fail "cursor: the normal shape did not show it"

# ---- resize: too small shows a note, back at 80 x 25 the box is redrawn ----
T resize-window -t keys -x 70 -y 20
wait_for keys "Needs 80 x 25" || fail "resize to 70 x 20: no note"
T resize-window -t keys -x 80 -y 25
wait_for keys "QZ-KEYECHO" || fail "resize back to 80 x 25: the box was not redrawn"
screen keys | grep -qF "Glyphs: ►◄" || fail "resize back to 80 x 25: the screen was not redrawn"

T send-keys -t keys C-q
note_after keys main
check_given_back main 0

# ---- ending and crash signals: the terminal is given back, the signal
# still ends the program (exit status 128 + signal number) ----
T send-keys -t keys "ulimit -c 0" Enter
for sig in TERM:143 HUP:129 INT:130 ABRT:134 SEGV:139; do
  name=${sig%%:*} status=${sig#*:}
  T send-keys -t keys "clear" Enter
  run_keyecho keys "$name"
  wait_for keys "QZ-KEYECHO" || { fail "SIG$name run: the box did not appear"; continue; }
  echo_pid=$(keyecho_pid keys)
  if [ -n "$echo_pid" ]; then
    kill -s "$name" "$echo_pid"
    note_after keys "$name"
    check_given_back "$name" "$status"
  else
    fail "SIG$name run: could not find the qz-keyecho process"
  fi
done

# ---- a terminal of 8 colours and 64 colour pairs: every colour on every
# background still has its pair (bright foregrounds are bold) ----
start_session eight 80 25 screen
run_keyecho eight eight
if wait_for eight "QZ-KEYECHO"; then
  sample=$(T capture-pane -p -e -t eight | sed -n 24p)
  echo "$sample" | grep -qF "${esc}[47m white on grey " || fail "8 colours: white on grey is not on grey"
  echo "$sample" | grep -qF "${esc}[40m grey on black " || fail "8 colours: grey on black is not on black"
  T capture-pane -p -e -t eight | head -n 1 | grep -qF "${esc}[44m" || fail "8 colours: the frame is not on blue"
  T send-keys -t eight C-q
  note_after eight eight
  check_given_back eight 0
else
  fail "8 colours: the box did not appear"
fi

# ---- a terminal smaller than 80 x 25 is refused before anything is drawn ----
start_session small 70 20
T send-keys -t small "$BIN 2> $WORK/small.err; echo \$? > $WORK/small.rc" Enter
if wait_file "$WORK/small.rc"; then
  [ "$(cat "$WORK/small.rc")" = 1 ] || fail "small terminal: exit code $(cat "$WORK/small.rc"), expected 1"
  grep -qF "80 x 25" "$WORK/small.err" || fail "small terminal: message does not name 80 x 25: $(cat "$WORK/small.err")"
else
  fail "small terminal: qz-keyecho did not end"
fi

if [ $failures -ne 0 ]; then
  echo "$failures failure(s); last screen:"
  screen keys
  exit 1
fi
echo "PASS"
