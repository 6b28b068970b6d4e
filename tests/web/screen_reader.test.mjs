// The page for readers who listen and readers with only a keyboard: the accessibility tree
// holds the screen in words (a document's rows in view, a menu's entries and its highlight
// announced, a picture's label); focus can leave the picture with Tab, and every control works
// from the keyboard.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { useBrowser, openPage, advance, until, settle, web, kVariedIssue, kPhone } from './page_support.mjs';
import { kHangMs } from './browser.mjs';
import { spokenRow } from '../../web/words.js';

const env = useBrowser();
const jubtool = path.resolve(import.meta.dirname, '../../build/release/tools/jubtool');

// Every node of the accessibility tree, flattened: { role, name }.
async function tree(page) {
  const nodes = [];
  const walk = (n) => {
    nodes.push({ role: n.role, name: (n.name || '').replace(/\s+/g, ' ').trim() });
    for (const c of n.children || []) walk(c);
  };
  walk(await page.accessibility.snapshot());
  return nodes;
}
const names = async (page) => (await tree(page)).map((n) => n.name);

// A document's lines as the exporter writes them (UTF-8, from code page 437), each run of
// blanks one space, as the accessibility tree gives text; and its heading, as the places name it.
// No stem: the issue's longest document.
function documentOf(issue, stem) {
  const out = path.join(env.work, 'text-export-' + path.basename(path.dirname(issue)));
  if (!fs.existsSync(out)) execFileSync(jubtool, ['export', issue, out, '--formats', 'text']);
  if (!stem) {
    const rows = (s) => fs.readFileSync(path.join(out, 'text', s + '.txt'), 'utf8').split('\n').length;
    const stems = fs.readdirSync(path.join(out, 'text'), { recursive: true }).filter((f) => f.endsWith('.txt')).map((f) => f.slice(0, -4));
    stem = stems.filter((s) => s !== '99-closing').sort((a, b) => rows(b) - rows(a))[0];
  }
  const places = execFileSync(jubtool, ['places', issue], { encoding: 'utf8' }).split('\n').map((l) => l.split('\t'));
  const lines = fs.readFileSync(path.join(out, 'text', stem + '.txt'), 'utf8').replace(/\n$/, '').split('\n');
  return { stem, heading: places.find(([s]) => s === stem)[1], lines: lines.map((l) => spokenRow(l).replace(/\s+/g, ' ').trim()) };
}

for (const { name, issue, query, stem } of [
  { name: 'the demo', issue: path.join(web, 'JUB.EXE'), query: '', stem: '02-reviews/03-sixteen-inks' },
  { name: 'the varied issue, its longest', issue: kVariedIssue, query: '?issue=varied/JUB.EXE', stem: null },
]) {
  test(`a document (${name}): its heading and the rows in view, and after scrolling the new rows`, async () => {
    const { stem: opened, heading, lines } = documentOf(issue, stem);
    const page = await openPage(env, query + '#' + opened);
    await until(page, (s) => window.jubPage.text && window.jubPage.text.stem === s, 15000, 'the document in words', opened);
    let seen = await names(page);
    assert.ok(seen.includes(heading), `the heading ${heading}`);
    const decoration = seen.filter((n) => /^[\s\u2500-\u259F]+$/.test(n));
    assert.deepEqual(decoration, [], 'no row of frame or shading alone, no frame at a row\'s ends');
    assert.ok(!seen.some((n) => /^[║░═]|[║░═]$/.test(n)), 'no frame at a row\'s ends');
    assert.ok(seen.includes(`Document: ${heading}, lines 1 to 25 of ${lines.length}`), 'the picture names the screen');
    for (const line of lines.slice(0, 25).filter((l) => l.trim() !== '')) assert.ok(seen.includes(line), `the row "${line}"`);
    // (The heading's row is said as the view's heading whatever is in view.)
    const outOfView = (first, last) => lines.filter((l, i) => (i < first - 1 || i >= last) && l !== '' && l !== heading && !lines.slice(first - 1, last).includes(l));
    for (const line of outOfView(1, 25)) assert.ok(!seen.includes(line), `no row out of view ("${line}")`);

    await settle(page);
    await page.keyboard.down('ArrowDown');
    await advance(page, 3000);
    await page.keyboard.up('ArrowDown');
    await until(page, () => window.jubPage.text.firstLine > 5, 5000, 'the rows after scrolling');
    const { firstLine, lastLine } = await page.evaluate(() => window.jubPage.text);
    assert.equal(await page.$eval('[aria-live="polite"]', (e) => e.textContent), `Document: ${heading}, lines ${firstLine} to ${lastLine} of ${lines.length}`,
      'the view that stood after the scroll is said');
    seen = await names(page);
    for (const line of lines.slice(firstLine - 1, lastLine).filter((l) => l.trim() !== '')) assert.ok(seen.includes(line), `the row "${line}"`);
    for (const line of outOfView(firstLine, lastLine)) assert.ok(!seen.includes(line), `the rows out of view have gone ("${line}")`);
    assert.deepEqual(page.problems, []);
    await page.close();
  });
}

