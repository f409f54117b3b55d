#!/bin/sh
# The ZIP archive (--zip) and the Atom feed (--atom) of whole qz-veska runs:
# - Python's zipfile and unzip -t read the archive; its members are the
#   FILELIST and the new-files list byte for byte; its header fields follow
#   the rules of DOS unzip tools (made by MS-DOS, version 2.0 needed,
#   deflated, no data descriptor, no extra field, the DOS time the
#   FILELIST's creation time); its comment names the board and that time;
# - the feed parses with xml.etree and feedparser (no bozo) on the hostile
#   board in both layouts and on a 100,000-record board: its required
#   elements, at most --atom-entries entries, newest first, none dated in
#   the future, every link a page of the web set holding the row's anchor;
#   the set's new.atom is the feed and every page's head names it, without
#   --atom none does;
# - the entries' ids are the same over two runs, and new for a re-dated file.
#   sh zip_atom.sh BUILD_DIR SOURCE_DIR
set -u
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
fails=0
fail() { echo "FAIL: $*" >&2; fails=$((fails + 1)); }
command -v unzip >/dev/null 2>&1 || { echo "skipped: unzip is not installed (apt-get install unzip)"; exit 77; }
# feedparser is Debian's python3-feedparser: the system's Python has it.
python=
for p in python3 /usr/bin/python3; do
  if "$p" -c 'import feedparser' 2>/dev/null; then python=$p; break; fi
done
[ -n "$python" ] || { echo "skipped: python3-feedparser is not installed"; exit 77; }

site=https://bbs.example.org/files/
# Every file of the hostile board is within the days, one is in the future.
days=20000
iconv -f UTF-8 -t CP437 "$source/tests/e2e/web/logo.txt" >"$work/logo.txt"
make_board() {   # folder extra-lines
  mkdir -p "$1"
  cp "$source/tests/e2e/web/board.txt" "$work/logo.txt" "$1/"
  printf '%s' "$2" >>"$1/board.txt"
  printf 'file 1 FUTURE.ZIP desc="Dated in the future" date=2099-01-01 size=1 dl=0\n' >>"$1/board.txt"
  "$build/qz-mkboard" "$1/board.txt" "$1/board" >/dev/null || { echo "FAIL: qz-mkboard $1"; exit 1; }
}
veska() {   # board-folder tag [option]...
  run_board=$1 run_tag=$2
  shift 2
  (cd "$run_board/board" && QZ_DRIVE_C="$run_board/board" "$build/qz-veska" --quiet "$@" VESKA.CFG) \
    >"$work/$run_tag.out" 2>"$work/$run_tag.err"
}

# The archive against the files it holds, and its header fields.
check_zip() {   # tag archive filelist newlist
  "$python" - "$@" <<'PY' || fail "$1: the archive"
import re, sys, zipfile
tag, archive, filelist, newlist = sys.argv[1:]
problems = []
z = zipfile.ZipFile(archive)
if z.testzip() is not None: problems.append('a member fails its CRC')
names = [i.filename for i in z.infolist()]
if names != ['FILELIST.TXT', 'NEWFILES.TXT']: problems.append(f'members {names}')
for name, path in (('FILELIST.TXT', filelist), ('NEWFILES.TXT', newlist)):
    if z.read(name) != open(path, 'rb').read(): problems.append(f'{name} is not {path} byte for byte')
head = open(filelist, 'rb').read().decode('cp437')
d, m, y, hh, mm, ss = map(int, re.search(r'(\d\d)/(\d\d)/(\d{4}) at (\d\d):(\d\d):(\d\d)', head).groups())
raw = open(archive, 'rb').read()
for i in z.infolist():
    fields = {'made by MS-DOS': (i.create_system, 0), 'made by version 2.0': (i.create_version, 20),
              'version needed 2.0': (i.extract_version, 20), 'deflated': (i.compress_type, 8),
              'no data descriptor, no encryption': (i.flag_bits & 9, 0), 'no extra field': (i.extra, b''),
              'DOS time': (i.date_time, (y, m, d, hh, mm, ss - ss % 2))}
    for what, (got, want) in fields.items():
        if got != want: problems.append(f'{i.filename}: {what}: {got!r}, not {want!r}')
    local = raw[i.header_offset:i.header_offset + 30]
    if int.from_bytes(local[28:30], 'little') != 0: problems.append(f'{i.filename}: an extra field in the local header')
    if int.from_bytes(local[6:8], 'little') & 8: problems.append(f'{i.filename}: bit 3 in the local header')
    if int.from_bytes(local[22:26], 'little') != i.file_size: problems.append(f'{i.filename}: no size in the local header')
comment = z.comment.decode('cp437')
when = f'{y:04d}-{m:02d}-{d:02d} {hh:02d}:{mm:02d}:{ss:02d}'
if 'Web <Test> BBS & friends' not in comment or when not in comment: problems.append(f'comment {comment!r}')
for p in problems: print(f'{tag}: {p}')
sys.exit(1 if problems else 0)
PY
  unzip -tq "$2" >"$work/unzip.txt" 2>&1 || fail "$1: unzip -t: $(cat "$work/unzip.txt")"
}

