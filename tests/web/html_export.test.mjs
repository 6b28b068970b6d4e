// The HTML edition of `jubtool export` in headless Chromium, opened from file:// as a reader
// who downloaded it would: the contents, the links, the text, the keys, and no JavaScript.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL, fileURLToPath } from 'node:url';
import zlib from 'node:zlib';
import { PNG } from 'pngjs';
import { launch, serve, waitFor, kHangMs } from './browser.mjs';
import { playScript, playerFrame, differingPixels, kPhone } from './page_support.mjs';

const root = path.resolve(import.meta.dirname, '../..');
let work;
let browser;
const fixtureStems = [];  // the documents of the fixture that hold its cells

before(async () => {
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'jub-html-test-'));
  execFileSync(path.join(root, 'build/release/tools/jubtool'),
    ['export', path.join(root, 'build/release/demo/JUB.EXE'), path.join(work, 'edition')]);
  // The fixture: the demo issue with its documents' cells, in file order, holding every code
  // 00h-FFh under every attribute (cell n: code n mod 256, attribute n / 256).
  const issue = fs.readFileSync(path.join(root, 'build/release/demo/JUB.EXE'));
  const documents = JSON.parse(fs.readFileSync(path.join(work, 'edition/index.json'), 'utf8')).blocks
    .filter((b) => b.kind === 'document').sort((a, b) => a.offset - b.offset);
  let n = 0;
  for (const d of documents) {
    if (n < 65536) fixtureStems.push(d.stem);
    for (let at = d.offset; at < d.offset + d.length && n < 65536; at += 2, n++) {
      issue[at] = n & 0xFF;
      issue[at + 1] = n >> 8;
    }
  }
  fs.writeFileSync(path.join(work, 'fixture.exe'), issue);
  // Long words: the demo with a word of 66 letters in a document's prose and in a menu's title.
  const long = fs.readFileSync(path.join(root, 'build/release/demo/JUB.EXE'));
  const blocks = JSON.parse(fs.readFileSync(path.join(work, 'edition/index.json'), 'utf8')).blocks;
  const word = 'Datenfernuebertragungsgeschwindigkeitsmessungsprotokollverwaltung.';
  for (const [stem, row] of [['02-reviews/03-sixteen-inks', 6], ['02-reviews/menu-reviews', 1]]) {
    const at = blocks.find((b) => b.stem === stem).offset + row * 160 + 2 * 4;
    for (let i = 0; i < word.length; i++) long[at + 2 * i] = word.charCodeAt(i);
  }
  fs.writeFileSync(path.join(work, 'long.exe'), long);
  execFileSync(path.join(root, 'build/release/tools/jubtool'), ['export', path.join(work, 'long.exe'), path.join(work, 'long')]);
  execFileSync(path.join(root, 'build/release/tools/jubtool'),
    ['export', path.join(root, 'build/release/varied/JUB.EXE'), path.join(work, 'varied')]);
  execFileSync(path.join(root, 'build/release/tools/jubtool'), ['export', path.join(work, 'fixture.exe'), path.join(work, 'fixture')]);
  browser = await launch();
});

after(async () => {
  await browser?.close();
  fs.rmSync(work, { recursive: true, force: true });
});

const html = () => path.join(work, 'edition/html');
const open = async (page, file) => page.goto(pathToFileURL(path.join(html(), file)).href);

for (const edition of ['edition', 'varied']) {
  test(`the contents list every menu, and every link and picture of every page resolves (${edition})`, async () => {
  const html = () => path.join(work, edition, 'html');
  const page = await browser.newPage();
  await page.goto(pathToFileURL(path.join(html(), 'index.html')).href);
  const hrefs = await page.$$eval('a', (as) => as.map((a) => a.getAttribute('href')));
  assert.equal(hrefs.filter((h) => /\/?menu-[^/]*\.html$/.test(h)).length, 12, 'the twelve menus');
  // Every page reachable from the contents, and everything each one links to or shows.
  const seen = new Set();
  const queue = [path.join(html(), 'index.html')];
  while (queue.length) {
    const file = queue.pop();
    if (seen.has(file)) continue;
    seen.add(file);
    await page.goto(pathToFileURL(file).href);
    const targets = await page.$$eval('a[href], img[src], link[href], script[src]',
      (els) => els.map((e) => e.href || e.src));
    const needed = await page.$$eval('a[href]:not([download]), img[src], link[href], script[src]', (els) => els.map((e) => e.href || e.src));
    for (const t of needed) {
      assert.ok(!path.relative(html(), fileURLToPath(t)).startsWith('..'), `${path.relative(html(), file)} needs ${t}, outside html/`);
    }
    for (const t of targets) {
      const target = fileURLToPath(t);
      assert.ok(fs.existsSync(target), `${path.relative(html(), file)} links to a missing ${path.relative(work, target)}`);
      if (target.endsWith('.html')) queue.push(target);
    }
  }
  assert.equal(seen.size, 75, 'the contents and one page for each of the 74 blocks');
  await page.close();
  });
}

