# Shared by the terminal tests: a tmux server of their own, failure counting
# and waits. Source it after setting NAME (used for the work folder, which
# also holds the server's socket, so that nothing is left behind in tmux's
# own socket folder); it skips the test when tmux is missing.
if ! command -v tmux >/dev/null 2>&1; then
  echo "SKIP: tmux is not installed"
  exit 0
fi

WORK=$(mktemp -d "${TMPDIR:-/tmp}/$NAME.XXXXXX")
SOCKET="$WORK/tmux.sock"
T() { tmux -S "$SOCKET" -f /dev/null -u "$@"; }
cleanup() { T kill-server 2>/dev/null; rm -rf "$WORK"; }
trap cleanup EXIT INT TERM

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

pane_text() { T capture-pane -p -t "$1"; }

# Waits up to 10 s for a text to appear in a pane.
wait_for_in() {
  _target=$1 _text=$2 _i=0
  while [ $_i -lt 100 ]; do
    pane_text "$_target" | grep -qF -- "$_text" && return 0
    sleep 0.1
    _i=$((_i + 1))
  done
  return 1
}

# Waits up to 10 s for a file to be written.
wait_file() {
  _i=0
  while [ $_i -lt 200 ]; do
    [ -s "$1" ] && return 0
    sleep 0.05
    _i=$((_i + 1))
  done
  return 1
}
