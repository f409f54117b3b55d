#!/bin/sh
# The renditions of whole qz-veska runs beside the FILELIST they come with:
# - every web page passes tidy -e;
# - the JSON, read with Python's json, has the FILELIST's figures: totals,
#   each section's header figures, and per file line the name, size in K,
#   downloads and description;
# - the UTF-8 text equals iconv -f CP437 (CP865 with --codepage 865) of the
#   FILELIST with CR LF made LF;
# - a web folder holding a file no run wrote, or whose parent cannot be
#   written (as nobody), stops the run before anything is written;
# - a rendition that cannot be written is a warning: the FILELIST is written,
#   --strict gives status 3; no temporary folder is left by a normal or a
#   failed run.
#   sh web_renditions.sh BUILD_DIR SOURCE_DIR
set -u
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
fails=0
fail() { echo "FAIL: $*" >&2; fails=$((fails + 1)); }
leftovers() { ls -a "$1" | grep -q '\.qz' && fail "$2: a temporary file or folder was left in $1"; }

cp "$source/tests/e2e/web/board.txt" "$work/board.txt"
iconv -f UTF-8 -t CP437 "$source/tests/e2e/web/logo.txt" >"$work/logo.txt"
for layout in plain extended; do
  mkdir -p "$work/$layout"
  cp "$work/board.txt" "$work/logo.txt" "$work/$layout/"
  [ $layout = extended ] && printf 'cfg ExtendedAscii yes\ncfg Sorted yes\n' >>"$work/$layout/board.txt"
  "$build/qz-mkboard" "$work/$layout/board.txt" "$work/$layout/board" >/dev/null || { echo "FAIL: qz-mkboard"; exit 1; }
done
export QZ_DRIVE_C

run() {   # layout tag [option]...
  layout=$1 tag=$2
  shift 2
  QZ_DRIVE_C="$work/$layout/board"
  (cd "$work/$layout/board" && "$build/qz-veska" --quiet "$@" VESKA.CFG) >"$work/$tag.out" 2>"$work/$tag.err"
}

