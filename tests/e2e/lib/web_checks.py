# What a visitor does with the web catalogue, in headless Chromium: the
# search finds a file of another directory by words of its description and
# by part of its name (as many files as the index holds that match, each
# linked to its row, a name met again in a directory to each file's own
# row); #sort=size-desc orders a page's rows by bytes; at
# 390 px no page but the LOGO's own block scrolls sideways and the index
# shows every column; new.html lists the files the new-files list lists.
#   python3 web_checks.py WORK SHOTS|- NAME:WEBDIR:NEWLIST:URL_BASE...
# URL_BASE is file:///... or http://127.0.0.1:PORT/...; SHOTS a folder for
# the screenshots of the first board (light and dark, desktop and phone).
import json
import os
import re
import sys
import urllib.parse

sys.path.insert(0, os.path.dirname(__file__))
from browser import Browser  # noqa: E402

work, shots = sys.argv[1], sys.argv[2]
problems = []


def problem(text):
    problems.append(text)
    print('FAIL:', text, flush=True)


def index_parts(web):
    """The search index's groups: (dir, dir name, first, entries) in order."""
    groups, n = [], 1
    while os.path.exists(f'{web}/search-{n}.js'):
        text = open(f'{web}/search-{n}.js', encoding='utf-8').read()
        m = re.fullmatch(r'qzSearchPart\((\d+),(.*)\);\n', text, re.S)
        groups += json.loads(m.group(2))
        n += 1
    return groups


def matches(entries, words):
    return [e for e in entries if all(w in (e[0] + ' ' + e[1]).lower() for w in words)]


def new_list_files(path):
    """(directory, name) of every file line of the new-files list."""
    lines = open(path, 'rb').read().decode('cp437').split('\r\n')
    files, directory = [], None
    # The sections follow the summary and totals: their headers name the directory.
    body = lines[next(i for i, l in enumerate(lines) if 'TOTAL statistics' in l):]
    for l in body:
        if 'Directory: ' in l:
            directory = l.split('Directory: ', 1)[1].strip(' \u2502\u2588\u2593\u2592\u2591')
        elif directory and len(l) > 38 and l[19] == '/' and l[22] == '/':
            files.append((directory, l[3:15].rstrip()))
    return sorted(files)


WIDTH_OK = 'document.documentElement.scrollWidth <= window.innerWidth'
STATUS = "document.getElementById('status').textContent"

