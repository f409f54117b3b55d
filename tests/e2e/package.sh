#!/bin/sh
# The Debian package: built with CPack from the build directory's install,
# checked with dpkg-deb (control fields, ncurses dependency, contents, the
# conffile), then unpacked into a temporary root from which both programs
# answer --version and --help and the example board runs as the README says.
# Its copyright file and changelog are checked, the manual pages in it must
# format without a groff warning, and lintian must find no error.
#   sh tests/e2e/package.sh BUILD_DIR SOURCE_DIR
set -u
BUILD_DIR=$(cd "${1:?usage: package.sh BUILD_DIR SOURCE_DIR}" && pwd)
SOURCE_DIR=$(cd "${2:?usage: package.sh BUILD_DIR SOURCE_DIR}" && pwd)

. "$(dirname "$0")/lib/checks.sh"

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
doc=/usr/share/doc/qz-veska
for f in README copyright changelog.Debian.gz \
  examples/board/VESKA.CFG examples/board/BBS/BBSMAJOR.CNF examples/board/BBS/LOGO.TXT \
  examples/board/BBS/DATA/FILDIR examples/board/BBS/DATA/FILFAT; do
  has "$doc/$f"
done
has /lib/systemd/system/qz-veska@.service
has /lib/systemd/system/qz-veska@.timer
has /etc/qz-veska/example.conf
dpkg-deb --ctrl-tarfile "$deb" | tar -xOf - ./conffiles >"$work/conffiles" 2>/dev/null
[ "$(cat "$work/conffiles")" = /etc/qz-veska/example.conf ] && pass "conffiles: /etc/qz-veska/example.conf" ||
  fail "conffiles is '$(cat "$work/conffiles")'"

# The package's architecture: the build's (QZ_DEB_ARCH names it for a cross
# build), and the programs in it built for that machine.
arch=${QZ_DEB_ARCH:-$(dpkg --print-architecture)}
[ "$(field Architecture)" = "$arch" ] && pass "Architecture: $arch" || fail "Architecture is '$(field Architecture)', expected $arch"

# Installed into a temporary root, the programs run from there (a cross
# build's under the emulator QZ_TEST_EMULATOR names).
root=$work/root
dpkg-deb -x "$deb" "$root" || stop "dpkg-deb -x failed"
emulator=${QZ_TEST_EMULATOR:-}
if command -v file >/dev/null 2>&1; then
  case $arch in
    amd64) machine="x86-64" ;;
    arm64) machine="ARM aarch64" ;;
    armhf) machine="ARM, EABI5" ;;
    *) machine="" ;;
  esac
  for program in qz-veska qz-cfg; do
    kind=$(file -b "$root/usr/bin/$program")
    case "$kind" in
      *"$machine"*) pass "$program is built for $arch" ;;
      *) fail "$program is not built for $arch: $kind" ;;
    esac
  done
fi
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
# shellcheck disable=SC2086
check_output "qz-veska --version" "QZ-VESKA v4.02" $emulator "$root/usr/bin/qz-veska" --version
# shellcheck disable=SC2086
check_output "qz-cfg --version" "QZ-CFG v2.01" $emulator "$root/usr/bin/qz-cfg" --version
# The first line of the help, with the program's own exit status.
first_line() { "$@" >"$work/help" && head -n 1 "$work/help"; }
# shellcheck disable=SC2086
check_output "qz-veska --help" "Usage: qz-veska [OPTION]... [CONFIG]" first_line $emulator "$root/usr/bin/qz-veska" --help
# shellcheck disable=SC2086
check_output "qz-cfg -h" "Usage: qz-cfg [OPTION]... [CONFIG]" first_line $emulator "$root/usr/bin/qz-cfg" -h

# The example board runs as shipped: the README's line, with the package's
# places taken from the temporary root.
size=$(wc -c <"$root$doc/examples/board/VESKA.CFG")
[ "$size" -eq 739 ] && pass "example VESKA.CFG is 739 bytes" || fail "example VESKA.CFG is $size bytes"
line=$(grep -m 1 "cp -r $doc/examples/board " "$root$doc/README" | sed 's/^ *//')
if [ -z "$line" ]; then
  fail "the README has no line that runs qz-veska on a copy of the example board"
else
  copy=$(echo "$line" | sed -E 's|^cp -r [^ ]+ ([^ ]+) .*|\1|')
  local_line=$(echo "$line" | sed "s|$doc|$root$doc|; s|$copy|$work/board|g; s| qz-veska | ${emulator:+$emulator }$root/usr/bin/qz-veska |")
  if (unset QZ_DRIVES; sh -c "$local_line" >"$work/board.out" 2>&1) && [ -s "$work/board/BBS/FILELIST.TXT" ]; then
    pass "the README's run on a copy of the example board writes $copy/BBS/FILELIST.TXT"
  else
    fail "the README's line '$line' failed: $(cat "$work/board.out")"
  fi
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

# Copyright file (machine-readable, the licence of LICENSE) and changelog.
copyright=$root$doc/copyright
head -n 1 "$copyright" | grep -qx "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" &&
  pass "copyright is machine-readable" || fail "copyright lacks its Format line"
sed 's/^ //; s/^\.$//' "$copyright" | sed -n '/^Permission/,$p' >"$work/licence"
sed -n '/^Permission/,$p' "$SOURCE_DIR/LICENSE" | cmp -s - "$work/licence" &&
  pass "copyright holds LICENSE's MIT text" || fail "copyright's licence text differs from LICENSE"
grep -q "^Copyright: 2026 The QZ-VESKA developers$" "$copyright" && pass "copyright names the holders" ||
  fail "copyright lacks 'Copyright: 2026 The QZ-VESKA developers'"
gzip -dc "$root$doc/changelog.Debian.gz" >"$work/changelog" || fail "changelog.Debian.gz does not decompress"
if command -v dpkg-parsechangelog >/dev/null 2>&1; then
  [ "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" = "$(field Version)" ] &&
    pass "changelog's version is the package's" || fail "changelog's version differs from $(field Version)"
  [ "$(dpkg-parsechangelog -l "$work/changelog" -S Maintainer)" = "$(field Maintainer)" ] &&
    pass "changelog is signed by the Maintainer" || fail "changelog's signer differs from the Maintainer"
fi
mail_host=$(field Maintainer | sed -n 's/.*@\([^>]*\)>.*/\1/p')
case "$mail_host" in
  *.localdomain | *.local | *.invalid | *.example) fail "Maintainer's mail host '$mail_host' is not a real one" ;;
  *.*) pass "Maintainer's mail host: $mail_host" ;;
  *) fail "Maintainer's mail host '$mail_host' is not a real one" ;;
esac

# lintian: no error; its warnings are shown.
if command -v lintian >/dev/null 2>&1; then
  lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1
  status=$?
  grep -v "^running with root privileges" "$work/lintian.log"
  [ "$status" -eq 0 ] && pass "lintian finds no error" || fail "lintian found errors (exit code $status)"
else
  echo "SKIP: lintian is not installed"
fi

finish package
