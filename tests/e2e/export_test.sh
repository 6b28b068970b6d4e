#!/usr/bin/env bash
# jubtool export end to end: the folder it writes, its ANSI files as an independent reader
# (Debian's ansilove) draws them, and what it leaves behind when it cannot finish: nothing.
# usage: export_test.sh JUBTOOL DEMO_DIR WORK_DIR
set -uo pipefail
jubtool=$1 demo=$2 work=$3
source "$(dirname "$0")/checks.sh"
rm -rf "$work" && mkdir -p "$work" && cd "$work"

timeout 60 "$jubtool" export "$demo/JUB.EXE" out > out.txt 2> err.txt; code=$?
[ "$code" -eq 0 ] && grep -q "exported 74 blocks into out" out.txt && ok "export" || fail "export exited $code: $(cat err.txt out.txt)"
[ ! -s err.txt ] && ok "no progress line when not on a terminal" || fail "stderr: $(cat err.txt)"
for f in index.json html/index.html html/style.css html/keys.js text/00-introduction.txt ansi/99-closing.ans xbin/menu-main.xb \
         png/picture-title.png png/menu-main.png; do
  [ -s "out/$f" ] && ok "$f" || fail "out/$f is missing"
done
[ -z "$(ls -A . | grep partial)" ] && ok "no partial folder left" || fail "a partial folder was left: $(ls -A)"

# Every exported ANSI file: ansilove draws 80 columns of 9 dots by 16 lines a row of the block
# (the rows its SAUCE record gives). Every XBin file: ansilove draws it (with the reader's font
# it carries) to the block's rows (its header's). Each file is drawn by ansilove; one python
# reads every record, header and drawing's size.
mkdir -p "$work/drawn"
drawn=0
while IFS= read -r file; do
  ansilove -b 9 -o "$work/drawn/$drawn.png" "$file" > /dev/null 2>&1 || fail "ansilove refused $file"
  echo "$file"
  drawn=$((drawn + 1))
done < <(find out/ansi -name '*.ans'; find out/xbin -name '*.xb') > "$work/drawn/list.txt"
python3 - "$work/drawn" <<'PY' && ok "ansilove drew all 65 ANSI files at 80 columns and all 65 XBin files to their rows" || fail "the drawings"
import os, struct, sys
folder = sys.argv[1]
files = open(os.path.join(folder, 'list.txt')).read().split('\n')[:-1]
kinds = {'ans': 0, 'xb': 0}
for i, name in enumerate(files):
    d = open(name, 'rb').read()
    ext = name.rsplit('.', 1)[1]
    rows = d[-128 + 98] | d[-128 + 99] << 8 if ext == 'ans' else d[7] | d[8] << 8
    png = os.path.join(folder, '%d.png' % i)
    if not os.path.exists(png):
        sys.exit('%s: no drawing' % name)
    width, height = struct.unpack('>II', open(png, 'rb').read()[16:24])
    want = (720 if ext == 'ans' else width, rows * 16)
    if (width, height) != want:
        sys.exit('%s drawn as %dx%d, not %dx%d' % (name, width, height, *want))
    kinds[ext] += 1
if kinds != {'ans': 65, 'xb': 65}:
    sys.exit('drawn: %s' % kinds)
PY

# Codes a viewer acts on in a document's cells (EOF, escape, carriage return, tab, NUL): the
# ANSI file still draws to its full height, the codes are listed, the XBin file keeps them.
python3 - "$demo/JUB.EXE" controls.exe <<'PY'
import sys
d = bytearray(open(sys.argv[1], 'rb').read())
at = 358041 + 2 * 160  # the introduction's third row
for i, code in enumerate([0x1A, 0x1B, 0x0D, 0x09, 0x00, 0x0A]):
    d[at + i * 2] = code