# The feed: parsed both ways, its elements, its order, its links.
check_feed() {   # tag feed web-folder limit
  "$python" - "$@" <<'PY' || fail "$1: the feed"
import datetime, feedparser, os, re, sys, xml.etree.ElementTree as ET
tag, feed, web, limit = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
problems = []
A = '{http://www.w3.org/2005/Atom}'
root = ET.parse(feed).getroot()
for name in ('title', 'id', 'updated', 'author', 'generator'):
    if root.find(A + name) is None: problems.append(f'feed without {name}')
links = {l.get('rel'): l.get('href') for l in root.findall(A + 'link')}
if links.get('self') != 'https://bbs.example.org/files/new.atom' or links.get('alternate') != 'https://bbs.example.org/files/index.html':
    problems.append(f'feed links {links}')
entries = root.findall(A + 'entry')
if not 0 < len(entries) <= limit: problems.append(f'{len(entries)} entries, at most {limit}')
today = datetime.date.today().isoformat()
dates = []
for e in entries:
    for name in ('title', 'id', 'updated', 'content', 'category', 'link'):
        if e.find(A + name) is None: problems.append(f'an entry without {name}')
    updated = e.findtext(A + 'updated')
    if not re.fullmatch(r'\d{4}-\d\d-\d\dT00:00:00[+-]\d\d:\d\d', updated): problems.append(f'updated {updated}')
    dates.append(updated[:10])
    if updated[:10] > today: problems.append(f'{e.findtext(A + "title")} dated in the future')
    href = e.find(A + 'link').get('href')
    m = re.fullmatch(re.escape('https://bbs.example.org/files/') + r'(dir-\d{3}(?:-\d+)?\.html)#(f-[A-Za-z0-9._-]+)', href)
    if not m: problems.append(f'link {href}'); continue
    page = os.path.join(web, m.group(1))
    if not os.path.exists(page) or f'<tr id="{m.group(2)}">' not in open(page, encoding='utf-8').read():
        problems.append(f'{href}: no row {m.group(2)} on {m.group(1)}')
if dates != sorted(dates, reverse=True): problems.append('entries not newest first')
if len({e.findtext(A + 'id') for e in entries}) != len(entries): problems.append('an id given twice')
parsed = feedparser.parse(open(feed, 'rb').read())
if parsed.bozo: problems.append(f'feedparser: {parsed.bozo_exception}')
if len(parsed.entries) != len(entries): problems.append('feedparser sees other entries')
for p in problems[:20]: print(f'{tag}: {p}')
sys.exit(1 if problems else 0)
PY
}

ids() {   # feed: "title date id" per entry
  "$python" - "$1" <<'PY'
import sys, xml.etree.ElementTree as ET
A = '{http://www.w3.org/2005/Atom}'
for e in ET.parse(sys.argv[1]).getroot().findall(A + 'entry'):
    print(e.findtext(A + 'title'), e.findtext(A + 'updated')[:10], e.findtext(A + 'id'))
PY
}

for layout in plain extended; do
  b=$work/$layout
  extra=""
  [ $layout = extended ] && extra='cfg ExtendedAscii yes
