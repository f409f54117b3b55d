#!/bin/sh
# The package's systemd units. The service's ExecStart line, taken from the
# unit and given the settings of a board's EnvironmentFile, is run by hand on
# a copy of the example board. The service's sandbox rates at most 2.0 in
# systemd-analyze security, and a whole run with every rendition, the backup
# and the update, twice (the second replaces the web set), run with only the
# unit's capabilities, makes no system call outside the unit's
# SystemCallFilter= (@system-service less @resources, as systemd-analyze
# lists the sets). Then, as root on a machine without qz-veska installed, the
# package is installed, both units pass systemd-analyze verify, and the
# package is removed and purged without leaving a file.
#   sh tests/e2e/systemd_units.sh BUILD_DIR SOURCE_DIR
set -u
BUILD_DIR=$(cd "${1:?usage: systemd_units.sh BUILD_DIR SOURCE_DIR}" && pwd)

. "$(dirname "$0")/lib/checks.sh"

for tool in cpack dpkg-deb; do
  command -v "$tool" >/dev/null 2>&1 || stop "$tool is not installed"
done
work=$(mktemp -d /tmp/qz-units.XXXXXX) || stop "cannot make a temporary folder"
installed=no
cleanup() {
  [ "$installed" = yes ] && dpkg --purge qz-veska >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT INT TERM
cpack --config "$BUILD_DIR/CPackConfig.cmake" -G DEB -B "$work/pkg" >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log"
  stop "cpack failed"
}
set -- "$work"/pkg/qz-veska_*.deb
[ -f "$1" ] || stop "cpack wrote no qz-veska_*.deb"
deb=$1
root=$work/root
dpkg-deb -x "$deb" "$root" || stop "dpkg-deb -x failed"
units=/lib/systemd/system
service=$root$units/qz-veska@.service

# What an EnvironmentFile gives: the value of NAME in the file (NAME=value
# lines, "#" comment lines; quotes around the value are dropped).
conf_value() {  # file name
  sed -n "s/^[[:space:]]*$2=//p" "$1" | tail -n 1 | sed 's/^"\(.*\)"$/\1/; s/^'"'"'\(.*\)'"'"'$/\1/'
}
# The example settings name every variable the unit uses.
example=$root/etc/qz-veska/example.conf
grep -v '^[[:space:]]*#' "$example" | grep -v '^[[:space:]]*$' | grep -v '^[A-Z_][A-Z0-9_]*=' >"$work/odd"
[ -s "$work/odd" ] && fail "example.conf has lines that are not NAME=value: $(cat "$work/odd")" ||
  pass "example.conf holds only NAME=value and comment lines"
exec_start=$(sed -n 's/^ExecStart=//p' "$service")
[ -n "$exec_start" ] || stop "the service has no ExecStart line"
for name in $(echo "$exec_start" | grep -o '\$[{]*[A-Z_]*' | tr -d '${'); do
  grep -q "^$name=" "$example" && pass "example.conf sets $name" || fail "example.conf does not set $name"
done
grep -q "^EnvironmentFile=/etc/qz-veska/%i.conf$" "$service" && pass "settings from /etc/qz-veska/NAME.conf" ||
  fail "the service does not read /etc/qz-veska/%i.conf"

# A board's settings, as a sysop would write them from the example.
cp -r "$root/usr/share/doc/qz-veska/examples/board" "$work/board" || stop "no example board in the package"
chmod -R u+w "$work/board"
printf 'C=%s\n' "$work/board" >"$work/drives"
chmod 644 "$work/drives"
sed -e "s|^QZ_VESKA_CONFIG=.*|QZ_VESKA_CONFIG=$work/board/VESKA.CFG|" \
  -e "s|^QZ_DRIVES=.*|QZ_DRIVES=$work/drives|" "$example" >"$work/board.conf"

# ExecStart as systemd expands it: "$NAME" split into words (none when
# empty), "${NAME}" one word; the program taken from the temporary root.
set -f
set --
for word in $exec_start; do
  case $word in
    '${'*'}')
      name=${word#??}
      set -- "$@" "$(conf_value "$work/board.conf" "${name%?}")"
      ;;
    '$'*) for part in $(conf_value "$work/board.conf" "${word#?}"); do set -- "$@" "$part"; done ;;
    *) set -- "$@" "$word" ;;
  esac