open(sys.argv[2], 'wb').write(d)
PY
timeout 60 "$jubtool" export controls.exe controls --formats ansi,xbin > /dev/null 2>&1 || fail "export of an issue with control codes"
ansilove -b 9 -o "$work/drawn.png" controls/ansi/00-introduction.ans > /dev/null 2>&1
[ "$(identify -format '%wx%h' "$work/drawn.png")" = "720x$((65 * 16))" ] && ok "an ANSI file with control codes drawn to its full height" ||
  fail "control codes: drawn as $(identify -format '%wx%h' "$work/drawn.png")"
"$jubtool" --version | grep -q "^jubtool $(python3 -c "import json; t = json.load(open('controls/index.json'))['tool']; print(t['version'] + ' (commit ' + t['commit'] + ')')")$" &&
  ok "index.json names the tool's version" || fail "index.json's tool is not jubtool --version's"
python3 - controls <<'PY' && ok "the codes listed in index.json, kept in the XBin file" || fail "control codes: index or XBin"
import json, sys
index = json.load(open(sys.argv[1] + '/index.json'))
assert index['tool']['name'] == 'jubtool' and index['tool']['version'] and index['tool']['commit'], index['tool']
intro = next(b for b in index['blocks'] if b['stem'] == '00-introduction')
listed = [(c['row'], c['column'], c['code']) for c in intro['ansiBlanked']]
assert listed == [(2, 0, 0x1A), (2, 1, 0x1B), (2, 2, 0x0D), (2, 3, 0x09), (2, 5, 0x0A)], listed
xb = open(sys.argv[1] + '/xbin/00-introduction.xb', 'rb').read()
cells = xb[11 + 48 + 4096:]
assert [cells[2 * 160 + i * 2] for i in range(6)] == [0x1A, 0x1B, 0x0D, 0x09, 0x00, 0x0A]
PY

# --formats zip: the whole export, and issue.zip holding every file of it byte for byte below
# one folder named after the export; a second export a minute's second later, elsewhere and
# under another umask, gives the same zip byte for byte.
timeout 120 "$jubtool" export "$demo/JUB.EXE" zipped --formats zip > /dev/null 2>&1 || fail "export --formats zip"
sleep 1.1
mkdir -p again && (umask 077 && cd again && timeout 120 "$jubtool" export "$demo/JUB.EXE" zipped --formats zip > /dev/null 2>&1) || fail "the second export"
cmp -s zipped/issue.zip again/zipped/issue.zip && ok "two exports give the same zip" || fail "two exports give different zips"
rm -rf again
# SHA256SUMS beside index.json holds every file's sum and the zip's; html/'s its own files'.
(cd zipped && sha256sum -c --quiet --strict SHA256SUMS && grep -q '  issue.zip$' SHA256SUMS &&
  [ "$(wc -l < SHA256SUMS)" -eq "$(find . -type f ! -path ./SHA256SUMS | wc -l)" ] &&
  cd html && sha256sum -c --quiet --strict SHA256SUMS && [ "$(wc -l < SHA256SUMS)" -eq "$(find . -type f ! -path ./SHA256SUMS | wc -l)" ]) &&
  ok "sha256sum -c checks every file, the zip's too, and html/ alone" || fail "SHA256SUMS"
python3 - zipped <<'PY' && ok "issue.zip holds every file of the export, byte for byte" || fail "issue.zip"
import os, sys, zipfile
root = sys.argv[1]
files = sorted(p for p in (os.path.relpath(os.path.join(d, f), root) for d, _, fs in os.walk(root) for f in fs) if p not in ('issue.zip', 'SHA256SUMS'))
with zipfile.ZipFile(os.path.join(root, 'issue.zip')) as z:
    assert z.testzip() is None
    assert z.namelist() == ['zipped/' + f for f in files], (len(z.namelist()), len(files))
    for f in files:
        assert z.read('zipped/' + f) == open(os.path.join(root, f), 'rb').read(), f
    assert {i.date_time for i in z.infolist()} == {(1980, 1, 1, 0, 0, 0)}
assert any(f.startswith('xbin/') for f in files) and any(f.startswith('html/') for f in files)
PY

