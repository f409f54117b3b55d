#!/bin/sh
# The Debian package: built with CPack from the build directory's install,
# checked with dpkg-deb (control fields, ncurses dependency, contents), then
# unpacked into a temporary root from which both programs answer --version
# and --help. The manual pages in it must format without a groff warning.
#   sh tests/e2e/package.sh BUILD_DIR SOURCE_DIR
set -u
BUILD_DIR=$(cd "${1:?usage: package.sh BUILD_DIR SOURCE_DIR}" && pwd)
SOURCE_DIR=$(cd "${2:?usage: package.sh BUILD_DIR SOURCE_DIR}" && pwd)

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }
stop() { echo "FAIL: $*"; exit 1; }

for tool in cpack dpkg-deb; do
  command -v "$tool" >/dev/null 2>&1 || stop "$tool is not installed"
done
for program in qz-veska qz-cfg; do
  [ -x "$BUILD_DIR/$program" ] || stop "$BUILD_DIR/$program has not been built; the package needs both programs"
done
[ -f "$BUILD_DIR/CPackConfig.cmake" ] || stop "$BUILD_DIR/CPackConfig.cmake missing (packaging rules not configured)"

work=$(mktemp -d "${TMPDIR:-/tmp}/qz-package.XXXXXX") || stop "cannot make a temporary folder"
trap 'rm -rf "$work"' EXIT INT TERM

# The package goes into the temporary folder, CPack's work files with it.
if ! cpack --config "$BUILD_DIR/CPackConfig.cmake" -G DEB -B "$work/pkg" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  stop "cpack failed"
fi
set -- "$work"/pkg/qz-veska_*.deb
[ $# -eq 1 ] && [ -f "$1" ] || { cat "$work/cpack.log"; stop "expected one qz-veska_*.deb, found: $*"; }
deb=$1
pass "built $(basename "$deb")"

# Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = qz-veska ] && pass "Package: qz-veska" || fail "Package is '$(field Package)'"
[ -n "$(field Version)" ] && pass "Version: $(field Version)" || fail "no Version"
[ -n "$(field Maintainer)" ] && pass "Maintainer: $(field Maintainer)" || fail "no Maintainer"
[ -n "$(field Section)" ] && pass "Section: $(field Section)" || fail "no Section"
depends=$(field Depends)
case "$depends" in
  *libncursesw6*) pass "Depends lists ncurses: $depends" ;;
  *) fail "Depends does not list libncursesw6: '$depends'" ;;
esac

# Contents.
dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' >"$work/contents"
has() {
  if grep -qx "$1" "$work/contents"; then pass "contains $1"; else fail "does not contain $1"; fi
}
has /usr/bin/qz-veska
has /usr/bin/qz-cfg
has /usr/share/man/man1/qz-veska.1.gz
has /usr/share/man/man1/qz-cfg.1.gz
has /usr/share/doc/qz-veska/README.md
if [ -d "$SOURCE_DIR/demo" ] && [ -n "$(ls -A "$SOURCE_DIR/demo")" ]; then
  for f in $(cd "$SOURCE_DIR/demo" && find . -type f ! -name CMakeLists.txt | sed 's|^\./||' | sort); do
    has "/usr/share/doc/qz-veska/examples/$f"
  done
else
  fail "no demo board description in $SOURCE_DIR/demo to ship as the example"
fi
if [ -x "$BUILD_DIR/qz-mkboard" ]; then
  has /usr/share/doc/qz-veska/examples/VESKA.CFG
fi

# Installed into a temporary root, the programs run from there.
root=$work/root
dpkg-deb -x "$deb" "$root" || stop "dpkg-deb -x failed"
check_output() {  # label expected command...
  label=$1 expected=$2
  shift 2
  actual=$("$@" </dev/null 2>"$work/stderr")
  status=$?
  if [ "$status" -ne 0 ]; then
    fail "$label exited with $status: $(cat "$work/stderr")"
  elif [ "$actual" != "$expected" ]; then
    fail "$label printed '$actual', expected '$expected'"
  else
    pass "$label: $actual"
  fi
}
check_output "qz-veska --version" "QZ-VESKA v4.02" "$root/usr/bin/qz-veska" --version
check_output "qz-cfg --version" "QZ-CFG v2.01" "$root/usr/bin/qz-cfg" --version
# The first line of the help, with the program's own exit status.
first_line() { "$@" >"$work/help" && head -n 1 "$work/help"; }
check_output "qz-veska --help" "Usage: QZ-VESKA <Configuration file>" first_line "$root/usr/bin/qz-veska" --help
check_output "qz-cfg -h" "Usage: QZ-CFG <Configuration file>" first_line "$root/usr/bin/qz-cfg" -h

if [ -f "$root/usr/share/doc/qz-veska/examples/VESKA.CFG" ]; then
  size=$(wc -c <"$root/usr/share/doc/qz-veska/examples/VESKA.CFG")
  [ "$size" -eq 739 ] && pass "example VESKA.CFG is 739 bytes" || fail "example VESKA.CFG is $size bytes"
fi

# The manual pages as packaged: they name their program and format cleanly.
for page in qz-veska qz-cfg; do
  gz=$root/usr/share/man/man1/$page.1.gz
  [ -f "$gz" ] || continue
  if ! gzip -dc "$gz" >"$work/$page.1"; then
    fail "$page.1.gz does not decompress"
    continue
  fi
  title=$(echo "$page" | tr 'a-z' 'A-Z')
  grep -q "^\.TH $title 1 " "$work/$page.1" && pass "$page.1 has its .TH line" || fail "$page.1 lacks '.TH $title 1'"
  if command -v groff >/dev/null 2>&1; then
    groff -t -man -Tutf8 -ww -z "$work/$page.1" >"$work/groff.log" 2>&1
    # man as a reader sees it on an 80-column terminal (tables that do not
    # fit warn), with UTF-8 and without (box drawing needs its stand-ins)
    if command -v man >/dev/null 2>&1; then
      for locale in C.UTF-8 C; do
        LC_ALL=$locale MANWIDTH=80 MAN_KEEP_FORMATTING= man -l "$gz" 2>>"$work/groff.log" >/dev/null
      done
    fi
    if [ -s "$work/groff.log" ]; then
      fail "warnings formatting $page.1: $(cat "$work/groff.log")"
    else
      pass "$page.1 formats without warnings"
    fi
  fi
done

if [ "$failures" -ne 0 ]; then
  echo "package: $failures check(s) failed"
  exit 1
fi
echo "package: all checks passed"