done
set +f
program=$1
shift
[ "$program" = /usr/bin/qz-veska ] && pass "ExecStart runs /usr/bin/qz-veska" || fail "ExecStart runs '$program'"
(set -f; cd / && env -i PATH=/usr/bin:/bin $(grep -E '^[A-Z_][A-Z0-9_]*=' "$work/board.conf") \
  "$root$program" "$@" >"$work/run.out" 2>&1)
status=$?
if [ "$status" -eq 0 ] && [ -s "$work/board/BBS/FILELIST.TXT" ] && grep -q "All done!" "$work/run.out"; then
  pass "ExecStart by hand writes the example board's FILELIST"
else
  fail "ExecStart by hand: exit code $status, $(cat "$work/run.out")"
fi

# The sandbox as systemd rates it: at most 2.0 ("OK").
if command -v systemd-analyze >/dev/null 2>&1; then
  systemd-analyze security --offline=true "$service" >"$work/security.log" 2>&1
  exposure=$(sed -n 's/.*Overall exposure level for [^:]*: \([0-9.]*\).*/\1/p' "$work/security.log")
  if [ -n "$exposure" ] && awk -v e="$exposure" 'BEGIN { exit !(e <= 2.0) }'; then
    pass "systemd-analyze security rates the service $exposure"
  else
    fail "systemd-analyze security rates the service '${exposure:-?}', more than 2.0: $(grep -F '✗' "$work/security.log")"
  fi
fi

# Every system call of whole runs under the unit's capabilities is one its
# SystemCallFilter= lets through (systemd would end the run on any other).
# A set of the filter, with the sets it names, as systemd-analyze lists it.
filter_set() {  # @NAME
  systemd-analyze syscall-filter "$1" | tail -n +2 | sed 's/^ *//' | grep -v '^#' | grep -v '^$' |
    while read -r call; do
      case $call in
        @*) filter_set "$call" ;;
        *) echo "$call" ;;
      esac
    done
}
# The unit's lines that the runs below stand for.
unit_lines_kept=yes
for line in 'SystemCallFilter=@system-service' 'SystemCallFilter=~@resources' 'UMask=0022' \
  'CapabilityBoundingSet=CAP_DAC_OVERRIDE CAP_DAC_READ_SEARCH CAP_FOWNER CAP_CHOWN'; do
  grep -qxF "$line" "$service" || unit_lines_kept=no
done
[ "$(grep -c '^SystemCallFilter=' "$service")" = 2 ] || unit_lines_kept=no
if [ $unit_lines_kept = no ]; then
  fail "the unit's system call filter, umask or capabilities are not those the runs below are checked against"
elif ! command -v strace >/dev/null 2>&1 || ! command -v systemd-analyze >/dev/null 2>&1; then
  echo "SKIP: the system calls of a run need strace and systemd-analyze (packages strace, systemd)"
elif grep -qa -e __asan_init -e __ubsan_handle "$root/usr/bin/qz-veska"; then
  echo "SKIP: the system calls of a run: the sanitizers' run-time makes calls of its own"