# What a curator keeps: every file's size and SHA-256 in index.json and on its block's page, the
# issue's on the contents page, the issue itself with --include-issue; canonical links and a
# sitemap with --site, the language with --lang; html/ alone links to nothing outside itself.
timeout 120 "$jubtool" export "$demo/JUB.EXE" curated --site https://example.org/jub/html --lang de --include-issue > /dev/null 2>&1 ||
  fail "export with --site, --lang and --include-issue"
python3 - curated "$demo/JUB.EXE" <<'PY' && ok "checksums, canonical links, sitemap, language, the issue, and html/ standing alone" || fail "curator's export"
import hashlib, html, html.parser, json, os, re, sys, urllib.parse
root, issue = sys.argv[1], sys.argv[2]
sha = lambda p: hashlib.sha256(open(p, 'rb').read()).hexdigest()
index = json.load(open(os.path.join(root, 'index.json')))
assert index['issue']['sha256'] == sha(issue) and index['issue']['size'] == os.path.getsize(issue), index['issue']
assert index['export']['options'] == ['--site', 'https://example.org/jub/html', '--lang', 'de', '--include-issue'], index['export']
every = {d + '/' + f if d else f for d0, _, fs in os.walk(root) for f in fs for d in [os.path.relpath(d0, root).replace('.', '', 1) if d0 == root else os.path.relpath(d0, root)]}
every -= {'index.json', 'SHA256SUMS'}
listed = {f['path']: f for f in index['files']}
assert set(listed) == every, sorted(set(listed) ^ every)[:5]
for path, f in listed.items():
    assert f['sha256'] == sha(os.path.join(root, path)) and f['size'] == os.path.getsize(os.path.join(root, path)), path
assert sha(os.path.join(root, 'html/issue/JUB.EXE')) == sha(issue)
contents = open(os.path.join(root, 'html/index.html'), encoding='utf-8').read()
assert sha(issue) in contents and 'href="issue/JUB.EXE"' in contents, 'the contents name the issue and its sum'
third = next(b for b in index['blocks'] if b['kind'] == 'document' and b['entry'] == 3)  # a document with entries on both sides
page = open(os.path.join(root, 'html', third['stem'] + '.html'), encoding='utf-8').read()
assert '<html lang="de">' in page
assert '<link rel="canonical" href="https://example.org/jub/html/%s.html">' % third['stem'] in page
assert all(listed[f]['sha256'] in page for f in third['files']), 'the page lists its files with their sums'
assert ' rel="prev">Previous: ' in page and ' rel="next">Next: ' in page, 'the entries before and after it along its menu' 
# A thumbnail of every block's first screen, an indexed PNG a fifth of its size, on the contents.
for b in index['blocks']:
    png = open(os.path.join(root, 'html/thumbs', b['stem'] + '.png'), 'rb').read()
    width, height, colour_type = int.from_bytes(png[16:20], 'big'), int.from_bytes(png[20:24], 'big'), png[25]
    assert (width, height) == ((128, 96) if b['kind'] == 'picture' else (144, 80)) and colour_type == 3, (b['stem'], width, height, colour_type)
    assert 'src="thumbs/%s.png"' % b['stem'] in contents, b['stem']
# Every page is UTF-8, and what its SAUCE view says is what the ANSI file's record holds, field
# by field (its code page 437 shown as the letters it stands for).
sauced = 0
for b in index['blocks']:
    page_bytes = open(os.path.join(root, 'html', b['stem'] + '.html'), 'rb').read()
    page = page_bytes.decode('utf-8')  # strictly: a letter cut in two fails here
    if b['kind'] == 'picture':
        continue  # (a picture has no ANSI file)
    sauced += 1
    record = open(os.path.join(root, 'ansi', b['stem'] + '.ans'), 'rb').read()[-128:]
    assert record[:7] == b'SAUCE00', b['stem']
    text = lambda a, n: record[a:a + n].rstrip(b' \0').decode('cp437')
    shown = dict(re.findall(r'<dt>([^<]*)</dt><dd>([^<]*)</dd>', page.split('SAUCE record', 1)[1].split('</dl>', 1)[0]))
    shown = {k: html.unescape(v) for k, v in shown.items()}
    assert shown['Title'] == (text(7, 35) or 'none'), (b['stem'], shown['Title'], text(7, 35))
    assert shown['Author'] == (text(42, 20) or 'none') and shown['Group'] == (text(62, 20) or 'none'), b['stem']
    assert shown['File size'] == '{:,} bytes before the record'.format(int.from_bytes(record[90:94], 'little')), b['stem']
    assert shown['Width and lines (TInfo1, TInfo2)'] == '%d characters, %d lines' % (int.from_bytes(record[96:98], 'little'), int.from_bytes(record[98:100], 'little'))
    assert shown['Flags'].startswith('%d: iCE colours off' % record[105]) and 'aspect stretched' in shown['Flags'], shown['Flags']
    assert shown['Font'] == text(106, 22) == 'IBM VGA'