// A screen reader reads a page's words, not its frame: no node of the screen view is only box
// drawing or shading, and the words of a row still come in order.
test('screen readers hear the words of a screen, not its frame', async () => {
  const page = await browser.newPage();
  await open(page, '00-introduction.html');
  const snapshot = await page.accessibility.snapshot({ interestingOnly: false, root: await page.$('#screen-view') });
  const names = [];
  const walk = (node) => { if (node.name) names.push(node.name); (node.children || []).forEach(walk); };
  walk(snapshot);
  const frames = names.filter((n) => /^[\s\u2500-\u259F\u25A0]*[\u2500-\u259F\u25A0][\s\u2500-\u259F\u25A0]*$/.test(n));
  assert.deepEqual(frames.slice(0, 5), [], `${frames.length} nodes of frame alone`);
  assert.ok(names.some((n) => /How to read this issue/.test(n)), 'the heading\'s words');
  await page.close();
});

test('a document page holds its text as text, in its colours', async () => {
  const page = await browser.newPage();
  await open(page, '00-introduction.html');
  const text = await page.$eval('pre.screen', (e) => e.innerText);
  assert.match(text, /How to read this issue/);
  assert.match(text, /Welcome to this issue\./);
  const heading = await page.evaluate(() => {
    const span = [...document.querySelectorAll('pre.screen span')].find((s) => s.textContent.includes('How to read'));
    return { cls: span.className, colour: getComputedStyle(span).color };
  });
  assert.match(heading.cls, /^a[0-9A-F]{2}$/);
  assert.notEqual(heading.colour, 'rgb(0, 0, 0)');
  await page.close();
});

// The contents: its search one Tab (or Enter) away, its entries one arrow away.
test('on the contents the search is one key away: the link to it has the focus first', async () => {
  const page = await browser.newPage();
  const active = () => page.evaluate(() => document.activeElement.id || document.activeElement.textContent.trim());
  await open(page, 'index.html');
  assert.equal(await active(), 'skip');
  await page.keyboard.press('Tab');
  assert.equal(await active(), 'search', 'Tab reaches the search box');
  await open(page, 'index.html');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.activeElement.id === 'search', { timeout: kHangMs });
  await open(page, 'index.html');
  await page.keyboard.press('ArrowDown');
  assert.equal(await page.evaluate(() => document.activeElement.closest('nav.entries') !== null), true, 'an arrow reaches the entries');
  await page.close();
});

test('keys as in the reader: arrows move between entries, Enter opens, Esc goes back', async () => {
  const page = await browser.newPage();
  await open(page, '02-reviews/menu-reviews.html');
  const focused = () => page.evaluate(() => document.activeElement.textContent.trim());
  assert.match(await focused(), /^1\./, 'the first entry has the focus');
  await page.keyboard.press('ArrowDown');
  assert.match(await focused(), /^2\./);
  await page.keyboard.press('ArrowUp');
  await page.keyboard.press('ArrowRight');
  assert.match(await focused(), /^2\./, 'Right acts as Down');
  await Promise.all([page.waitForNavigation(), page.keyboard.press('Enter')]);
  assert.match(page.url(), /02-reviews\/02-[^/]+\.html$/);
  const depth = await page.evaluate(() => history.length);
  await Promise.all([page.waitForNavigation(), page.keyboard.press('Escape')]);
  assert.match(page.url(), /02-reviews\/menu-reviews\.html$/);
  assert.match(await focused(), /^2\./, 'back on the menu, the entry you came from has the focus');
  assert.equal(await page.evaluate(() => history.length), depth, 'Esc went back in history, it added no page');
  // Opened from elsewhere (the contents), Esc goes to the parent as a link does, not back.
  await open(page, 'index.html');
  await open(page, '02-reviews/02-double-single.html');
  await Promise.all([page.waitForNavigation(), page.keyboard.press('Escape')]);
  assert.match(page.url(), /02-reviews\/menu-reviews\.html$/);
  await page.close();
});

