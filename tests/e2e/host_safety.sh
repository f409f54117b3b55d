#!/bin/sh
# qz-veska on a host shared with other local users: whole runs as root on a
# board whose output folder another user (nobody) can write, mode 0777 or
# 1777. Links that nobody plants for FILELIST, the backup (also as a
# lower-case variant), the LOGO-file and the configuration file are not
# followed: the file's failure path is taken, standard error names the link
# and its owner, and the root-only file it points to stays as it was. The
# sysop's own link is replaced through; a device or FIFO at the FILELIST's
# name is refused; a replaced FILELIST keeps a trusted owner's owner, group
# and mode and takes nothing from a planted one; a FILDIR that is not a whole
# number of records keeps the previous backup. The host's
# fs.protected_symlinks plays no part: the refusals are qz-veska's own.
#
# Hard links as well: a file of several names at a board file's name in a
# folder others may write is neither read nor written in place (LOGO-file,
# FILDIR, the configuration file under qz-cfg --set), and a setuid or setgid
# program linked at a replaced name hands on nothing. Where
# fs.protected_hardlinks keeps nobody from making such a link, root makes
# the same link: the state of a host without that protection. Links a
# folder's owner makes to its own files are used as before. Huge sparse or
# growing files end the run in good time, '..' stays on the drive, and
# control bytes of names never reach standard error raw.
#
# The web folder (--html) of another user hands nothing on to the new set,
# and a group-writable one loses its group write; what a killed run left
# beside it is removed by the next run, while another user's folder of that
# name, one holding a foreign file, and a live run's folder are kept; the
# set is synced file by file, never with syncfs.
#   sh tests/e2e/host_safety.sh BUILD_DIR SOURCE_DIR
set -u
build=$(cd "${1:?usage: host_safety.sh BUILD_DIR SOURCE_DIR}" && pwd)
veska=$build/qz-veska
. "$(dirname "$0")/lib/checks.sh"

[ -x "$veska" ] && [ -x "$build/qz-mkboard" ] || stop "qz-veska and qz-mkboard must be built"
[ "$(id -u)" = 0 ] || { echo "SKIP: planting another user's links needs root"; exit 0; }
command -v setpriv >/dev/null 2>&1 || stop "setpriv (util-linux) is needed"