assert sauced == 65, sauced
sitemap = open(os.path.join(root, 'html/sitemap.xml')).read()
assert sitemap.count('<loc>') == len(index['blocks']) + 1 and '<loc>https://example.org/jub/html/index.html</loc>' in sitemap
# Every link and picture of every page resolves inside html/.
class Links(html.parser.HTMLParser):
    def handle_starttag(self, tag, attrs):
        for name, value in attrs:
            if name in ('href', 'src') and value and not re.match(r'[a-z]+:|#', value): self.found.append(value)
top = os.path.realpath(os.path.join(root, 'html'))
for d, _, fs in os.walk(top):
    for f in fs:
        if not f.endswith('.html'): continue
        links = Links(); links.found = []
        links.feed(open(os.path.join(d, f), encoding='utf-8').read())
        for href in links.found:
            target = os.path.realpath(os.path.join(d, urllib.parse.unquote(href.split('#')[0])))
            assert target.startswith(top + '/') and os.path.exists(target), (f, href)
PY
# What a page says of how the export was made is a command a shell reads back exactly, and
# index.json lists the same words; a site's address in the sitemap is percent-encoded and
# entity-escaped (sitemaps.org); the issue's own link, whatever its name, opens it.
cp "$demo/JUB.EXE" "JUB #12 a%41.EXE"
timeout 120 "$jubtool" export "JUB #12 a%41.EXE" quoted --formats html --include-issue --author 'Jürgen Möller' \
  --group 'Ärger & Söhne' --site "https://example.org/o'brien&co/jüb/" > /dev/null 2>&1 || fail "export with quoted options"