test('a focused link follows Enter on a picture page too, and the search box keeps its arrows', async () => {
  const page = await browser.newPage();
  await open(page, '05-screenshots/picture-03-rings.html');
  const links = await page.$$eval('a[href]', (as) => as.map((a) => a.getAttribute('href')));
  const target = links.find((h) => !/menu-screenshots\.html$/.test(h));
  assert.ok(target, `a link besides the way back: ${links.join(' ')}`);
  await page.focus(`a[href="${target}"]`);
  if (/\.html$/.test(target)) {
    await Promise.all([page.waitForNavigation(), page.keyboard.press('Enter')]);
    assert.equal(page.url(), new URL(target, pathToFileURL(path.join(html(), '05-screenshots/picture-03-rings.html'))).href, 'the link, not the way back');
  }
  await open(page, 'index.html');
  assert.equal(await page.evaluate(() => document.activeElement.matches(':focus-visible')), false, 'no focus ring on a page opened afresh');
  await page.focus('#search');
  await page.keyboard.type('sixteen');
  await page.keyboard.press('ArrowLeft');
  await page.keyboard.press('ArrowLeft');
  await page.keyboard.press('ArrowRight');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'search', 'the arrows move the caret, not the focus');
  assert.equal(await page.$eval('#search', (e) => e.selectionStart), 6);
  await page.close();
});

test('a picture page closes on any key, as the reader\'s pictures do', async () => {
  const page = await browser.newPage();
  for (const key of ['Escape', 'Space', 'KeyQ', 'Enter']) {
    await open(page, '05-screenshots/menu-screenshots.html');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowDown');
    await Promise.all([page.waitForNavigation(), page.keyboard.press('Enter')]);
    assert.match(page.url(), /picture-03-[^/]+\.html$/);
    assert.match(await page.$eval('img', (i) => i.alt), /^Picture: 3\. .+, 640 × 480$/);
    await Promise.all([page.waitForNavigation(), page.keyboard.press(key)]);
    assert.match(page.url(), /menu-screenshots\.html$/, key);
    assert.match(await page.evaluate(() => document.activeElement.textContent.trim()), /^3\./, 'the entry of the picture');
  }
  await page.close();
});

test('with JavaScript off every page still reads and links', async () => {
  const page = await browser.newPage();
  await page.setJavaScriptEnabled(false);
  await open(page, 'index.html');
  assert.equal((await page.$$('nav.entries a')).length, 75, 'every block once, and the closing document');
  await open(page, '05-screenshots/menu-screenshots.html');
  const img = await page.$$eval('nav.entries a', (as) => as.length);
  assert.equal(img, 7);
  await open(page, '05-screenshots/' + fs.readdirSync(path.join(html(), '05-screenshots')).find((f) => f.startsWith('picture-01')));
  assert.equal(await page.$eval('img', (i) => i.complete && i.naturalWidth), 640);
  await page.close();
});

// The console font's glyphs as the VGA draws them, 9 dots wide: read from the PSF file the
// build made its font from, with the adapter's rule for the ninth dot (C0h-DFh repeat the
// eighth); and each code's Unicode character as the pages write it.
function consoleGlyphs() {
  const psf = zlib.gunzipSync(fs.readFileSync('/usr/share/consolefonts/default8x16.psf.gz'));
  const unicode = fs.readFileSync(path.join(root, 'build/release/tools/glyphs.txt'), 'ascii').trim().split('\n')
    .map((line) => String.fromCodePoint(parseInt(line.split(' ')[0], 16)));
  return [...Array(256).keys()].map((code) => ({
    char: unicode[code],
    rows: [...Array(16).keys()].map((scan) => {
      const bits = psf[4 + code * 16 + scan];
      return (bits << 1) | ((code & 0xE0) === 0xC0 ? bits & 1 : 0);
    }),
  }));
}

