# Shared by the tests that run a list of checks and report them all: fail
# counts a failed check and goes on, stop ends the test at once, finish NAME
# ends it with the count of failed checks.
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }
stop() { echo "FAIL: $*"; exit 1; }
finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$1: $failures check(s) failed"
    exit 1
  fi
  echo "$1: all checks passed"
}