cfg Sorted yes
'
  make_board "$b" "$extra"
  veska "$b" $layout --html "$b/web" --html-page 2 --new-list "$b/NEWFILES.TXT" --new-days $days \
    --zip "$b/FILELIST.ZIP" --atom "$b/feed.atom" --site-url "$site" ||
    fail "$layout: exit status $?: $(cat "$work/$layout.err")"
  check_zip $layout "$b/FILELIST.ZIP" "$b/board/BBS/FILELIST.TXT" "$b/NEWFILES.TXT"
  check_feed $layout "$b/feed.atom" "$b/web" 50
  cmp -s "$b/feed.atom" "$b/web/new.atom" || fail "$layout: the web set's new.atom is not the feed"
  grep -q FUTURE.ZIP "$b/board/BBS/FILELIST.TXT" || fail "$layout: the future file is not listed"
  grep -q FUTURE.ZIP "$b/feed.atom" && fail "$layout: the feed holds a file dated in the future"
  for page in "$b"/web/*.html; do
    grep -q '<link rel="alternate" type="application/atom+xml" title="[^"]*" href="new.atom">' "$page" ||
      fail "$layout: $(basename "$page") does not name the feed"
    if command -v tidy >/dev/null 2>&1; then
      tidy -e -q "$page" >"$work/tidy.txt" 2>&1 || fail "$layout: tidy on $(basename "$page"): $(cat "$work/tidy.txt")"
    fi
  done
done

# Without --atom no page names a feed; the rows keep their anchors.
b=$work/plain
veska "$b" nofeed --html "$b/web" || fail "no feed: exit status $?"
grep -l 'application/atom+xml' "$b"/web/*.html >/dev/null && fail "a page names a feed without --atom"
grep -q '<tr id="f-HOSTILE1.ZIP">' "$b/web/dir-000.html" || fail "no row anchor without --atom"

# Two runs give the same ids; a file dated anew gets a new one, the others keep theirs.
veska "$b" again --atom "$b/again.atom" --new-days $days || fail "second run: exit status $?"
[ "$(ids "$b/feed.atom")" = "$(ids "$b/again.atom")" ] || fail "the ids differ between two runs"
redated=$work/redated
make_board "$redated" ""
sed -i '/QUAKE.ZIP/s/date=1995-12-19/date=1995-12-23/' "$redated/board.txt"
rm -rf "$redated/board"
"$build/qz-mkboard" "$redated/board.txt" "$redated/board" >/dev/null || fail "qz-mkboard of the re-dated board"
veska "$redated" redated --atom "$redated/feed.atom" --new-days $days || fail "re-dated run: exit status $?"
ids "$b/feed.atom" | grep QUAKE >"$work/quake-old"
ids "$redated/feed.atom" | grep QUAKE >"$work/quake-new"
[ -s "$work/quake-new" ] && ! cmp -s "$work/quake-old" "$work/quake-new" && [ "$(cut -d' ' -f3 "$work/quake-old")" != "$(cut -d' ' -f3 "$work/quake-new")" ] ||
  fail "the re-dated file kept its id: $(cat "$work/quake-old") / $(cat "$work/quake-new")"
[ "$(ids "$b/feed.atom" | grep -v QUAKE)" = "$(ids "$redated/feed.atom" | grep -v QUAKE)" ] ||
  fail "the other files' ids changed with the re-dated one"

# An archive or a feed that cannot be created is a warning: the FILELIST is
# written, --strict gives status 3.
veska "$b" missing --zip "$work/no/such/FILELIST.ZIP" --atom "$work/no/such/new.atom"
status=$?
[ $status = 0 ] || fail "an uncreatable archive and feed: exit status $status"
grep -q "cannot create ZIP archive $work/no/such/FILELIST.ZIP" "$work/missing.err" &&
  grep -q "cannot create Atom feed $work/no/such/new.atom" "$work/missing.err" ||
  fail "an uncreatable archive and feed: no warnings: $(cat "$work/missing.err")"
veska "$b" strict --strict --zip "$work/no/such/FILELIST.ZIP"
[ $? = 3 ] || fail "an uncreatable archive with --strict: not status 3"

# A board of 100,000 records: the newest thousand, links included.
big=$work/big
"$build/qz-mkboard" --generate 100000 --seed 3 "$big/board" >/dev/null || fail "qz-mkboard --generate"
veska "$big" big --html "$big/web" --atom "$big/feed.atom" --atom-entries 1000 --new-days 36500 --site-url "$site" ||
  fail "100,000 records: exit status $?: $(cat "$work/big.err")"
check_feed big "$big/feed.atom" "$big/web" 1000
[ "$(grep -c '<entry>' "$big/feed.atom")" = 1000 ] || fail "100,000 records: not 1000 entries"

[ $fails = 0 ] && echo "zip and atom: all checks passed"
exit $((fails > 0))