test('the web font draws every code as the console font\'s glyph, dot for pixel, in Chromium at 1x', async () => {
  const glyphs = consoleGlyphs();
  const escapeHtml = (c) => ({ '<': '&lt;', '>': '&gt;', '&': '&amp;' })[c] || c;
  const card = ['<!doctype html><meta charset="utf-8"><link rel="stylesheet" href="style.css">',
    '<style>body { margin: 0; } pre.screen { margin: 0; color: #fff; background: #000; }</style><pre class="screen">'];
  for (let r = 0; r < 16; r++) card.push(glyphs.slice(r * 16, r * 16 + 16).map((g) => escapeHtml(g.char)).join('') + '\n');
  card.push('</pre>');
  fs.writeFileSync(path.join(html(), 'test-card.html'), card.join(''));
  const page = await browser.newPage();
  await page.setViewport({ width: 16 * 9, height: 16 * 16, deviceScaleFactor: 1 });
  await open(page, 'test-card.html');
  await page.evaluate(() => document.fonts.ready);
  assert.equal(await page.evaluate(() => document.fonts.check("16px 'jub VGA 9x16'")), true, 'the font loaded');
  const shot = PNG.sync.read(await page.screenshot({ clip: { x: 0, y: 0, width: 144, height: 256 } }));
  const wrong = [];
  for (let code = 0; code < 256; code++) {
    let differs = 0;
    for (let scan = 0; scan < 16; scan++) {
      for (let dot = 0; dot < 9; dot++) {
        const x = (code % 16) * 9 + dot;
        const y = Math.floor(code / 16) * 16 + scan;
        const lit = shot.data[(y * shot.width + x) * 4] > 127;
        if (lit !== Boolean(glyphs[code].rows[scan] >> (8 - dot) & 1)) differs++;
      }
    }
    if (differs) wrong.push(`${code.toString(16)}: ${differs} pixels`);
  }
  assert.deepEqual(wrong, [], 'glyphs that differ from the console font');
  await page.close();
});

// A phone (390 x 844), with JavaScript on and off: no page wider than the screen; a document
// opens in its reading view (text of 16 px and more), the screen view a tap away and where a
// line's link lands; a menu's entries as a list of large targets; the pictures to the width.
// Every page of the demo's and the varied issue's edition, and of one with words of 66 letters,
// with JavaScript on and off.
test('on a phone no page of any edition is wider than the screen, with JavaScript on or off', async () => {
  // The pages each export wrote (as its index.json lists them; other tests add pages of their own).
  const pages = (edition) => JSON.parse(fs.readFileSync(path.join(work, edition, 'index.json'), 'utf8')).html
    .filter((f) => f.endsWith('.html')).map((f) => path.join(work, edition, f));
  const wide = [];
  for (const script of [true, false]) {
    const page = await browser.newPage();
    await page.setJavaScriptEnabled(script);
    await page.setViewport(kPhone);
    for (const file of [...pages('edition'), ...pages('varied'), ...pages('long')]) {
      await page.goto(pathToFileURL(file).href);
      // (A phone's layout viewport grows to what is wider than the screen: the screen's width is the bound.)
      const width = await page.evaluate(() => document.documentElement.scrollWidth);
      if (width > kPhone.width) wide.push(`${path.relative(work, file)} (script ${script}): ${width} px`);
    }
    await page.close();
  }
  assert.deepEqual(wide, [], 'pages wider than a 390 px screen');
});