umask 022
work=$(mktemp -d "${TMPDIR:-/tmp}/qz-hostsafety.XXXXXX")
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT INT TERM
chmod 0755 "$work"   # nobody must reach the shared folders below it
as_nobody() { setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"; }
# A group other than root's for the owner-keeping case.
group=www-data
getent group "$group" >/dev/null || group=nogroup

# A board whose FILELIST, backup and LOGO-file go to C:\OUT; the last FILDIR
# record is in the extension chain, so cutting it short still lets the run
# complete.
cat >"$work/board.txt" <<'EOF'
mbbs-config C:\BBS\BBSMAJOR.CNF
data-path C:\BBS\DATA\
dir 0 "General files"
file 0 RULES.TXT desc="Board rules" date=1994-03-15 size=4120
file 0 GAME.ZIP desc="A game" date=1995-02-01 size=2000
file 0 TOOL.ZIP desc="A tool" date=1995-03-01 size=3000 chain
cfg FilelistPath C:\OUT\FILELIST.TXT
cfg BackupPath C:\OUT\FILDIR.BAK
cfg BackupFildir yes
cfg LogoPath C:\OUT\LOGO.TXT
copy logo.txt C:\OUT\LOGO.TXT
EOF
printf 'The board logo\r\n' >"$work/logo.txt"
"$build/qz-mkboard" "$work/board.txt" "$work/template" >/dev/null || stop "qz-mkboard"

# The same board with the FILELIST's FILDIR entries updated: records 2 to 5
# (before the chain record) name files by FilePaths that climb with '..'
# to the root-only file beside the board, from the drive and from the
# current folder (the board's), or hold control bytes.
{
  grep -v 'chain$' "$work/board.txt"
  cat <<'EOF'
file 0 FILELIST.TXT path=C:\OUT\FILELIST.TXT size=1
file 0 FILELIST.ZIP path=C:\..\secret\victim size=1
file 0 FILELIST.LZH path=..\secret\victim size=1
file 0 FILELIST.ARC path="C:\OUT\{1B}]0;X{07}{1B}[2J{0A}qz-veska: forged" size=1
file 0 TOOL.ZIP desc="A tool" date=1995-03-01 size=3000 chain
cfg UpdateFilelistEntries yes
EOF
} >"$work/board-update.txt"
"$build/qz-mkboard" "$work/board-update.txt" "$work/template-update" >/dev/null || stop "qz-mkboard"

# What nobody's links point to: root's own files in a folder only root may
# enter, made anew for every case.
make_victims() {
  rm -rf "$work/secret"
  mkdir -m 0700 "$work/secret"
  printf 'SECRET-TEXT\r\n' >"$work/secret/victim"
  chmod 0600 "$work/secret/victim"
  cp "$work/template/VESKA.CFG" "$work/secret/VESKA.CFG"
}
make_victims
victim_sum=$(cksum <"$work/secret/victim")

# A fresh board for a case, its output folder of the given mode.
new_board() {   # OUT_MODE [TEMPLATE]
  board=$work/case
  rm -rf "$board"
  cp -a "$work/${2:-template}" "$board"
  chmod 0755 "$board"
  out=$board/OUT
  chmod "$1" "$out"
  rm -rf "$work/web"
  make_victims
}

run() {   # [CONFIG]; $opts: options before it
  # shellcheck disable=SC2086
  QZ_DRIVE_C=$board timeout 60 "$veska" ${opts:-} "${1:-C:\\VESKA.CFG}" >"$work/console" 2>"$work/stderr" </dev/null
  code=$?
}

# Sets up the case's folder contents.
prepare() {   # CASE
  case $1 in
    foreign-filelist) as_nobody ln -s "$work/secret/victim" "$out/FILELIST.TXT" ;;
    foreign-backup) as_nobody ln -s "$work/secret/victim" "$out/FILDIR.BAK" ;;
    foreign-backup-lower) as_nobody ln -s "$work/secret/victim" "$out/fildir.bak" ;;
    foreign-logo) rm "$out/LOGO.TXT" && as_nobody ln -s "$work/secret/victim" "$out/LOGO.TXT" ;;
    foreign-config) as_nobody ln -s "$work/secret/VESKA.CFG" "$out/VESKA.CFG" ;;
    own-link)
      mkdir -p "$work/web"
      printf 'old list\r\n' >"$work/web/filelist.txt"
      chown "root:$group" "$work/web/filelist.txt"
      chmod 0640 "$work/web/filelist.txt"
      ln -s "$work/web/filelist.txt" "$out/FILELIST.TXT"
      ;;
    dev-null) ln -s /dev/null "$out/FILELIST.TXT" ;;
    fifo) mkfifo "$out/FILELIST.TXT" ;;
    kept-owner)
      printf 'old list\r\n' >"$out/FILELIST.TXT"
      chown "root:$group" "$out/FILELIST.TXT"
      chmod 0640 "$out/FILELIST.TXT"
      ;;
    planted-file)
      as_nobody sh -c 'printf "planted\r\n" >"$1" && chmod 0666 "$1"' sh "$out/FILELIST.TXT"
      ;;
    damaged-fildir)
      QZ_DRIVE_C=$board "$veska" 'C:\VESKA.CFG' >/dev/null 2>&1 || fail "$1: the first run failed"
      cp "$out/FILDIR.BAK" "$work/good.bak"
      truncate -s 600 "$board/BBS/DATA/FILDIR"
      ;;
    damaged-fildir-no-backup) truncate -s 600 "$board/BBS/DATA/FILDIR" ;;
    hardlink-setuid-filelist | hardlink-setuid-backup)
      cp /bin/true "$work/secret/program" && chmod 4755 "$work/secret/program"
      plant_link "$work/secret/program" "$out/$(name_of "$1")"
      ;;
    hardlink-setgid-filelist | hardlink-setgid-backup)
      printf 'group text\r\n' >"$work/secret/program"
      chown "root:$group" "$work/secret/program" && chmod 2640 "$work/secret/program"
      plant_link "$work/secret/program" "$out/$(name_of "$1")"
      ;;
    hardlink-logo) rm "$out/LOGO.TXT" && plant_link "$work/secret/victim" "$out/LOGO.TXT" ;;
    hardlink-fildir)
      chmod 0777 "$board/BBS/DATA"
      cp "$board/BBS/DATA/FILDIR" "$work/secret/FILDIR" && chmod 0600 "$work/secret/FILDIR"
      rm "$board/BBS/DATA/FILDIR" && plant_link "$work/secret/FILDIR" "$board/BBS/DATA/FILDIR"
      ;;
    hardlink-config) plant_link "$work/secret/VESKA.CFG" "$out/VESKA.CFG" ;;
    own-hardlinks)
      # root's own snapshot (as cp -al makes one) in root's own folders.
      chmod 0755 "$out"
      rm -rf "$work/snap" && mkdir "$work/snap"
      mv "$out/LOGO.TXT" "$board/BBS/DATA/FILDIR" "$work/snap/"
      ln "$work/snap/LOGO.TXT" "$out/LOGO.TXT" && ln "$work/snap/FILDIR" "$board/BBS/DATA/FILDIR"
      ;;
    nobody-own-hardlink)
      # nobody's folder, nobody's logo, nobody's own link to it.
      chown nobody "$out" && chmod 0755 "$out"
      rm -rf "$work/theirs" && mkdir "$work/theirs" && chown nobody "$work/theirs"
      rm "$out/LOGO.TXT"
      as_nobody sh -c 'printf "Their own logo\r\n" >"$1" && ln "$1" "$2"' sh "$work/theirs/LOGO.TXT" "$out/LOGO.TXT"
      ;;
    sparse-fildir) truncate -s 2G "$board/BBS/DATA/FILDIR" ;;
    growing-fildir)
      cp "$board/BBS/DATA/FILDIR" "$work/fildir.start"
      # 256 MB of new records every 20 ms, up to 8 GB: faster than any copy.
      (
        i=0
        while [ $i -lt 32 ] && [ -e "$board/BBS/DATA/FILDIR" ]; do
          truncate -s +256M "$board/BBS/DATA/FILDIR" 2>/dev/null
          i=$((i + 1))
          sleep 0.02
        done
      ) &
      grower=$!
      ;;
    sparse-logo) truncate -s 8G "$out/LOGO.TXT" ;;
    backup-no-room)
      # A FILDIR of 1 MB of records; the backup goes to a disk of 256 KB.
      dd if=/dev/zero bs=65536 count=16 2>/dev/null >>"$board/BBS/DATA/FILDIR"
      ;;
    dotdot-names)
      mkdir -p "$board/secret" && printf 'decoy\r\n' >"$board/secret/victim"
      mkfifo "$out/$(printf '\033]0;X\007\033[2J\nqz-veska: forged')"
      ;;
    web-foreign-folder) as_nobody mkdir -m 0777 "$out/web" ;;
    web-group-folder)
      mkdir "$out/web"
      chown "root:$group" "$out/web"
      chmod 2775 "$out/web"
      ;;
    web-killed-leftover) kill_slow_run ;;
    web-foreign-leftover)
      as_nobody sh -c 'mkdir "$1" && printf planted >"$1/.qz-run" && printf planted >"$1/index.html"' sh \
        "$out/.web.qzEvil1"
      kill_slow_run
      printf 'not a page\n' >"$leftover/notes.txt"
      chown nobody "$leftover/notes.txt"
      ;;
    web-live-run)
      run_web   # an old set, which both runs replace
      start_slow_run
      ;;
  esac
}