python3 - quoted <<'PY' && ok "the options read back by a shell, the sitemap escaped, the issue's link" || fail "quoted export"
import html, json, os, re, subprocess, sys, urllib.parse, xml.etree.ElementTree as ET
root = sys.argv[1]
words = ['--formats', 'html', '--include-issue', '--author', 'Jürgen Möller', '--group', 'Ärger & Söhne', '--site', "https://example.org/o'brien&co/jüb/"]
assert json.load(open(os.path.join(root, 'index.json')))['export']['options'] == words
contents = open(os.path.join(root, 'html/index.html'), encoding='utf-8').read()
line = html.unescape(re.search(r'<dt>With</dt><dd><code>(.*?)</code>', contents).group(1))
read = subprocess.run(['bash', '-c', 'printf "%s\\n" ' + line], capture_output=True, text=True).stdout.split('\n')[:-1]
assert read == words, (line, read)
sitemap = open(os.path.join(root, 'html/sitemap.xml'), 'rb').read()
assert all(b < 0x80 for b in sitemap) and b"'" not in sitemap.split(b'?>', 1)[1], 'no raw letter or apostrophe'
locs = [e.text for e in ET.fromstring(sitemap).iter('{http://www.sitemaps.org/schemas/sitemap/0.9}loc')]
assert urllib.parse.unquote(locs[0]) == "https://example.org/o'brien&co/jüb/index.html", locs[0]
# FILE_ID.DIZ, as archives keep one a pack: ASCII, 44 x 22 at most, DOS line ends, the credits.
diz = open(os.path.join(root, 'FILE_ID.DIZ'), 'rb').read()
assert all(b < 0x80 for b in diz) and diz.endswith(b'\r\n'), diz
rows = diz.decode('ascii').split('\r\n')[:-1]
assert len(rows) <= 22 and all(len(r) <= 44 and '\n' not in r for r in rows), rows
assert 'Author: Jurgen Moller' in rows and 'Group: Arger & Sohne' in rows, rows
assert json.load(open(os.path.join(root, 'index.json')))['credits'] == {'author': 'Jürgen Möller', 'group': 'Ärger & Söhne', 'date': ''}
# The contents page: the credits for people, and for programs the block index.json holds.
block = re.search(r'<script type="application/json" id="credits">(.*?)</script>', contents).group(1)
assert json.loads(block) == json.load(open(os.path.join(root, 'index.json')))['credits'], block
assert '<dt>Author</dt><dd>Jürgen Möller</dd><dt>Group</dt><dd>Ärger &amp; Söhne</dd>' in contents
href = re.search(r'<a href="(issue/[^"]*)" download>', contents).group(1)
assert os.path.isfile(os.path.join(root, 'html', urllib.parse.unquote(href))), href
PY
for args in "--lang e1" "--lang en_US" "--lang toolonglanguage" "--lang -" "--site ftp://x/" "--site https://x.org/jub?v=2"; do
  # shellcheck disable=SC2086
  timeout 60 "$jubtool" export $args "$demo/JUB.EXE" bad > /dev/null 2> err.txt; code=$?
  [ "$code" -eq 2 ] && grep -qE -- "--(lang|site) takes" err.txt && [ ! -e bad ] && ok "refused: $args" || fail "$args: exit $code, $(cat err.txt)"
done

# An existing folder is kept unless --force; with it, replaced whole.
touch out/mine.txt
timeout 60 "$jubtool" export "$demo/JUB.EXE" out > /dev/null 2> err.txt; code=$?
[ "$code" -eq 3 ] && grep -q "exists already; give --force" err.txt && [ -f out/mine.txt ] && ok "existing folder refused" ||
  fail "existing folder: exit $code, $(cat err.txt)"
timeout 60 "$jubtool" export --formats text "$demo/JUB.EXE" out --force > /dev/null 2>&1; code=$?
[ "$code" -eq 0 ] && [ ! -e out/mine.txt ] && [ ! -e out/png ] && [ -f out/text/00-introduction.txt ] && ok "--force replaces it" ||
  fail "--force: exit $code"