test('on a phone every page fits the width, documents read in their reading view, targets are large', async () => {
  const picture = '05-screenshots/' + fs.readdirSync(path.join(html(), '05-screenshots')).find((f) => f.startsWith('picture-01'));
  for (const script of [true, false]) {
    const page = await browser.newPage();
    await page.setJavaScriptEnabled(script);
    await page.setViewport(kPhone);
    for (const file of ['index.html', '02-reviews/03-sixteen-inks.html', '02-reviews/menu-reviews.html', picture]) {
      await open(page, file);
      const width = await page.evaluate(() => document.documentElement.scrollWidth);
      assert.ok(width <= kPhone.width, `${file} (script ${script}) is ${width} px wide on a ${kPhone.width} px screen`);
    }
    await open(page, '02-reviews/03-sixteen-inks.html');
    const doc = await page.evaluate(() => {
      const reading = document.getElementById('reading-view');
      const p = reading.querySelector('p');
      return { screen: getComputedStyle(document.getElementById('screen-view')).display, reading: getComputedStyle(reading).display,
        size: parseFloat(getComputedStyle(p).fontSize), words: reading.textContent };
    });
    assert.equal(doc.screen, 'none', 'the screen view one tap away');
    assert.equal(doc.reading, 'block');
    assert.ok(doc.size >= 16, `reading text ${doc.size} px`);
    assert.match(doc.words, /little space around it/, 'the words reflowed');
    const small = await page.$$eval('nav.top a, .views a, .downloads a, details.files summary', (as) => as.map((a) => [a.textContent, a.getBoundingClientRect().height])
      .filter(([, h]) => h < 24));
    assert.deepEqual(small, [], 'links of 24 px and more');
    await page.goto(pathToFileURL(path.join(html(), '02-reviews/03-sixteen-inks.html')).href + '#L12');
    assert.equal(await page.$eval('#screen-view', (e) => getComputedStyle(e).display), 'block', 'a line\'s link shows the screen view');
    assert.equal(await page.$eval('#reading-view', (e) => getComputedStyle(e).display), 'none');
    await open(page, 'index.html');
    assert.ok(await page.$eval('#search', (e) => e.getBoundingClientRect().height) >= 24, 'the search box 24 px high and more');
    await open(page, '02-reviews/menu-reviews.html');
    const entries = await page.$$eval('.entry-list a', (as) => as.map((a) => a.getBoundingClientRect()).map((r) => [r.width, r.height]));
    assert.ok(entries.length >= 6 && entries.every(([w, h]) => w >= 24 && h >= 24), `the entries as large targets: ${JSON.stringify(entries)}`);
    await open(page, picture);
    assert.ok(await page.$eval('img', (i) => i.getBoundingClientRect().right <= window.innerWidth), 'the picture to the width');
    await page.close();
  }
  // On a desktop both views stand, the screen first.
  const wide = await browser.newPage();
  await open(wide, '02-reviews/03-sixteen-inks.html');
  assert.deepEqual(await wide.evaluate(() => ['screen-view', 'reading-view'].map((id) => getComputedStyle(document.getElementById(id)).display)),
    ['block', 'block']);
  await open(wide, '02-reviews/menu-reviews.html');
  assert.equal(await wide.$eval('.entry-list', (e) => getComputedStyle(e).display), 'none', 'the bars are the entries on a desktop');
  await wide.close();
});

test('with --reader each page links to the same place in the web edition, which opens there', async () => {
  const server = await serve(path.join(root, 'build/web'));
  try {
    const edition = path.join(work, 'with-reader');
    execFileSync(path.join(root, 'build/release/tools/jubtool'),
      ['export', path.join(root, 'build/release/demo/JUB.EXE'), edition, '--formats', 'html', '--reader', server.url]);
    const page = await browser.newPage();
    await page.goto(pathToFileURL(path.join(edition, 'html/02-reviews/03-sixteen-inks.html')).href);
    assert.equal(await page.$eval('a.reader', (a) => a.getAttribute('href')), server.url + '#02-reviews/03-sixteen-inks');
    await Promise.all([page.waitForNavigation(), page.click('a.reader')]);
    await waitFor(page, () => window.jubPage && window.jubPage.where === '02-reviews/03-sixteen-inks', 'the place in the reader');
    await page.close();
  } finally {
    await server.close();
  }
});

test('the contents search finds a phrase that wraps over two rows, and its link lands on its line', async () => {
  const page = await browser.newPage();
  await open(page, 'index.html');
  await page.type('#search', 'little SPACE around   it: the same');
  await page.waitForFunction(() => document.querySelectorAll('#results a').length > 0, { timeout: kHangMs });
  const hits = await page.$$eval('#results a', (as) => as.map((a) => a.getAttribute('href')));
  const hit = hits.find((h) => h.startsWith('02-reviews/03-sixteen-inks.html#L'));
  assert.ok(hit, `the review among the hits: ${hits.join(' ')}`);
  const line = hit.split('#L')[1];
  const rows = fs.readFileSync(path.join(work, 'edition/text/02-reviews/03-sixteen-inks.txt'), 'utf8').split('\n');
  assert.match(rows[Number(line) - 1], /little space around\s+║$/, 'the line where the phrase begins');
  assert.match(rows[Number(line)], /║\s+it: the same rules/, 'and the next one, where it ends');
  await Promise.all([page.waitForNavigation(), page.click(`#results a[href="${hit}"]`)]);
  assert.equal(await page.evaluate(() => location.hash), '#L' + line);
  assert.equal(await page.evaluate((id) => !!document.getElementById(id), 'L' + line), true, 'each row an anchor');
  const marks = await page.evaluate(() => [...document.querySelectorAll('pre.screen span[id^="L"]')]
    .filter((s) => getComputedStyle(s, '::before').content !== 'none').map((s) => s.id));
  assert.deepEqual(marks, ['L' + line], 'the row landed on, and only it, is marked');
  const marked = await page.$$eval('pre.screen mark', (ms) => ms.map((m) => m.textContent).join(' '));
  assert.equal(marked.replace(/[\s║]+/g, ' ').trim().toLowerCase(), 'little space around it: the same', 'the phrase marked where it stands');
  await open(page, 'index.html');
  await page.type('#search', 'the');
  await page.waitForFunction(() => /found/.test(document.getElementById('found').textContent), { timeout: kHangMs });
  const count = await page.$eval('#found', (e) => e.textContent);
  const listed = await page.$$eval('#results li', (lis) => lis.length);
  assert.match(count, /^[\d,]+ places found; the first 200 are listed\.$/, 'every place counted');
  assert.ok(Number(count.split(' ')[0].replace(/,/g, '')) > 1000, count);
  assert.equal(listed, 200);
  // A menu's words are searched too, and land on their row.
  await open(page, 'index.html');
  await page.type('#search', 'Technology');
  await page.waitForFunction(() => document.querySelectorAll('#results a').length > 0, { timeout: kHangMs });
  const inMenus = await page.$$eval('#results a', (as) => as.map((a) => a.getAttribute('href')));
  assert.ok(inMenus.includes('menu-main.html#L13'), `the main menu's third entry among the hits: ${inMenus.join(' ')}`);
  await open(page, 'index.html');
  await page.type('#search', 'no such phrase anywhere');
  await page.waitForFunction(() => document.getElementById('found').textContent === 'Not found.', { timeout: kHangMs });
  await page.close();
});