# A hard link nobody plants; root makes it where fs.protected_hardlinks
# keeps nobody from linking a file it does not own.
plant_link() {   # TARGET NAME
  as_nobody ln "$1" "$2" 2>/dev/null || ln "$1" "$2"
}
name_of() { case $1 in *backup) echo FILDIR.BAK ;; *) echo FILELIST.TXT ;; esac; }
hardlinked="a file of 2 names (hard links) in a folder owned by root (uid 0), mode 0777: not used, as its other names may be another user's files linked there by anyone who may write the folder; to use it, copy the file over its name to break the link"
expect_no_raw_control() {
  ! tr -d '\n' <"$work/stderr" | LC_ALL=C grep -q '[[:cntrl:]]' || fail "$1: a raw control byte on standard error"
  ! grep -q '^qz-veska: forged' "$work/stderr" || fail "$1: a line was forged on standard error"
}
record_size() {   # RECORD: FileSize of that FILDIR record
  od -An -tu4 -j $(($1 * 256 + 121)) -N4 "$board/BBS/DATA/FILDIR" | tr -d ' '
}
blocks_kb() { du -k "$1" | cut -f1; }

expect_code() { [ "$code" = "$2" ] || fail "$1: exit code $code, expected $2; stderr: $(cat "$work/stderr")"; }
expect_console() { grep -qxF -- "$2" "$work/console" || fail "$1: no console line '$2'"; }
expect_stderr() { grep -qF -- "$2" "$work/stderr" || fail "$1: standard error lacks '$2': $(cat "$work/stderr")"; }
refused='a link owned by nobody (uid 65534): not followed, as it belongs to neither root nor the running user'
expect_refused() {   # CASE WHAT DOS-NAME LINK
  expect_stderr "$1" "qz-veska: $2 $3 ($4): $refused"
}
expect_victim_kept() {
  [ "$(cksum <"$work/secret/victim")" = "$victim_sum" ] || fail "$1: the root-only file was changed"
}
expect_link_to() {   # CASE NAME TARGET
  [ -L "$out/$2" ] && [ "$(readlink "$out/$2")" = "$3" ] || fail "$1: $2 is no longer the link to $3"
}
owner_of() { stat -c '%U:%G %a' "$1"; }

