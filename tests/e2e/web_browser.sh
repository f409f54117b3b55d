#!/bin/sh
# The web pages in a real browser: headless Chromium opens index.html and a
# directory page from file://. Its DOM (--dump-dom) must hold the rows of
# the board's records in the FILELIST's order, the links between the pages,
# and the hostile descriptions as text (no element made of them); a
# screenshot of each page must not be blank. Then, driven through the
# DevTools protocol (lib/web_checks.py) on the hostile board and on a
# generated board of 100,000 records, over a local HTTP server on 127.0.0.1
# and over file://: the search, sorting from the address, the phone width
# and the newest files' pages against the new-files list.
#   sh web_browser.sh BUILD_DIR SOURCE_DIR
# Skipped (exit 77) when chromium or python3-websocket is not installed:
# apt-get install chromium python3-websocket.
# WEB_SHOTS=FOLDER keeps the screenshots there.
set -u
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
# The DevTools client: Debian's python3-websocket, for the system's python3
# where the python3 on PATH is another one.
py=python3
python3 -c 'import websocket' 2>/dev/null || py=/usr/bin/python3
if ! command -v chromium >/dev/null 2>&1 || ! "$py" -c 'import websocket' 2>/dev/null; then
  echo "SKIPPED: chromium or python3-websocket is not installed; to run this test: apt-get install chromium python3-websocket"
  exit 77
fi
work=$(mktemp -d)
server=
trap '[ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$work"' EXIT
fails=0
fail() { echo "FAIL: $*" >&2; fails=$((fails + 1)); }

cp "$source/tests/e2e/web/board.txt" "$work/board.txt"
iconv -f UTF-8 -t CP437 "$source/tests/e2e/web/logo.txt" >"$work/logo.txt"
eval "$("$build/qz-mkboard" "$work/board.txt" "$work/board")"
# New: the files dated after 17 December 1995.
days=$(python3 -c 'import datetime; print((datetime.date.today() - datetime.date(1995, 12, 17)).days)')
(cd "$work/board" && "$build/qz-veska" --quiet --html "$work/web" --html-page 3 --new-days "$days" \
  --new-list "$work/new.txt" --json "$work/web/board.json" VESKA.CFG) >"$work/run.log" 2>&1 ||
  { cat "$work/run.log"; echo "FAIL: qz-veska"; exit 1; }

flags="--headless --disable-gpu --disable-quic --no-first-run --disable-background-networking --disable-component-update --disable-sync"
[ "$(id -u)" = 0 ] && flags="$flags --no-sandbox"
browse() {   # what page output...
  profile=$(mktemp -d "$work/profile.XXXXXX")
  # shellcheck disable=SC2086
  timeout 120 chromium $flags --user-data-dir="$profile" "$@" 2>>"$work/chromium.log"
}
for page in index.html dir-000.html dir-000-3.html; do
  browse --dump-dom "file://$work/web/$page" >"$work/$page.dom" || fail "chromium --dump-dom $page"
done
for page in index.html dir-000.html; do
  browse --window-size=1000,800 --screenshot="$work/$page.png" "file://$work/web/$page" >/dev/null ||
    fail "chromium --screenshot $page"
done

python3 - "$work" <<'PY' || fails=$((fails + 1))
import sys, zlib, struct
from html.parser import HTMLParser
work = sys.argv[1]
problems = []

class Dom(HTMLParser):
    def __init__(self):
        super().__init__()
        self.rows, self.row, self.cell, self.tags, self.links, self.scripts = [], None, None, [], [], 0
        self.inbody = False
    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        self.tags.append(tag)
        if tag == 'tbody': self.inbody = True
        if tag == 'tr' and self.inbody: self.row = []
        if tag == 'td' and self.row is not None: self.cell = {'text': '', 'attrs': a}
        if tag in ('time',) and self.cell is not None: self.cell['datetime'] = a.get('datetime')
        if tag == 'a': self.links.append((a.get('href'), a.get('rel')))
        if tag == 'script': self.scripts += 1
    def handle_endtag(self, tag):
        if tag == 'td' and self.cell is not None: self.row.append(self.cell); self.cell = None
        if tag == 'tr' and self.row is not None: self.rows.append(self.row); self.row = None
        if tag == 'tbody': self.inbody = False
    def handle_data(self, data):
        if self.cell is not None: self.cell['text'] += data

def dom(page):
    d = Dom(); d.feed(open(f'{work}/{page}.dom', encoding='utf-8').read()); return d

# The FILELIST's lines of directory 0, in order: name, downloads, description.
filelist = open(f'{work}/board/BBS/FILELIST.TXT', 'rb').read().decode('cp437').split('\r\n')
start = next(i for i, l in enumerate(filelist) if 'Directory: Utilities & tools' in l)
lines = [l for l in filelist[start:start + 20] if len(l) > 38 and l[19] == '/' and l[22] == '/']
expected = [(l[3:15].strip(), l[39:]) for l in lines]
if len(expected) != 7: problems.append(f'directory 0 has {len(expected)} lines in the FILELIST')