// The varied issue: accented letters and two blanks after a sentence before the phrase, on a
// row of a full document; the hit's line is the line in the text file, and its words are there.
test('the contents search lands on the line after accents and double blanks (the varied issue)', async () => {
  const page = await browser.newPage();
  await page.goto(pathToFileURL(path.join(work, 'varied/html/index.html')).href);
  await page.type('#search', 'niemand weiß, warum');
  await page.waitForFunction(() => document.querySelectorAll('#results a').length > 0, { timeout: kHangMs });
  const hits = await page.$$eval('#results a', (as) => as.map((a) => a.getAttribute('href')));
  assert.ok(hits.length > 5, `the phrase is in many documents (${hits.length})`);
  for (const hit of hits) {
    const [file, line] = hit.split('#L');
    const rows = fs.readFileSync(path.join(work, 'varied/text', file.replace(/\.html$/, '.txt')), 'utf8').split('\n');
    assert.match(rows[Number(line) - 1], /Niemand weiß, warum/, `${hit}: the line where the phrase is`);
  }
  // Landed on, the phrase is marked as the search matched it: "weiss" for "weiß", case aside.
  await page.evaluate(() => { document.getElementById('search').value = ''; });
  await page.type('#search', 'NIEMAND WEISS warum');
  await page.waitForFunction(() => document.querySelectorAll('#results a').length > 0, { timeout: kHangMs });
  await Promise.all([page.waitForNavigation(), page.click('#results a')]);
  assert.equal(await page.$$eval('pre.screen mark', (ms) => ms.map((m) => m.textContent).join('')), 'Niemand weiß, warum');
  await page.goBack();
  const contents = await page.$eval('body', (e) => e.innerText);
  assert.ok(contents.includes('ÜBERSICHT · COVER STORY') && contents.includes('1. Señor Muñoz à la façade'), 'the contents name the menus and entries with every letter');
  await page.goto(pathToFileURL(path.join(work, 'varied/html/00-introduction.html')).href);
  assert.equal(await page.$eval('h1', (e) => e.textContent), 'Grüße aus Köln: Café Ärger', 'the heading, every letter');
  const text = await page.$eval('pre.screen', (e) => e.innerText);
  assert.ok(text.includes('<b>kein Fett</b> & "Zitat"'), 'markup in the cells is text, not markup');
  await page.close();
});