# The expected outcome of a case.
check() {   # CASE
  c=$1
  case $c in
    foreign-filelist)
      expect_code "$c" 1
      expect_console "$c" 'Unable to create C:\OUT\FILELIST.TXT'
      expect_refused "$c" 'cannot create FILELIST' 'C:\OUT\FILELIST.TXT' "$out/FILELIST.TXT"
      expect_link_to "$c" FILELIST.TXT "$work/secret/victim"
      expect_victim_kept "$c"
      ;;
    foreign-backup | foreign-backup-lower)
      name=FILDIR.BAK
      [ "$c" = foreign-backup-lower ] && name=fildir.bak
      expect_code "$c" 0
      expect_console "$c" 'Unable to create C:\OUT\FILDIR.BAK'
      expect_refused "$c" 'backup not made: cannot create' 'C:\OUT\FILDIR.BAK' "$out/$name"
      expect_link_to "$c" "$name" "$work/secret/victim"
      expect_victim_kept "$c"
      [ "$(ls "$out" | grep -ci '^fildir.bak$')" = 1 ] || fail "$c: a backup was made beside the link"
      ;;
    foreign-logo)
      expect_code "$c" 0
      expect_console "$c" 'Error reading LOGO-file: C:\OUT\LOGO.TXT'
      expect_refused "$c" 'LOGO-file not read:' 'C:\OUT\LOGO.TXT' "$out/LOGO.TXT"
      ! grep -q SECRET "$out/FILELIST.TXT" || fail "$c: the secret went into the FILELIST"
      expect_victim_kept "$c"
      ;;
    foreign-config)
      expect_code "$c" 1
      expect_console "$c" 'Configuration file C:\OUT\VESKA.CFG not found!'
      expect_refused "$c" 'cannot open configuration file' 'C:\OUT\VESKA.CFG' "$out/VESKA.CFG"
      [ ! -e "$out/FILELIST.TXT" ] || fail "$c: a FILELIST was written from the linked configuration"
      ;;
    own-link)
      expect_code "$c" 0
      expect_link_to "$c" FILELIST.TXT "$work/web/filelist.txt"
      grep -q 'RULES.TXT' "$work/web/filelist.txt" || fail "$c: the linked file was not replaced"
      [ "$(owner_of "$work/web/filelist.txt")" = "root:$group 640" ] ||
        fail "$c: the linked file is $(owner_of "$work/web/filelist.txt")"
      [ "$(ls -A "$work/web")" = filelist.txt ] || fail "$c: left beside the target: $(ls -A "$work/web")"
      ;;
    dev-null | fifo)
      expect_code "$c" 1
      expect_console "$c" 'Unable to create C:\OUT\FILELIST.TXT'
      if [ "$c" = fifo ]; then
        expect_stderr "$c" "cannot create FILELIST C:\\OUT\\FILELIST.TXT ($out/FILELIST.TXT): a FIFO, not a regular file"
        [ -p "$out/FILELIST.TXT" ] || fail "$c: the FIFO was replaced"
      else
        expect_stderr "$c" "cannot create FILELIST C:\\OUT\\FILELIST.TXT (/dev/null): a character device, not a regular file"
        [ -c /dev/null ] || fail "$c: /dev/null is no longer a device"
      fi
      ;;
    kept-owner)
      expect_code "$c" 0
      [ "$(owner_of "$out/FILELIST.TXT")" = "root:$group 640" ] ||
        fail "$c: FILELIST is $(owner_of "$out/FILELIST.TXT")"
      [ ! -s "$work/stderr" ] || fail "$c: standard error: $(cat "$work/stderr")"
      ;;
    planted-file)
      expect_code "$c" 0
      [ "$(owner_of "$out/FILELIST.TXT")" = "root:root 644" ] ||
        fail "$c: FILELIST is $(owner_of "$out/FILELIST.TXT")"
      expect_stderr "$c" "qz-veska: C:\\OUT\\FILELIST.TXT: $out/FILELIST.TXT was owned by nobody"
      expect_stderr "$c" "the new file is owned by root (uid 0), group root, mode 0644"
      ;;
    damaged-fildir)
      expect_code "$c" 0
      expect_console "$c" 'Backup kept: C:\BBS\DATA\FILDIR is not a whole number of records'
      expect_stderr "$c" "qz-veska: Backup kept: C:\\BBS\\DATA\\FILDIR ($board/BBS/DATA/FILDIR) is not a whole number of records"
      ! grep -qxF 'Copy successful' "$work/console" || fail "$c: the copy was reported as made"
      cmp -s "$out/FILDIR.BAK" "$work/good.bak" || fail "$c: the previous backup was changed"
      ;;
    damaged-fildir-no-backup)
      expect_code "$c" 0
      expect_console "$c" 'Copy successful'
      cmp -s "$out/FILDIR.BAK" "$board/BBS/DATA/FILDIR" || fail "$c: the backup is not a copy of FILDIR"
      ;;
    hardlink-setuid-filelist | hardlink-setgid-filelist | hardlink-setuid-backup | hardlink-setgid-backup)
      name=$(name_of "$c")
      expect_code "$c" 0
      [ "$(stat -c %a "$out/$name")" = 644 ] || fail "$c: $name is $(owner_of "$out/$name")"
      [ "$(stat -c %h "$out/$name")" = 1 ] || fail "$c: $name still shares its inode"
      [ "$(stat -c %h "$work/secret/program")" = 1 ] || fail "$c: the program has another name still"
      case $c in
        *setuid*) cmp -s /bin/true "$work/secret/program" && [ "$(stat -c %a "$work/secret/program")" = 4755 ] ;;
        *) [ "$(cat "$work/secret/program")" = "$(printf 'group text\r')" ] &&
          [ "$(owner_of "$work/secret/program")" = "root:$group 2640" ] ;;
      esac || fail "$c: the linked program was changed"
      expect_stderr "$c" "$out/$name had 2 names (hard links): nothing is handed on from it, the new file is owned by root (uid 0), group root, mode 0644"
      ;;
    hardlink-logo)
      expect_code "$c" 0
      expect_console "$c" 'Error reading LOGO-file: C:\OUT\LOGO.TXT'
      expect_stderr "$c" "qz-veska: LOGO-file not read: C:\\OUT\\LOGO.TXT ($out/LOGO.TXT): $hardlinked"
      ! grep -q SECRET "$out/FILELIST.TXT" || fail "$c: the secret went into the FILELIST"
      expect_victim_kept "$c"
      ;;
    hardlink-fildir)
      expect_code "$c" 1
      expect_console "$c" 'Cannot open C:\BBS\DATA\FILDIR'
      expect_console "$c" 'FILDIR is very heavily accessed at the moment!'
      expect_stderr "$c" "qz-veska: backup not made: cannot open C:\\BBS\\DATA\\FILDIR ($board/BBS/DATA/FILDIR): $hardlinked"
      [ -z "$(ls "$out" | grep -i '^fildir.bak$')" ] || fail "$c: a backup was made of the linked file"
      cmp -s "$work/secret/FILDIR" "$work/template-update/BBS/DATA/FILDIR" || fail "$c: the linked FILDIR was changed"
      ;;
    hardlink-config)
      expect_code "$c" 1
      expect_stderr "$c" "qz-cfg: cannot open configuration file $(echo "$out" | tr a-z A-Z)/VESKA.CFG ($out/VESKA.CFG): $hardlinked"
      cmp -s "$work/secret/VESKA.CFG" "$work/template/VESKA.CFG" || fail "$c: the linked configuration file was changed"
      ;;
    own-hardlinks)
      expect_code "$c" 0
      grep -q 'The board logo' "$out/FILELIST.TXT" || fail "$c: the linked LOGO-file was not used"
      expect_console "$c" 'Copy successful'
      [ "$(record_size 2)" != 1 ] || fail "$c: FILDIR was not updated through its own link"
      [ "$(stat -c %h "$board/BBS/DATA/FILDIR")" = 2 ] || fail "$c: the FILDIR link was broken"
      ;;
    nobody-own-hardlink)
      expect_code "$c" 0
      grep -q 'Their own logo' "$out/FILELIST.TXT" || fail "$c: the owner's own link was not used"
      ;;
    sparse-fildir)
      expect_code "$c" 0
      expect_console "$c" 'Copy successful'
      [ "$(stat -c %s "$out/FILDIR.BAK")" = "$(stat -c %s "$board/BBS/DATA/FILDIR")" ] || fail "$c: the backup has another length"
      [ "$(blocks_kb "$out/FILDIR.BAK")" -lt 1024 ] || fail "$c: the backup's holes were written ($(blocks_kb "$out/FILDIR.BAK") KB)"
      records=$work/template-update/BBS/DATA/FILDIR
      cmp -s -n "$(stat -c %s "$records")" "$out/FILDIR.BAK" "$records" || fail "$c: the backup's records differ"
      ;;
    growing-fildir)
      kill "$grower" 2>/dev/null
      wait "$grower" 2>/dev/null
      expect_code "$c" 0
      expect_console "$c" 'Copy successful'
      length=$(stat -c %s "$out/FILDIR.BAK")
      [ $((length % 256)) = 0 ] || fail "$c: the backup is not whole records ($length bytes)"
      [ "$length" -lt "$(stat -c %s "$board/BBS/DATA/FILDIR")" ] || fail "$c: the backup followed FILDIR's growth"
      cmp -s -n "$(stat -c %s "$work/fildir.start")" "$out/FILDIR.BAK" "$work/fildir.start" || fail "$c: the backup's records differ"
      [ "$(blocks_kb "$out/FILDIR.BAK")" -lt 1024 ] || fail "$c: the backup's holes were written"
      ;;
    sparse-logo)
      expect_code "$c" 3
      head -1 "$out/FILELIST.TXT" | grep -q 'The board logo' || fail "$c: the logo's first line is missing"
      expect_stderr "$c" "qz-veska: LOGO-file cut short: C:\\OUT\\LOGO.TXT ($out/LOGO.TXT): longer than 1048576 bytes, more than any logo; only its first 1048576 bytes are used"
      [ "$(stat -c %s "$out/FILELIST.TXT")" -lt 100000 ] || fail "$c: the FILELIST took the huge logo"
      ;;
    backup-no-room)
      expect_code "$c" 0
      expect_console "$c" 'Error while copying C:\BBS\DATA\FILDIR to C:\OUT\FILDIR.BAK'
      expect_stderr "$c" "qz-veska: backup not made: error while copying C:\\BBS\\DATA\\FILDIR to C:\\OUT\\FILDIR.BAK ($out/FILDIR.BAK): the copy could not be completed; the previous backup is kept: No space left on device (the copy needs "
      [ "$(cat "$work/bak.after")" = previous ] || fail "$c: the previous backup was not kept"
      ;;
    dotdot-names)
      expect_code "$c" 0
      [ "$(record_size 3)" = 7 ] || fail "$c: C:/../secret/victim left the drive (size $(record_size 3))"
      [ "$(record_size 4)" = 7 ] || fail "$c: ../secret/victim climbed above the current folder (size $(record_size 4))"
      expect_stderr "$c" 'qz-veska: size not updated: cannot open C:\OUT\\x1B]0;X\x07\x1B[2J\nqz-veska: forged'
      expect_no_raw_control "$c"
      ;;
    web-foreign-folder)
      expect_code "$c" 0
      expect_stderr "$c" "qz-veska: $out/web was owned by nobody (uid 65534), not root or the running user: the new set is owned by root (uid 0), group root, mode 0755"
      [ "$(owner_of "$out/web")" = "root:root 755" ] || fail "$c: the new set is $(owner_of "$out/web")"
      ! as_nobody touch "$out/web/planted.html" 2>/dev/null || fail "$c: nobody can still add files to the set"
      ;;
    web-group-folder)
      expect_code "$c" 0
      [ "$(owner_of "$out/web")" = "root:$group 755" ] || fail "$c: the new set is $(owner_of "$out/web")"
      [ ! -s "$work/stderr" ] || fail "$c: standard error: $(cat "$work/stderr")"
      ;;
    web-killed-leftover)
      expect_code "$c" 0
      expect_stderr "$c" "qz-veska: $out/web: removed $leftover, left by a run that did not finish"
      expect_no_leftover "$c"
      ;;
    web-foreign-leftover)
      expect_code "$c" 0
      expect_stderr "$c" "qz-veska: $out/web: kept $out/.web.qzEvil1, though named as a run's own folder: it belongs to nobody (uid 65534), not to the running user"
      expect_stderr "$c" "qz-veska: $out/web: kept $leftover, though named as a run's own folder: it holds notes.txt, which no run writes"
      [ "$(cat "$out/.web.qzEvil1/index.html")" = planted ] || fail "$c: nobody's folder was changed"
      [ -f "$leftover/notes.txt" ] && [ -f "$leftover/.qz-run" ] || fail "$c: the leftover with a foreign file was changed"
      ;;
    web-live-run)
      expect_code "$c" 0
      [ "$(ls -A "$slow_folder")" = "$slow_files" ] || fail "$c: the live run's folder was changed: $(ls -A "$slow_folder")"
      ! grep -qF "$slow_folder" "$work/stderr" || fail "$c: the second run named the live run's folder: $(cat "$work/stderr")"
      end_slow_run
      [ "$slow_code" = 0 ] || fail "$c: the live run ended with $slow_code: $(cat "$work/slow.err")"
      grep -q SLOWLOGO "$out/web/index.html" || fail "$c: the live run's set is not in place"
      expect_no_leftover "$c"
      ;;
    web-no-syncfs)
      expect_code "$c" 0
      ! grep -q 'syncfs(' "$work/trace" || fail "$c: the file system was flushed: $(grep 'syncfs(' "$work/trace")"
      files=$(ls -A "$out/web" | wc -l)
      syncs=$(grep -c 'fsync(' "$work/trace")
      [ "$syncs" -gt "$files" ] || fail "$c: $syncs fsync calls for the $files files of the set and its folder"
      ;;
  esac
}

