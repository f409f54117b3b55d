#!/bin/sh
# qz-mkboard writes MBBS's configuration file, FILDIR, FILFAT and VESKA.CFG
# with every described value at its offset.
#   sh tests/e2e/mkboard.sh BUILD_DIR SOURCE_DIR
set -u
build=$1
tool="$build/qz-mkboard"
work=$(mktemp -d "${TMPDIR:-/tmp}/qz-mkboard-e2e.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Unsigned bytes, or little-endian signed 16/32-bit numbers, at an offset.
u8s() { od -An -v -tu1 -j "$2" -N "$3" "$1" | tr -s ' \n' '  ' | sed 's/^ //;s/ $//'; }
s16() { od -An -td2 --endian=little -j "$2" -N 2 "$1" | tr -d ' \n'; }
s32() { od -An -td4 --endian=little -j "$2" -N 4 "$1" | tr -d ' \n'; }
# A length-prefixed string at an offset.
pstr() {
  len=$(u8s "$1" "$2" 1)
  dd if="$1" bs=1 skip=$(($2 + 1)) count="$len" 2>/dev/null
}
size() { wc -c <"$1" | tr -d ' '; }

expect() {  # what actual expected
  [ "$2" = "$3" ] || fail "$1: got '$2', expected '$3'"
}

[ -x "$tool" ] || { echo "FAIL: $tool not built" >&2; exit 1; }

printf 'Logo line\r\n' >"$work/logo.txt"
cat >"$work/board.txt" <<'DESC'
# a small board with odd values
mbbs-config C:\BBS\MBBS.CNF
bbs-name "Test % BBS"
data-path C:\BBS\DATA\
highest-dir 300
public-conf 7
config-version 8
subst-number 12
dir 0 "Alpha" order=1
dir 100 "Hundred" order=0
dir 5 "Fills position 2"
conf 76 "Conf76"
file 0 A.ZIP desc="First ""one""" date=1994-03-15 time=10:20:30 size=1234 dl=5 conf=7 mark=0
file 100 B.ZIP date=5-02-31 size=-1 listable=0 dirnum=300 conf=-1 raw=125:DEADBEEF
file 0 C.ZIP chain path=D:\OTHER\C.ZIP desc="Blåbær{1A}"
file 100 "" chain
fat 2 start=-1 finish=5 extend=99
cfg FilelistPath C:\BBS\FILES.TXT
cfg Sorted no
cfg DirOrder F
cfg Retries 3
cfg DirExcluded 3 255
cfg ConfExcluded 225
copy logo.txt C:\BBS\LOGO.TXT
blob C:\BBS\FILES\A.ZIP 1234
DESC

out="$work/out"
mapping=$("$tool" "$work/board.txt" "$out") || fail "qz-mkboard ended with $?"
expect "drive mapping" "$mapping" "export QZ_DRIVE_C='$out'"

mbbs="$out/BBS/MBBS.CNF"
expect "MBBS config size" "$(size "$mbbs")" 19934
expect "ConfigVersion" "$(s16 "$mbbs" 4)" 8
expect "BbsName" "$(pstr "$mbbs" 6)" "Test % BBS"
expect "HighestConf" "$(s16 "$mbbs" 327)" 76
expect "HighestDir" "$(s16 "$mbbs" 329)" 300
expect "DataPath" "$(pstr "$mbbs" 339)" 'C:\BBS\DATA\'
expect "SubstNumber" "$(s16 "$mbbs" 890)" 12
expect "PublicConf" "$(s16 "$mbbs" 8481)" 7
expect "dir 0 name" "$(pstr "$mbbs" 3885)" Alpha
expect "dir 100 name" "$(pstr "$mbbs" 9133)" Hundred
expect "conf 76 name" "$(pstr "$mbbs" 14125)" Conf76
expect "FileOrder 0..2" "$(u8s "$mbbs" 8311 3)" "100 0 5"

fildir="$out/BBS/DATA/FILDIR"
expect "FILDIR size" "$(size "$fildir")" 1024
expect "rec 0 name" "$(pstr "$fildir" 0)" A.ZIP
expect "rec 0 path" "$(pstr "$fildir" 13)" 'C:\BBS\FILES\A.ZIP'
expect "rec 0 description" "$(pstr "$fildir" 74)" 'First "one"'
expect "rec 0 date and time" "$(u8s "$fildir" 115 6)" "94 3 15 10 20 30"
expect "rec 0 size" "$(s32 "$fildir" 121)" 1234
expect "rec 0 downloads" "$(s32 "$fildir" 129)" 5
expect "rec 0 dir, conf, listable, mark" "$(u8s "$fildir" 134 7)" "0 0 7 0 1 0 0"
expect "rec 1 name" "$(pstr "$fildir" 256)" B.ZIP
expect "rec 1 date" "$(u8s "$fildir" $((256 + 115)) 3)" "5 2 31"
expect "rec 1 size" "$(s32 "$fildir" $((256 + 121)))" -1
expect "rec 1 raw patch" "$(u8s "$fildir" $((256 + 125)) 4)" "222 173 190 239"
expect "rec 1 dir, conf, listable, mark" "$(u8s "$fildir" $((256 + 134)) 7)" "44 1 255 255 0 255 255"
expect "rec 2 name (chain)" "$(pstr "$fildir" 512)" C.ZIP
expect "rec 2 path" "$(pstr "$fildir" $((512 + 13)))" 'D:\OTHER\C.ZIP'
expect "rec 2 description in CP437" "$(u8s "$fildir" $((512 + 74)) 8)" "7 66 108 134 98 145 114 26"
expect "rec 3 empty slot" "$(u8s "$fildir" 768 1)" 0
expect "rec 3 dir" "$(s16 "$fildir" $((768 + 134)))" 100

filfat="$out/BBS/DATA/FILFAT"
expect "FILFAT size" "$(size "$filfat")" 3084
# directory d is at index d + 1: bytes 4(d+1) of each 1028-byte record
expect "dir 0 start, finish, extend" "$(s32 "$filfat" 4) $(s32 "$filfat" 1032) $(s32 "$filfat" 2060)" "0 0 2"
expect "dir 100 start, finish, extend" "$(s32 "$filfat" 404) $(s32 "$filfat" 1432) $(s32 "$filfat" 2460)" "1 1 3"
expect "dir 1 without records" "$(s32 "$filfat" 8) $(s32 "$filfat" 1036) $(s32 "$filfat" 2064)" "-1 -1 -1"
expect "dir 2 overridden" "$(s32 "$filfat" 12) $(s32 "$filfat" 1040) $(s32 "$filfat" 2068)" "-1 5 99"
expect "index 0" "$(s32 "$filfat" 0)" 0

cfg="$out/VESKA.CFG"
expect "VESKA.CFG size" "$(size "$cfg")" 739
expect "MbbsConfigPath" "$(pstr "$cfg" 0)" 'C:\BBS\MBBS.CNF'
expect "FilelistPath" "$(pstr "$cfg" 122)" 'C:\BBS\FILES.TXT'
expect "Retries" "$(s16 "$cfg" 244)" 3
expect "DirOrder" "$(pstr "$cfg" 248)" F
expect "Sorted" "$(u8s "$cfg" 254 1)" 0
expect "DirExcluded 2..4" "$(u8s "$cfg" 259 3)" "0 1 0"
expect "DirExcluded 255" "$(u8s "$cfg" 512 1)" 1
expect "ConfExcluded 225" "$(u8s "$cfg" 738 1)" 1
expect "copied LOGO-file" "$(od -An -c "$out/BBS/LOGO.TXT" | tr -s ' ')" " L o g o l i n e \r \n"
expect "blob size" "$(size "$out/BBS/FILES/A.ZIP")" 1234

# The demo board's description is valid.
"$tool" "$2/demo/board.txt" "$work/demo" >/dev/null || fail "demo/board.txt"
expect "demo LOGO-file copied" "$(cmp -s "$2/demo/logo.txt" "$work/demo/BBS/LOGO.TXT" && echo same)" same

# Lower-case host names; odd sizes.
cat >"$work/odd.txt" <<'DESC'
file 0 X.ZIP
filfat-size 3083
fildir-tail 100
mbbs-size 1000
cfg-size 555
DESC
"$tool" --lowercase "$work/odd.txt" "$work/lower" >/dev/null || fail "odd board"
expect "lower-case FILDIR with tail" "$(size "$work/lower/bbs/data/fildir")" 356
expect "short FILFAT" "$(size "$work/lower/bbs/data/filfat")" 3083
expect "short MBBS config" "$(size "$work/lower/bbs/bbsmajor.cnf")" 1000
expect "old-size VESKA.CFG" "$(size "$work/lower/veska.cfg")" 555

# A mistake names its line and gives exit code 2.
printf 'bbs-name ok\nfile 0 A.ZIP sise=3\n' >"$work/bad.txt"
"$tool" "$work/bad.txt" "$work/bad" 2>"$work/bad.err" >/dev/null
expect "exit code of a bad description" "$?" 2
grep -q 'line 2: unknown file field "sise"' "$work/bad.err" || fail "bad description message: $(cat "$work/bad.err")"

# Generated boards: sizes, layout and the same bytes for the same seed.
"$tool" --generate 3000 --dirs 16 "$work/gen1" >/dev/null || fail "generate"
"$tool" --generate 3000 --dirs 16 "$work/gen2" >/dev/null || fail "generate again"
gen="$work/gen1/BBS/DATA"
expect "generated FILDIR size" "$(size "$gen/FILDIR")" $((3000 * 256))
cmp -s "$gen/FILDIR" "$work/gen2/BBS/DATA/FILDIR" || fail "same seed gave different FILDIRs"
expect "generated record 0" "$(pstr "$gen/FILDIR" 0)" FILELIST.TXT
expect "generated ranges" "$(s32 "$gen/FILFAT" 4) $(s32 "$gen/FILFAT" $((1028 + 64)))" "0 1999"
expect "generated unused directory" "$(s32 "$gen/FILFAT" 68)" -1
extend=$(s32 "$gen/FILFAT" $((2056 + 4)))
[ "$extend" -ge 2000 ] && [ "$extend" -lt 3000 ] || fail "dir 0's chain start $extend is not in the chain"
"$tool" --generate 3000 --dirs 16 --cfg-only --cfg-name SORTED.CFG --set Sorted=yes --set "DirExcluded=1 2" \
  "$work/gen1" >/dev/null || fail "generate --cfg-only"
expect "second setting Sorted" "$(u8s "$work/gen1/SORTED.CFG" 254 1)" 1
expect "second setting DirExcluded" "$(u8s "$work/gen1/SORTED.CFG" 257 3)" "0 1 1"
expect "first setting unchanged" "$(u8s "$work/gen1/VESKA.CFG" 254 1)" 0

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
echo "mkboard: all checks passed"