test('menus as the reader shows them: the bars are the links, the highlight follows the focus, Esc comes back to it', async () => {
  const page = await browser.newPage();
  const cases = [['menu-main.html', 2], ['02-reviews/menu-reviews.html', 3], ['05-screenshots/menu-screenshots.html', 6],
    ['04-strategies/03-guide-a/menu-guide-a.html', 0]];
  for (const [menu, downs] of cases) {
    await open(page, menu);
    for (let i = 0; i < downs; i++) await page.keyboard.press('ArrowDown');
    const bar = await page.evaluate(() => {
      const a = document.activeElement;
      const bars = [...document.querySelectorAll('pre.screen a.bar')];
      const lit = (b) => getComputedStyle(b.querySelector('span')).backgroundColor;
      return { index: bars.indexOf(a), href: a.href, lit: lit(a), others: bars.filter((b) => b !== a).map(lit) };
    });
    assert.equal(bar.index, downs, `${menu}: the bar after ${downs} Down`);
    assert.ok(bar.others.every((c) => c !== bar.lit), `${menu}: only the focused bar is highlighted (${bar.lit})`);
    await Promise.all([page.waitForNavigation(), page.keyboard.press('Enter')]);
    assert.equal(page.url(), bar.href, `${menu}: Enter opens the entry`);
    await Promise.all([page.waitForNavigation(), page.keyboard.press('Escape')]);
    assert.equal(await page.evaluate(() => [...document.querySelectorAll('pre.screen a.bar')].indexOf(document.activeElement)), downs,
      `${menu}: back with the focus on that bar`);
  }
  await page.close();
});

// One colour rule: a picture as the reader shows it once faded in, as documents are; --palette
// file gives the values the file stores.
test('pictures are in the colours the reader shows, or with --palette file the stored ones', async () => {
  const jubtool = path.join(root, 'build/release/tools/jubtool');
  const issue = path.join(root, 'build/release/demo/JUB.EXE');
  const stem = '05-screenshots/picture-01-mandelbrot';
  playScript({ work }, 'picture', [`open ${stem}`, 'wait 4', 'shot shown.png'], issue);
  const shown = playerFrame({ work }, 'shown');
  const differing = (a, b) => differingPixels(a.data, b.data);
  for (const file of [`html/${stem}.png`, `png/${stem}.png`]) {
    assert.equal(differing(PNG.sync.read(fs.readFileSync(path.join(work, 'edition', file))), shown), 0, `${file} as the reader shows it`);
  }
  execFileSync(jubtool, ['export', issue, path.join(work, 'stored'), '--formats', 'png', '--palette', 'file']);
  const stored = PNG.sync.read(fs.readFileSync(path.join(work, 'stored/png', stem + '.png')));
  assert.ok(differing(stored, shown) > 0, 'the stored values differ from those shown');
});

// The page in Chromium at 1x is the reader's own drawing of the text, pixel for pixel: the
// exported PNG of the block (the renderer's), over the first 25 rows (blinking held still).
test('a document page shows its text pixel for pixel as the PNG export draws it', async () => {
  const page = await browser.newPage();
  await page.setViewport({ width: 1000, height: 900, deviceScaleFactor: 1 });
  await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
  for (const stem of ['02-reviews/03-sixteen-inks', 'menu-main']) {
    await open(page, stem + '.html');
    await page.evaluate(() => document.fonts.ready);
    const box = await page.$eval('pre.screen', (e) => { const r = e.getBoundingClientRect(); return { x: r.x, y: r.y, width: r.width }; });
    assert.equal(box.width, 720, `${stem}: 80 columns of 9 pixels`);
    const shot = PNG.sync.read(await page.screenshot({ clip: { x: box.x, y: box.y, width: 720, height: 400 } }));
    const png = PNG.sync.read(fs.readFileSync(path.join(work, 'edition/png', stem + '.png')));
    let differs = 0;
    for (let y = 0; y < 400; y++) {
      for (let x = 0; x < 720; x++) {
        const i = (y * 720 + x) * 4;
        const j = (y * png.width + x) * 4;
        if (shot.data[i] !== png.data[j] || shot.data[i + 1] !== png.data[j + 1] || shot.data[i + 2] !== png.data[j + 2]) differs++;
      }
    }
    // (A menu's page opens with the focus on its first bar, highlighted as in its PNG.)
    assert.equal(differs, 0, `${stem}: pixels that differ from the PNG`);
  }
  await page.close();
});