config_of() { [ "$1" = foreign-config ] && echo 'C:\OUT\VESKA.CFG' || echo 'C:\VESKA.CFG'; }

for mode in 0777 1777; do
  for c in foreign-filelist foreign-backup foreign-backup-lower foreign-logo foreign-config; do
    new_board "$mode"
    prepare "$c"
    run "$(config_of "$c")"
    check "$c"
    echo "ran $c in a $mode folder"
  done
done
for c in own-link dev-null fifo kept-owner planted-file damaged-fildir damaged-fildir-no-backup; do
  new_board 0777
  prepare "$c"
  run
  check "$c"
  echo "ran $c"
done

# Hard links, huge and growing files, '..' and control bytes.
for c in hardlink-setuid-filelist hardlink-setgid-filelist hardlink-setuid-backup hardlink-setgid-backup \
  hardlink-logo hardlink-fildir hardlink-config own-hardlinks nobody-own-hardlink sparse-fildir growing-fildir \
  sparse-logo backup-no-room dotdot-names; do
  new_board 0777 template-update
  prepare "$c"
  opts=
  [ "$c" = sparse-logo ] && opts=--strict
  case $c in
    hardlink-config)
      timeout 60 "$build/qz-cfg" --set Sorted=Y "$out/VESKA.CFG" >"$work/console" 2>"$work/stderr" </dev/null
      code=$?
      ;;
    backup-no-room)
      # The output folder a small disk of its own, in a mount namespace of the run's own.
      unshare -m true 2>/dev/null || { echo "SKIP: $c: no mount namespace here"; continue; }
      QZ_DRIVE_C=$board unshare -m sh -c '
        mount -t tmpfs -o size=256k qz-small "$1" && cp "$2" "$1/LOGO.TXT" && printf previous >"$1/FILDIR.BAK" || exit 9
        timeout 60 "$3" "C:\VESKA.CFG" >"$4/console" 2>"$4/stderr" </dev/null
        echo $? >"$4/code"
        cp "$1/FILDIR.BAK" "$4/bak.after"' sh "$out" "$work/logo.txt" "$veska" "$work"
      code=$(cat "$work/code")
      ;;
    dotdot-names) cd "$board" && run && cd "$OLDPWD" ;;
    *) run ;;
  esac
  check "$c"
  echo "ran $c"