test('a menu: its title and entries; a move of the highlight is announced; a picture is named by its label', async () => {
  const page = await openPage(env, '#05-screenshots/menu-screenshots');
  await until(page, () => window.jubPage.text && window.jubPage.text.highlighted === 1, 15000, 'the bar');
  const live = () => page.$eval('[aria-live="polite"]', (e) => e.textContent);
  assert.equal(await live(), '1. Mandelbrot, 1 of 7');
  const seen = await names(page);
  assert.ok(seen.includes('SCREENSHOTS') && seen.includes('7. Plasma'), 'the title and the entries');
  await page.keyboard.press('ArrowDown');
  await until(page, () => document.querySelector('[aria-live="polite"]').textContent === '2. Sunset, 2 of 7', 5000, 'the announcement');
  assert.ok((await names(page)).includes('2. Sunset, 2 of 7'), 'in the accessibility tree');
  // The picture's name is said as it comes: by its first light at the latest.
  await page.keyboard.press('Enter');
  const said = await page.evaluate(async () => {
    const lit = () => {
      const c = window.jubPage.native;
      if (c.width !== 640) return false;
      const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      for (let i = 0; i < d.length; i += 4 * 97) if (d[i] || d[i + 1] || d[i + 2]) return true;
      return false;
    };
    for (let t = 0; t < 15000; t += 20) {
      const named = document.querySelector('[aria-live="polite"]').textContent === 'Picture: 2. Sunset';
      if (named || lit()) return { named, lit: lit(), t };
      await window.jubPage.advance(20);
    }
    return null;
  });
  assert.ok(said && said.named, `the name said by the picture's first light (${JSON.stringify(said)})`);
  await until(page, () => window.jubPage.text && window.jubPage.text.kind === 'picture', 15000, 'the picture');
  const nodes = await tree(page);
  assert.ok(nodes.some((n) => n.role === 'image' && n.name === 'Picture: 2. Sunset'), 'the canvas names the picture');
  await page.close();
});

test('the keyboard alone: Tab leaves the picture and comes back, every control works with Enter and Space', async () => {
  const page = await openPage(env);
  await settle(page);
  const focused = () => page.evaluate(() => document.activeElement.id);
  assert.equal(await focused(), 'stage');
  await page.keyboard.press('Tab');
  assert.notEqual(await focused(), 'stage', 'Tab leaves the picture');
  assert.equal(await page.evaluate(() => window.jubPage.where), 'picture-title', 'and never reached the reader');
  await page.keyboard.down('Shift');
  await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  assert.equal(await focused(), 'stage', 'Shift+Tab goes back to it');

  // The header's controls take the focus; "Open an issue file…" opens the file chooser.
  await page.focus('#open');
  assert.equal(await focused(), 'open');
  const [chooser] = await Promise.all([page.waitForFileChooser({ timeout: kHangMs }), page.keyboard.press('Space')]);
  await chooser.cancel();

  // Read the issue again, with Enter, when the issue has ended.
  await page.focus('#stage');
  await page.keyboard.press('Space');
  await settle(page);
  await page.keyboard.press('Space');
  await settle(page);
  await page.keyboard.press('Escape');
  await settle(page);
  await page.keyboard.press('Escape');
  await until(page, () => window.jubPage.state === 'ended', 60000, 'the end');
  assert.equal(await focused(), 'again');
  await page.keyboard.press('Enter');
  await until(page, () => window.jubPage.state === 'running', 5000, 'the issue again');
  await page.close();
});