// Every code under every attribute, on the fixture's pages: each page in Chromium at 1x is its
// PNG pixel for pixel (whose dots the exporter's own tests check cell by cell), and its text is
// the text export's, row for row.
test('every code under every attribute shows on its page as in its PNG, and reads as in its text file', async () => {
  const page = await browser.newPage();
  await page.setViewport({ width: 1000, height: 2600, deviceScaleFactor: 1 });
  await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
  assert.ok(fixtureStems.length >= 4, 'the cells spread over several documents');
  for (const stem of fixtureStems) {
    await page.goto(pathToFileURL(path.join(work, 'fixture/html', stem + '.html')).href);
    await page.evaluate(() => document.fonts.ready);
    const png = PNG.sync.read(fs.readFileSync(path.join(work, 'fixture/png', stem + '.png')));
    const box = await page.$eval('pre.screen', (e) => { const r = e.getBoundingClientRect(); return { x: r.x, y: r.y, width: r.width, height: r.height }; });
    assert.deepEqual([box.width, box.height], [png.width, png.height], `${stem}: a cell a 9 x 16 box`);
    const shot = PNG.sync.read(await page.screenshot({ clip: { x: box.x, y: box.y, width: png.width, height: png.height } }));
    let differs = 0;
    for (let i = 0; i < png.data.length; i += 4) {
      if (shot.data[i] !== png.data[i] || shot.data[i + 1] !== png.data[i + 1] || shot.data[i + 2] !== png.data[i + 2]) differs++;
    }
    assert.equal(differs, 0, `${stem}: pixels that differ from the PNG`);
    const rows = (await page.$eval('pre.screen', (e) => e.textContent)).split('\n');
    const text = fs.readFileSync(path.join(work, 'fixture/text', stem + '.txt'), 'utf8').split('\n');
    for (let r = 0; r < png.height / 16; r++) {
      assert.equal(rows[r].replace(/ +$/, ''), text[r], `${stem}: row ${r}`);
    }
  }
  await page.close();
});

// index.json of the fixture, read with a JSON parser: every file it names is there, each block
// lies inside the issue, and the files of each format are the blocks' and no others.
test('index.json names every file the export wrote, each block where it lies in the issue', () => {
  const folder = path.join(work, 'fixture');
  const index = JSON.parse(fs.readFileSync(path.join(folder, 'index.json'), 'utf8'));
  assert.equal(index.issue.size, fs.statSync(path.join(work, 'fixture.exe')).size);
  const named = new Set(index.html);
  for (const b of index.blocks) {
    assert.ok(b.offset >= 50073 && b.offset + b.length <= index.issue.size, `${b.stem}: inside the issue`);
    assert.ok(['document', 'menu-screen', 'picture'].includes(b.kind), `${b.stem}: ${b.kind}`);
    for (const f of b.files) named.add(f);
  }
  for (const f of named) assert.ok(fs.statSync(path.join(folder, f)).size > 0, `${f} is there`);
  const written = [];
  const walk = (dir) => {
    for (const e of fs.readdirSync(path.join(folder, dir), { withFileTypes: true })) {
      const rel = dir ? `${dir}/${e.name}` : e.name;
      if (e.isDirectory()) walk(rel); else written.push(rel);
    }
  };
  for (const format of ['text', 'prose', 'ansi', 'xbin', 'png']) walk(format);
  assert.deepEqual(written.filter((f) => !named.has(f)), [], 'files no block names');
});


// html/ alone, uploaded to a sub-path of a web server: every link and picture of every page
// answers 200, and the search lands on its line and marks it there as from disk.
test('html/ alone on a server, under a sub-path: every link answers, and the search works', async () => {
  const site = path.join(work, 'site');
  fs.cpSync(html(), path.join(site, 'sub/jub'), { recursive: true });
  const server = await serve(site);
  try {
    const base = server.url + 'sub/jub/';
    const seen = new Set();
    const queue = [base + 'index.html'];
    while (queue.length) {
      const url = queue.shift();
      if (seen.has(url)) continue;
      seen.add(url);
      const response = await fetch(url);
      assert.equal(response.status, 200, url);
      if (!url.endsWith('.html')) continue;
      const page = await response.text();
      for (const [, ref] of page.matchAll(/(?:href|src)="([^"#]+)(?:#[^"]*)?"/g)) {
        if (/^[a-z]+:/.test(ref)) continue;
        const target = new URL(ref, url).href;
        assert.ok(target.startsWith(base), `${url} links outside html/: ${ref}`);
        queue.push(target);
      }
    }
    assert.ok(seen.size > 300, `${seen.size} files reached`);
    const page = await browser.newPage();
    await page.goto(base + 'index.html');
    await page.type('#search', 'little SPACE around   it: the same');
    await page.waitForFunction(() => document.querySelectorAll('#results a').length > 0, { timeout: kHangMs });
    await Promise.all([page.waitForNavigation(), page.click('#results a[href*="02-reviews/03-sixteen-inks.html#L"]')]);
    const marked = await page.$$eval('pre.screen mark', (ms) => ms.map((m) => m.textContent).join(' '));
    assert.equal(marked.replace(/[\s║]+/g, ' ').trim().toLowerCase(), 'little space around it: the same');
    await page.close();
  } finally {
    await server.close();
  }
});
