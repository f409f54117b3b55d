#!/bin/sh
# Looks a built package over: its control fields and contents as dpkg-deb
# shows them, its programs of the package's architecture, the same files
# outside /usr/bin as the host's package (the first of build*/package/ when
# one is built), and lintian without an error.
#   tools/check-deb.sh PACKAGE.deb
set -eu
deb=${1:?usage: tools/check-deb.sh PACKAGE.deb}
[ -f "$deb" ] || { echo "check-deb: no package $deb" >&2; exit 1; }
cd "$(dirname "$0")/.."
failed=0
fail() { echo "check-deb: FAIL: $*"; failed=1; }

dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"
arch=$(dpkg-deb -f "$deb" Architecture)
case $arch in
  amd64) machine="x86-64" ;;
  arm64) machine="ARM aarch64" ;;
  armhf) machine="ARM, EABI5" ;;
  *) machine="" ;;
esac
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work/root"
for program in qz-veska qz-cfg; do
  kind=$(file -b "$work/root/usr/bin/$program")
  case "$kind" in
    *"$machine"*) echo "check-deb: $program: $kind" ;;
    *) fail "$program is not built for $arch: $kind" ;;
  esac
done
paths() { dpkg-deb --contents "$1" | awk '{print $6}' | grep -v '^\./usr/bin/' | sort; }
host=$(ls build*/package/qz-veska_*_"$(dpkg --print-architecture)".deb 2>/dev/null | head -n 1 || true)
if [ -n "$host" ] && [ "$host" != "$deb" ]; then
  paths "$host" >"$work/host"
  paths "$deb" >"$work/this"
  if cmp -s "$work/host" "$work/this"; then
    echo "check-deb: the same files outside /usr/bin as $(basename "$host")"
  else
    diff "$work/host" "$work/this" || true
    fail "other files than in $(basename "$host")"
  fi
fi
if lintian --fail-on error "$deb" >"$work/lintian" 2>&1; then
  echo "check-deb: lintian finds no error$(grep -c '^[WI]:' "$work/lintian" | sed 's/^0$//; s/^\(.\+\)$/ (\1 warnings or notes)/')"
else
  cat "$work/lintian"
  fail "lintian finds errors"
fi
[ $failed = 0 ] && echo "check-deb: $(basename "$deb") is sound"
exit $failed