test('a 390 px phone: the header keeps every control inside the screen', async () => {
  const page = await openPage(env, '', { viewport: kPhone });
  await until(page, () => window.jubPage.firstPictureAt !== null, 10000, 'the first picture');
  const right = await page.$$eval('#bar button', (bs) => bs.map((b) => b.getBoundingClientRect().right));
  for (const r of right) assert.ok(r <= 390, `a button ends at ${r}`);
  // A tap lights no button for good: a touch screen does not hover.
  await page.tap('#copy');
  const lit = await page.$eval('#copy', (b) => getComputedStyle(b).backgroundColor);
  assert.equal(lit, await page.$eval('#share', (b) => getComputedStyle(b).backgroundColor), 'the tapped button looks as the others');
  await page.close();
});

test('a desktop window of any width: the key help is whole, and the hidden keyboard hint takes no room', async () => {
  for (const width of [800, 1000, 1400]) {
    const page = await openPage(env, '', { viewport: { width, height: 700 } });
    await until(page, () => window.jubPage.firstPictureAt !== null, 10000, 'the first picture');
    const keys = await page.$eval('#bar .keys', (e) => {
      const r = e.getBoundingClientRect();
      return { cut: e.scrollWidth > e.clientWidth + 1 || e.scrollHeight > e.clientHeight + 1, right: r.right, shown: r.width > 0 };
    });
    assert.ok(keys.shown && !keys.cut && keys.right <= width, `${width} px: ${JSON.stringify(keys)}`);
    assert.equal(await page.$eval('#hint', (e) => e.getBoundingClientRect().width), 0, `${width} px: the hint while the picture has the keys`);
    // The picture loses the keys: the hint comes, over the picture's top, and moves nothing.
    const box = () => page.$eval('#screen', (e) => JSON.stringify(e.getBoundingClientRect()));
    const before = await box();
    await page.evaluate(() => document.getElementById('stage').blur());
    assert.ok(await page.$eval('#hint', (e) => e.getBoundingClientRect().width) > 0, `${width} px: the hint once the picture lacks the keys`);
    assert.equal(await box(), before, `${width} px: the picture stays where it was`);
    await page.close();
  }
});

// The words follow the screen: a document's rows half a second after its top line has stood
// still (by then its last scan lines have come), never while it moves; a menu's highlight at
// once, as soon as the bar has moved.
test('the words come half a second after a document stands still, and with the bar on a menu', async () => {
  const page = await openPage(env, '#02-reviews/05-the-long-scroll');
  await advance(page, 1500);
  const watch = () => page.evaluate(() => {
    window.told = [];
    let presents = window.jubPage.presents;
    let text = window.jubPage.text;
    window.tick = () => {
      const p = window.jubPage;
      if (p.presents !== presents) window.told.push(['frame', p.now()]);
      if (p.text !== text) window.told.push(['words', p.now(), p.text.firstLine, p.text.highlighted]);
      presents = p.presents;
      text = p.text;
    };
  });
  const stepFor = (ms) => page.evaluate(async (n) => {
    for (let t = 0; t < n; t += 10) {
      await window.jubPage.advance(10);
      window.tick();
    }
  }, ms);
  await watch();
  await page.keyboard.down('ArrowDown');
  await stepFor(1000);
  await page.keyboard.up('ArrowDown');
  await stepFor(1500);
  const told = await page.evaluate(() => window.told);
  const lastFrame = told.filter(([what]) => what === 'frame').at(-1)[1];
  const words = told.filter(([what]) => what === 'words');
  assert.equal(words.length, 1, `the words once, when the view stood still: ${JSON.stringify(words)}`);
  const after = words[0][1] - lastFrame;
  // The view's top line stands still first; the scan lines under way run out within 16 frames
  // (230 ms) of it, and the words come half a second after the top line stood still.
  assert.ok(after >= 500 - 230 && after <= 520, `the words ${after} ms after the last frame: once the view stands still, within half a second`);
  assert.ok(words[0][2] > 1, 'of the rows scrolled to');

  await page.keyboard.press('Escape');
  await until(page, () => window.jubPage.text && window.jubPage.text.kind === 'menu', 10000, 'the menu');
  await settle(page);
  await watch();
  await page.keyboard.press('ArrowDown');
  await stepFor(300);
  const moved = await page.evaluate(() => window.told);
  const bar = moved.find(([what]) => what === 'words');
  assert.ok(bar, 'the highlight is told');
  assert.ok(bar[1] - moved.find(([what]) => what === 'frame')[1] <= 20, `with the frame that moved the bar (${JSON.stringify(moved)})`);
  await page.close();
});