first, last = dom('dir-000.html'), dom('dir-000-3.html')
got = [(r[0]['text'].replace('private', '').replace('new', '').strip(), r[4]['text']) for r in first.rows]
if got != expected[:3]: problems.append(f'rows of dir-000.html {got} != FILELIST {expected[:3]}')
got = [(r[0]['text'].replace('private', '').replace('new', '').strip(), r[4]['text']) for r in last.rows]
if got != expected[6:]: problems.append(f'rows of dir-000-3.html {got} != FILELIST {expected[6:]}')
r = first.rows[0]
if r[1].get('datetime') != '1995-12-20' or r[2]['attrs'].get('data-bytes') != '2345678' or r[3]['text'] != '17':
    problems.append(f'first row {r}')
if 'new' not in r[0]['text']: problems.append('HOSTILE1.ZIP (dated 20 December 1995) has no new mark')
if 'new' in first.rows[1][0]['text']: problems.append('HOSTILE2.ZIP (dated 14 December 1995) has a new mark')
if 'private' not in first.rows[2][0]['text']: problems.append('PRIVATE.ZIP has no private mark')
for d, page in ((first, 'dir-000.html'), (last, 'dir-000-3.html')):
    if 'img' in d.tags: problems.append(f'an img element in {page}')
    if d.scripts != 1: problems.append(f'{d.scripts} script elements in {page}')
    if 'input' not in d.tags: problems.append(f'the filter box is missing from {page}')
    if ('index.html', None) not in d.links: problems.append(f'{page} has no link to the index')
if ('dir-000-2.html', 'next') not in first.links or ('dir-000-3.html', None) not in first.links:
    problems.append(f'links of dir-000.html: {first.links}')
if ('dir-000-2.html', 'prev') not in last.links or ('dir-000.html', None) not in last.links:
    problems.append(f'links of dir-000-3.html: {last.links}')
index = dom('index.html')
for href in ('dir-000.html', 'dir-001.html', 'dir-002.html', 'new.html', 'board.json'):
    if (href, None) not in index.links: problems.append(f'the index does not link {href}')
names = [r[0]['text'] for r in index.rows]
if names != ['Utilities & tools', 'Games', "Bj¢rn's <b>corner</b>"]: problems.append(f'index rows {names}')
if 'b' in index.tags or 'img' in index.tags: problems.append('markup from the board in the index')

# A screenshot is not blank: its pixels take many values.
def pixel_values(path):
    data = open(path, 'rb').read()
    assert data[:8] == b'\x89PNG\r\n\x1a\n'
    at, idat = 8, b''
    while at < len(data):
        length, kind = struct.unpack('>I4s', data[at:at + 8])
        if kind == b'IDAT': idat += data[at + 8:at + 8 + length]
        at += 12 + length
    return len(set(zlib.decompress(idat)))
for page in ('index.html', 'dir-000.html'):
    n = pixel_values(f'{work}/{page}.png')
    if n < 16: problems.append(f'the screenshot of {page} looks blank ({n} byte values)')
for p in problems: print('FAIL:', p)
sys.exit(1 if problems else 0)
PY
# A board of 100,000 records: the files of the last 30 days are new.
"$build/qz-mkboard" --generate 100000 --dirs 256 "$work/big" >/dev/null || { echo "FAIL: qz-mkboard --generate"; exit 1; }
(cd "$work/big" && QZ_DRIVE_C="$work/big" "$build/qz-veska" --quiet --html "$work/web100k" --new-days 30 \
  --new-list "$work/new100k.txt" VESKA.CFG) >"$work/run100k.log" 2>&1 ||
  { cat "$work/run100k.log"; echo "FAIL: qz-veska on 100,000 records"; exit 1; }
# Both sets over HTTP from 127.0.0.1, the server bounded in time.
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
timeout 900 python3 -m http.server --bind 127.0.0.1 --directory "$work" "$port" >"$work/http.log" 2>&1 &
server=$!
python3 -c "
import socket, sys, time
for _ in range(100):
    try: socket.create_connection(('127.0.0.1', $port), 1).close(); sys.exit(0)
    except OSError: time.sleep(0.1)
sys.exit(1)" || fail "the local HTTP server did not start"
http=http://127.0.0.1:$port
"$py" "$source/tests/e2e/lib/web_checks.py" "$work" "${WEB_SHOTS:--}" \
  "hostile board|$work/web|$work/new.txt|$http/web/" "hostile board|$work/web|$work/new.txt|file://$work/web/" \
  "100,000 records|$work/web100k|$work/new100k.txt|$http/web100k/" \
  "100,000 records|$work/web100k|$work/new100k.txt|file://$work/web100k/" || fails=$((fails + 1))
[ $fails = 0 ] || { echo "$fails failure(s)"; tail -n 20 "$work/chromium.log"; exit 1; }
echo "browser: index, directory, newest files and search checked in chromium, over HTTP and file://"