done

# The web folder's cases. A slow run waits for its LOGO-file, which qz-hold
# keeps locked, with its new set's folder made beside the web folder.
run_web() { QZ_DRIVE_C=$board timeout 60 "$veska" --html "$out/web" 'C:\VESKA.CFG' >"$work/console" 2>"$work/stderr" </dev/null; code=$?; }
start_slow_run() {
  printf 'SLOWLOGO\r\n' >"$out/SLOW.TXT"
  cp "$board/VESKA.CFG" "$board/SLOW.CFG"
  "$build/qz-cfg" --set 'LogoPath=C:\OUT\SLOW.TXT' --set Retries=60 --set RetryDelay=1000 "$board/SLOW.CFG" >/dev/null ||
    stop "qz-cfg --set on SLOW.CFG"
  rm -f "$work/ctl" "$work/hold.out"
  mkfifo "$work/ctl"
  QZ_DRIVE_C=$board "$build/qz-hold" 'C:\OUT\SLOW.TXT' 0x12 <"$work/ctl" >"$work/hold.out" 2>&1 &
  hold_pid=$!
  exec 3>"$work/ctl"
  n=0
  until grep -q held "$work/hold.out" 2>/dev/null; do
    n=$((n + 1))
    [ $n -lt 500 ] || stop "qz-hold did not hold the slow run's LOGO-file: $(cat "$work/hold.out")"
    sleep 0.01
  done
  ls -A "$out" >"$work/before"
  QZ_DRIVE_C=$board "$veska" --html "$out/web" 'C:\SLOW.CFG' >"$work/slow.out" 2>"$work/slow.err" </dev/null 3>&- &
  slow_pid=$!
  n=0
  until slow_folder=$out/$(ls -A "$out" | grep -vxF -f "$work/before" | grep '^\.web\.qz') &&
    [ -f "$slow_folder/.qz-run" ] && grep -q 'Scan last month' "$work/slow.out"; do
    n=$((n + 1))
    [ $n -lt 1000 ] || stop "the slow run made no folder beside the web folder"
    sleep 0.01
  done
  slow_files=$(ls -A "$slow_folder")
}
end_slow_run() {   # lets the slow run go on to its end
  exec 3>&-
  wait "$hold_pid"
  wait "$slow_pid"
  slow_code=$?
  hold_pid="" slow_pid=""
}
kill_slow_run() {
  start_slow_run
  kill -KILL "$slow_pid"
  wait "$slow_pid" 2>/dev/null
  end_slow_run
  leftover=$slow_folder
  [ -d "$leftover" ] || stop "the killed run left no folder"
}
expect_no_leftover() {
  left=$(ls -d "$out"/.web.qz* 2>/dev/null)
  [ -z "$left" ] || fail "$1: left beside the web folder: $left"
}
# A case that stops the test ends its slow run and qz-hold too.
trap '[ -z "${slow_pid:-}" ] || kill -KILL "$slow_pid" 2>/dev/null
  [ -z "${hold_pid:-}" ] || kill "$hold_pid" 2>/dev/null
  [ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT INT TERM
for c in web-foreign-folder web-group-folder web-killed-leftover web-foreign-leftover web-live-run web-no-syncfs; do
  new_board 0777
  prepare "$c"
  if [ "$c" = web-no-syncfs ]; then
    command -v strace >/dev/null 2>&1 || { echo "SKIP: $c needs strace"; continue; }
    run_web   # the second run also replaces an old set
    # (LeakSanitizer, in a sanitized build, cannot work under strace)
    QZ_DRIVE_C=$board ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
      strace -f -qq -e trace=syncfs,fsync -o "$work/trace" "$veska" --html "$out/web" 'C:\VESKA.CFG' \
      >"$work/console" 2>"$work/stderr" </dev/null
    code=$?
  else
    run_web
  fi
  check "$c"
  echo "ran $c"
done

finish host_safety