for layout in plain extended; do
  out=$work/out-$layout
  mkdir -p "$out"
  run $layout $layout --html "$out/web" --html-page 2 --json "$out/board.json" --utf8 "$out/filelist.txt" \
    --new-list "$out/new.txt" --new-days 30 || fail "$layout: exit status $?: $(cat "$work/$layout.err")"
  filelist=$work/$layout/board/BBS/FILELIST.TXT
  leftovers "$out" "$layout"
  # tidy: no errors and no warnings on any page.
  if command -v tidy >/dev/null 2>&1; then
    for page in "$out"/web/*.html; do
      tidy -e -q "$page" >"$work/tidy.txt" 2>&1 || fail "$layout: tidy on $(basename "$page"): $(cat "$work/tidy.txt")"
    done
  else
    echo "note: tidy is not installed (apt-get install tidy): pages not checked with it"
  fi
  # UTF-8 text against iconv.
  iconv -f CP437 -t UTF-8 "$filelist" | sed 's/\r$//' >"$work/iconv.txt"
  cmp -s "$work/iconv.txt" "$out/filelist.txt" || fail "$layout: the UTF-8 text differs from iconv -f CP437 of the FILELIST"
  # JSON against the FILELIST.
  python3 - "$out/board.json" "$filelist" $layout <<'PY' || fail "$layout: the JSON differs from the FILELIST"
import json, re, sys
data = json.load(open(sys.argv[1], encoding='utf-8'))
text = open(sys.argv[2], 'rb').read().decode('cp437').split('\r\n')
problems = []
num = lambda s: int(s.replace(',', ''))
# The totals block: "nK in N files", "N downloads", "N directories".
joined = '\n'.join(text)
k, files = map(num, re.search(r'([\d,]+)K in ([\d,]+) files', joined).groups())
downloads = num(re.search(r'([\d,]+) downloads', joined[joined.index('TOTAL statistics'):]).group(1))
dirs = num(re.search(r'([\d,]+) directories', joined[joined.index('TOTAL statistics'):]).group(1))
t = data['totals']
if (t['kilobytes'], t['files'], t['downloads'], t['directories']) != (k, files, downloads, dirs):
    problems.append(f'totals {t} != {(k, files, downloads, dirs)}')
# The sections: header figures, then the file lines.
sections = [i for i, l in enumerate(text) if 'Directory: ' in l and i > joined[:joined.index('Here comes')].count('\n')]
if len(sections) != len(data['directories']): problems.append(f'{len(sections)} sections, {len(data["directories"])} in JSON')
for at, d in zip(sections, data['directories']):
    if d['name'] not in text[at]: problems.append(f'section {text[at].strip()} is {d["name"]} in JSON')
    m = re.search(r'([\d,]+)K in ([\d,]+) files', text[at + 2])
    n = re.search(r'([\d,]+) downloads', text[at + 3])
    if (num(m.group(1)), num(m.group(2)), num(n.group(1))) != (d['kilobytes'], d['files'], d['downloads']):
        problems.append(f'figures of {d["name"]}')
    lines = []
    for l in text[at + 7:]:
        if len(l) > 38 and l[19] == '/' and l[22] == '/': lines.append(l)
        elif lines or l == '': break
    if len(lines) != len(d['entries']): problems.append(f'{d["name"]}: {len(lines)} lines, {len(d["entries"])} entries')
    # Here every listed file is counted in its header: the sizes add up to its K.
    if sum((e['size'] + 512) // 1024 for e in d['entries']) != d['kilobytes']: problems.append(f'sizes of {d["name"]}')
    for l, e in zip(lines, d['entries']):
        dl = str(e['downloads'])[:4]
        if l[3:15].rstrip() != e['name'] or l[39:] != e['description'] or l[34:38].strip() != dl:
            problems.append(f'line {l!r} / entry {e}')
        if (l[2] == '*') != e['private']: problems.append(f'private mark of {e["name"]}')
        if (l[1] == 'I') != e['marked']: problems.append(f'the mark word of {e["name"]}')
        if (l[27:32] == '>10Mb') != (e['size'] >= 10239386): problems.append(f'size of {e["name"]}: {l[27:32]}')
        dd, mm, yy = l[17:25].split('/')
        if e['date'][2:] != f'{yy}-{mm}-{dd}': problems.append(f'date of {e["name"]}: {l[17:25]} / {e["date"]}')
for p in problems: print(p)
sys.exit(1 if problems else 0)
PY
done

# Code page 865: the UTF-8 text and the web pages take the other table.
run plain cp865 --codepage 865 --utf8 "$work/cp865.txt" --html "$work/web865" || fail "cp865: exit status $?"
iconv -f CP865 -t UTF-8 "$work/plain/board/BBS/FILELIST.TXT" | sed 's/\r$//' | cmp -s - "$work/cp865.txt" ||
  fail "the UTF-8 text with --codepage 865 differs from iconv -f CP865"
grep -q 'Bjørn' "$work/web865/index.html" || fail "the index with --codepage 865 lacks Bjørn"

# A web folder holding a file no run wrote: a warning, the folder left as
# it is, the FILELIST written all the same.
mkdir "$work/foreign"
echo notes >"$work/foreign/notes.txt"
rm -f "$work/plain/board/BBS/FILELIST.TXT"
run plain foreign --html "$work/foreign"
status=$?
[ $status = 0 ] || fail "a foreign file in the web folder: exit status $status, expected 0"
grep -q 'notes.txt' "$work/foreign.err" || fail "the warning does not name notes.txt: $(cat "$work/foreign.err")"
[ -s "$work/plain/board/BBS/FILELIST.TXT" ] || fail "no FILELIST beside the unusable web folder"
[ "$(ls -A "$work/foreign")" = notes.txt ] || fail "the foreign folder changed: $(ls -A "$work/foreign")"
leftovers "$work" foreign

# A failed run (no FILDIR) leaves no temporary folder beside the web folder.
mv "$work/plain/board/BBS/DATA/FILDIR" "$work/FILDIR.away"
run plain failed --html "$work/out-plain/web" --json "$work/failed.json"
[ $? = 1 ] || fail "a run without FILDIR did not stop with status 1"
mv "$work/FILDIR.away" "$work/plain/board/BBS/DATA/FILDIR"
leftovers "$work/out-plain" failed
[ -e "$work/failed.json" ] && fail "a stopped run left its JSON"
[ -f "$work/out-plain/web/index.html" ] || fail "a stopped run took the old web folder away"

# A rendition that cannot be written is a warning; --strict makes it status 3.
run plain warned --json "$work/no/such/folder/board.json" --utf8 "$work/plain.txt"
status=$?
[ $status = 0 ] || fail "an unwritable JSON file: exit status $status, expected 0"
expected="qz-veska: cannot create JSON file $work/no/such/folder/board.json ($work/no/such/folder/board.json): No such file or directory"
[ "$(cat "$work/warned.err")" = "$expected" ] || fail "the JSON file's cause line: $(cat "$work/warned.err"), expected: $expected"
[ -s "$work/plain/board/BBS/FILELIST.TXT" ] || fail "no FILELIST beside the failed JSON"
[ -s "$work/plain.txt" ] || fail "no UTF-8 text beside the failed JSON"
run plain strict --strict --json "$work/no/such/folder/board.json"
status=$?
[ $status = 3 ] || fail "--strict with an unwritable JSON file: exit status $status, expected 3"

# As another user: a web folder whose parent cannot be written is a warning.
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null 2>&1; then
  mkdir "$work/rootonly"
  cp -r "$work/plain/board" "$work/nobody-board"
  chown -R nobody "$work/nobody-board"
  # A copy of the program where nobody can reach it: the build folder may lie under /root.
  cp "$build/qz-veska" "$work/qz-veska"
  setpriv --reuid=nobody --regid=nogroup --clear-groups sh -c \
    "cd '$work/nobody-board' && QZ_DRIVE_C='$work/nobody-board' '$work/qz-veska' --quiet --html '$work/rootonly/web' VESKA.CFG" \
    >"$work/nobody.out" 2>"$work/nobody.err"
  status=$?
  [ $status = 0 ] || fail "an unwritable parent as nobody: exit status $status, expected 0"
  grep -q 'cannot be written' "$work/nobody.err" || fail "no cause for the unwritable parent: $(cat "$work/nobody.err")"
  [ -z "$(ls -A "$work/rootonly")" ] || fail "something was written into the unwritable parent"
fi

[ $fails = 0 ] || { echo "$fails failure(s)"; exit 1; }
echo "renditions: web pages, JSON, UTF-8 text and the web folder's rules checked"