# Issues that cannot be exported leave no folder behind.
head -c 1000 "$demo/JUB.EXE" > short.exe
head -c "$(stat -c %s "$demo/JUB.EXE")" /dev/zero > zeros.exe
for case in "short.exe:1,000 bytes long, too short" "zeros.exe:has no MZ signature" "nowhere.exe:there is no issue file nowhere.exe"; do
  file=${case%%:*} sentence=${case#*:}
  timeout 60 "$jubtool" export "$file" bad > /dev/null 2> err.txt; code=$?
  [ "$code" -eq 1 ] && grep -q "$sentence" err.txt && [ "$(wc -l < err.txt)" -eq 1 ] && [ ! -e bad ] &&
    ok "$file refused" || fail "$file: exit $code, $(cat err.txt)"
done
# Options whose values do not fit: one sentence each, exit 2, nothing written.
while IFS='|' read -r args sentence; do
  # shellcheck disable=SC2086
  timeout 60 "$jubtool" export $args "$demo/JUB.EXE" bad > /dev/null 2> err.txt; code=$?
  [ "$code" -eq 2 ] && grep -qF -- "$sentence" err.txt && [ ! -e bad ] && ok "refused: $args" ||
    fail "$args: exit $code, $(cat err.txt)"
done <<'CASES'
--formats text,gif|unknown format 'gif': the formats are text, ansi, xbin, png, html and zip
--formats ,|--formats names an empty format in ','
--formats ,text|--formats names an empty format in ',text'
--formats text,|--formats names an empty format in 'text,'
--formats text,,png|--formats names an empty format in 'text,,png'
--date 20260230|--date takes a date of the calendar
--date 20250229|--date takes a date of the calendar
--date 19961301|--date takes a date of the calendar
--palette stored|--palette takes shown
--reader ftp://x.org/|--reader takes the web edition's http:// or https:// address
--author ABCDEFGHIJKLMNOPQRSTU|--author takes up to 20 characters of code page 437 (ASCII, and letters such as é, ß or Ñ), not 21
--author ÄBCDEFGHIJKLMNOPQRSTU|--author takes up to 20 characters of code page 437 (ASCII, and letters such as é, ß or Ñ), not 21
--group Ærø|--group takes up to 20 characters of code page 437 (ASCII, and letters such as é, ß or Ñ); 'ø' is not one of them
--author 😀|--author takes up to 20 characters of code page 437 (ASCII, and letters such as é, ß or Ñ); '😀' is not one of them
CASES
# Letters of code page 437 in the credits and the titles reach SAUCE as its bytes.
timeout 60 "$jubtool" export --formats ansi --author 'Jürgen Möller' --group 'Ñandú' "$demo/JUB.EXE" sauce > /dev/null 2>&1 &&
  python3 - sauce <<'PY' && ok "SAUCE holds the credits and a title in code page 437" || fail "SAUCE credits or title"
import json, sys
sauce = open(sys.argv[1] + '/ansi/00-introduction.ans', 'rb').read()[-128:]
assert sauce[42:62].rstrip(b' ') == 'Jürgen Möller'.encode('cp437'), sauce[42:62]
assert sauce[62:82].rstrip(b' ') == 'Ñandú'.encode('cp437'), sauce[62:82]
title = next(b['title'] for b in json.load(open(sys.argv[1] + '/index.json'))['blocks'] if b['stem'] == '00-introduction')
assert sauce[7:42].rstrip(b' ') == title.encode('cp437')[:35].rstrip(b' '), (sauce[7:42], title)
PY
# A --reader address that is not UTF-8, or holds a control code, would reach every page as it is.
for address in $'https://x.org/a\xffb' $'https://x.org/a\xc2\x85b' $'https://x.org/\xe0\x80\xafb'; do
  timeout 60 "$jubtool" export --reader "$address" "$demo/JUB.EXE" bad > /dev/null 2> err.txt; code=$?
  [ "$code" -eq 2 ] && grep -q "address in UTF-8" err.txt && [ ! -e bad ] && ok "refused: --reader $(printf %q "$address")" ||
    fail "--reader $(printf %q "$address"): exit $code, $(cat err.txt)"
done
timeout 60 "$jubtool" export --formats html --reader 'https://x.org/Köln/' "$demo/JUB.EXE" utf > /dev/null 2> err.txt &&
  grep -q 'https://x.org/Köln/#00-introduction' utf/html/00-introduction.html && ok "a UTF-8 --reader address" || fail "--reader Köln: $(cat err.txt)"
timeout 60 "$jubtool" export --formats '' "$demo/JUB.EXE" bad > /dev/null 2> err.txt; code=$?
[ "$code" -eq 2 ] && grep -q "^jubtool: --formats names no format" err.txt && [ "$(wc -l < err.txt)" -eq 1 ] &&
  ok "an empty --formats: one sentence" || fail "empty --formats: exit $code, $(cat err.txt)"
timeout 60 "$jubtool" export --formats text --date 20240229 "$demo/JUB.EXE" leap > /dev/null 2> err.txt &&
  ok "a leap day is a date" || fail "--date 20240229: $(cat err.txt)"
# A folder that cannot be written: nothing half-written is left.
mkdir -p locked && chmod 500 locked
if [ "$(id -u)" -ne 0 ]; then
  timeout 60 "$jubtool" export "$demo/JUB.EXE" locked/out > /dev/null 2> err.txt; code=$?
  [ "$code" -eq 3 ] && [ -z "$(ls -A locked)" ] && ok "unwritable folder" || fail "unwritable folder: exit $code"
fi

finish "export test"