browser = Browser(work)
checked_repeats = 0
try:
    for spec in sys.argv[3:]:
        name, web, new_list, base = spec.split('|')
        where = f'{name} over {base.split(":")[0]}'
        groups = index_parts(web)
        entries = [(g[0], g[1], g[2] + i, e) for g in groups for i, e in enumerate(g[3])]
        # The target: a file of the last directory the index holds, in the
        # middle of it, with its description's words and part of its name.
        last_dir = groups[-1][0]
        of_last = [x for x in entries if x[0] == last_dir]
        target = of_last[len(of_last) // 2]
        file_name, description = target[3][0], target[3][1]
        queries = [description, file_name[1:-2]]
        browser.view(1000)
        for q in queries:
            words = q.lower().split()
            expected = matches([x[3] for x in entries], words)
            url = base + 'search.html?q=' + urllib.parse.quote(q)
            if not browser.open(url, "/\\.$/.test(document.getElementById('status').textContent)"):
                problem(f'{where}: search for {q!r} did not end: {browser.evaluate(STATUS)!r}')
                continue
            status = browser.evaluate(STATUS)
            count = len(expected)
            said = 'No file found.' if count == 0 else ('1 file' if count == 1 else f'{count:,} files') + ' found'
            if not status.startswith(said):
                problem(f'{where}: search for {q!r} says {status!r}, the index holds {count} matches')
            rows = browser.evaluate("[...document.querySelectorAll('#results tbody tr')].map(r => "
                                    "[r.cells[0].textContent, r.cells[1].textContent, "
                                    "r.cells[1].querySelector('a').getAttribute('href'), r.cells[5].textContent])")
            hit = [r for r in rows if r[1] == file_name and r[3] == description]
            if not hit:
                problem(f'{where}: search for {q!r} does not list {file_name} of directory {last_dir}')
                continue
            href = hit[0][2]
            page, anchor = href.split('#')
            position = target[2]
            size = int(browser.evaluate("document.getElementById('results').getAttribute('data-page-size')"))
            want = f'dir-{last_dir:03d}' + ('' if position < size else f'-{position // size + 1}') + '.html'
            if page != want:
                problem(f'{where}: {file_name} is linked to {page}, its row is on {want}')
            # The link leads to the file's row.
            browser.open(base + href)
            row = browser.evaluate(f"(function(){{var r=document.getElementById({json.dumps(anchor)});"
                                   f"return r ? r.cells[0].firstChild.textContent : null}})()")
            if row != file_name:
                problem(f'{where}: {href} holds no row of {file_name} (found {row!r})')

        # A name met again in a directory: the search links each of its
        # files to that file's own row, numbered as the pages number it (a
        # name whose search shows every match: at most 1,000).
        seen, repeated = {}, None
        for x in entries:
            key = (x[0], x[3][0])
            seen[key] = seen.get(key, 0) + 1
            words = key[1].lower().split()
            if seen[key] == 2 and repeated is None and words and len(matches([y[3] for y in entries], words)) <= 1000:
                repeated = key
        if repeated is not None:
            checked_repeats += 1
            repeat_dir, repeat_name = repeated
            browser.open('about:blank')
            if browser.open(base + 'search.html?q=' + urllib.parse.quote(repeat_name),
                            "/\\.$/.test(document.getElementById('status').textContent)"):
                rows = browser.evaluate("[...document.querySelectorAll('#results tbody tr')].map(r => "
                                        "[r.cells[1].textContent, r.cells[1].querySelector('a').getAttribute('href')])")
                hrefs = [h for n, h in rows
                         if n == repeat_name and re.fullmatch(rf'dir-{repeat_dir:03d}(-\d+)?\.html', h.split('#')[0])]
                count = seen[repeated]
                if len(hrefs) != count or len(set(hrefs)) != count:
                    problem(f'{where}: {repeat_name} of directory {repeat_dir} is {count} files, '
                            f'the search links {len(set(hrefs))} rows: {hrefs[:4]}')
                for href in hrefs:
                    browser.open(base + href)
                    anchor = href.split('#')[1]
                    row = browser.evaluate(f"(function(){{var r=document.getElementById({json.dumps(anchor)});"
                                           f"return r ? r.cells[0].firstChild.textContent : null}})()")
                    if row != repeat_name:
                        problem(f'{where}: {href} holds no row of {repeat_name} (found {row!r})')
            else:
                problem(f'{where}: search for {repeat_name!r} did not end')

        # Sorting by size, from the address, on the first page of the
        # directory with the most files.
        counts = {}
        for x in entries:
            counts[x[0]] = counts.get(x[0], 0) + 1
        page = f'dir-{max(counts, key=counts.get):03d}.html'
        browser.open('about:blank')
        browser.open(base + page + '#sort=size-desc')
        sizes = browser.evaluate("[...document.querySelectorAll('table.files tbody tr')].map(r => "
                                 "+r.cells[2].getAttribute('data-bytes'))")
        if len(sizes) < 2 or sizes != sorted(sizes, reverse=True):
            problem(f'{where}: #sort=size-desc does not order {page} by bytes: {sizes[:20]}')
        if browser.evaluate("document.querySelector('th[aria-sort=descending]').textContent") != 'Size':
            problem(f'{where}: the Size head does not show the order')

        # The newest files: exactly those of the new-files list.
        listed = []
        n = 1
        while os.path.exists(f'{web}/' + ('new.html' if n == 1 else f'new-{n}.html')):
            browser.open(base + ('new.html' if n == 1 else f'new-{n}.html'))
            listed += browser.evaluate("[...document.querySelectorAll('table.files tbody tr')].map(r => "
                                       "[r.cells[0].textContent, r.cells[1].querySelector('a').textContent])")
            n += 1
        listed = sorted(tuple(x) for x in listed)
        expected_new = new_list_files(new_list)
        if listed != expected_new:
            problem(f'{where}: new.html lists {len(listed)} files, the new-files list {len(expected_new)}: '
                    f'{sorted(set(listed) ^ set(expected_new))[:6]}')
        if not listed:
            problem(f'{where}: no new file to compare')

        # A phone: nothing scrolls sideways, the index shows every column.
        browser.view(390)
        q = urllib.parse.quote(queries[0])
        for url in (base + page, base + 'new.html', base + 'search.html?q=' + q):
            browser.open('about:blank')
            browser.open(url, "!document.getElementById('status') || "
                              "/\\.$/.test(document.getElementById('status').textContent)")
            width = browser.evaluate('[document.documentElement.scrollWidth, window.innerWidth]')
            if width[0] > width[1]:
                problem(f'{where}: {url} is {width[0]} px wide at {width[1]} px')
        browser.open(base + 'index.html')
        cut = browser.evaluate("[...document.querySelectorAll('table.summary tr')].flatMap(r => [...r.cells])"
                               ".filter(c => {var b=c.getBoundingClientRect();"
                               "return b.width <= 0 || b.left < 0 || b.right > window.innerWidth + 0.5;}).length")
        columns = browser.evaluate("document.querySelectorAll('table.summary thead th').length")
        if cut or columns != 4:
            problem(f'{where}: at 390 px the index cuts {cut} cells ({columns} columns)')
        if not browser.evaluate(WIDTH_OK):
            problem(f'{where}: the index scrolls sideways at 390 px')

        if shots != '-':
            search = 'search.html?q=' + q
            for dark in (False, True):
                for width, kind in ((1000, 'desktop'), (390, 'phone')):
                    browser.view(width, 720, dark)
                    for shot, url in (('index', 'index.html'), ('directory', page), ('new', 'new.html'),
                                      ('search', search)):
                        browser.open('about:blank')
                        browser.open(base + url, "!document.getElementById('status') || "
                                                 "/\\.$/.test(document.getElementById('status').textContent)")
                        browser.screenshot(f'{shots}/web-{shot}-{kind}-{"dark" if dark else "light"}.png')
            shots = '-'
    if checked_repeats == 0:
        problem('no board has a name met again in a directory: the search\'s numbering was not checked')
finally:
    browser.close()
sys.exit(1 if problems else 0)