else
  filter_set @system-service | sort -u >"$work/service-calls"
  filter_set @resources | sort -u >"$work/resource-calls"
  comm -23 "$work/service-calls" "$work/resource-calls" >"$work/allowed-calls"
  cp -r "$work/board" "$work/calls-board"
  "$root/usr/bin/qz-cfg" --set BackupFildir=Y --set UpdateFilelistEntries=Y "$work/calls-board/VESKA.CFG" \
    >"$work/cfg.out" 2>&1 || fail "qz-cfg --set on the copy: $(cat "$work/cfg.out")"
  printf 'C=%s\n' "$work/calls-board" >"$work/calls-drives"
  as_unit() {
    if [ "$(id -u)" = 0 ]; then
      setpriv --bounding-set -all,+dac_override,+dac_read_search,+fowner,+chown --no-new-privs "$@"
    else
      setpriv --no-new-privs "$@"
    fi
  }
  runs_ok=yes
  for n in 1 2; do
    (cd / && umask 0022 && QZ_DRIVES=$work/calls-drives as_unit strace -f -c -o "$work/calls$n" \
      "$root/usr/bin/qz-veska" --html "$work/calls-web" --json "$work/calls.json" --utf8 "$work/calls-utf8.txt" \
      --new-list "$work/calls-new.txt" "$work/calls-board/VESKA.CFG" >"$work/calls.out" 2>&1) || runs_ok=no
    [ -f "$work/calls-web/index.html" ] || runs_ok=no
  done
  [ $runs_ok = yes ] && pass "two whole runs with every rendition under the unit's capabilities" ||
    fail "a run under the unit's capabilities failed: $(cat "$work/calls.out")"
  awk '/^------/ { part++; next } part == 1 { print $NF }' "$work/calls1" "$work/calls2" | sort -u >"$work/used-calls"
  outside=$(comm -23 "$work/used-calls" "$work/allowed-calls" | tr '\n' ' ')
  if [ ! -s "$work/used-calls" ]; then
    fail "strace counted no system call"
  elif [ -z "$outside" ]; then
    pass "the $(wc -l <"$work/used-calls") system calls of the runs are all within @system-service less @resources"
  else
    fail "system calls the unit's filter refuses: $outside"
  fi
fi

# Installed, the units verify; removed and purged, nothing is left.
install_verify_remove() {
  tries=0
  until dpkg -i "$deb" >"$work/dpkg.log" 2>&1; do
    tries=$((tries + 1))
    # dpkg does not wait for another dpkg or apt to finish
    grep -q "lock" "$work/dpkg.log" && [ $tries -lt 60 ] || { cat "$work/dpkg.log"; stop "dpkg -i failed"; }
    sleep 2
  done
  installed=yes
  pass "dpkg -i installs $(basename "$deb")"
  if systemd-analyze verify "$units/qz-veska@board.service" "$units/qz-veska@board.timer" >"$work/verify.log" 2>&1 &&
    [ ! -s "$work/verify.log" ]; then
    pass "systemd-analyze verify passes both units"
  else
    fail "systemd-analyze verify: $(cat "$work/verify.log")"
  fi
  dpkg -r qz-veska >"$work/dpkg.log" 2>&1 || fail "dpkg -r failed: $(cat "$work/dpkg.log")"
  left=$(ls -d /usr/bin/qz-veska /usr/bin/qz-cfg $units/qz-veska@.service $units/qz-veska@.timer \
    /usr/share/doc/qz-veska 2>/dev/null)
  [ -z "$left" ] && pass "dpkg -r removes the programs, units and documentation" || fail "dpkg -r left $left"
  [ -f /etc/qz-veska/example.conf ] && pass "dpkg -r keeps the conffile" || fail "dpkg -r removed the conffile"
  dpkg --purge qz-veska >"$work/dpkg.log" 2>&1 || fail "dpkg --purge failed: $(cat "$work/dpkg.log")"
  installed=no
  [ ! -e /etc/qz-veska/example.conf ] && pass "dpkg --purge removes the conffile" ||
    fail "dpkg --purge left /etc/qz-veska/example.conf"
}
if [ "$(id -u)" != 0 ]; then
  echo "SKIP: installing the package to verify the units needs root"
elif ! command -v systemd-analyze >/dev/null 2>&1; then
  echo "SKIP: systemd-analyze is not installed (package systemd)"
else
  # One test at a time installs the package (other build trees may run this too).
  mkdir -p /run/lock && exec 9>/run/lock/qz-veska-units-test.lock && flock -w 600 9 ||
    stop "cannot take the test's lock"
  state=$(dpkg-query -W -f='${Status}' qz-veska 2>/dev/null)
  case "$state" in
    "" | *not-installed) install_verify_remove ;;
    *) echo "SKIP: qz-veska is on this machine ($state); a test does not replace it" ;;
  esac
fi

finish systemd_units
