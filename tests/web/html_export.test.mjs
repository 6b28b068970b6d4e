// The HTML edition of `jubtool export` in headless Chromium, opened from file:// as a reader
// who downloaded it would: the contents, the links, the text, the keys, and no JavaScript.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL, fileURLToPath } from 'node:url';
import { launch } from './browser.mjs';

const root = path.resolve(import.meta.dirname, '../..');
let work;
let browser;

before(async () => {
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'jub-html-test-'));
  execFileSync(path.join(root, 'build/release/tools/jubtool'),
    ['export', path.join(root, 'build/release/demo/JUB.EXE'), path.join(work, 'edition')]);
  browser = await launch();
});

after(async () => {
  await browser?.close();
  fs.rmSync(work, { recursive: true, force: true });
});

const html = () => path.join(work, 'edition/html');
const open = async (page, file) => page.goto(pathToFileURL(path.join(html(), file)).href);

test('the contents list every menu, and every link and picture of every page resolves', async () => {
  const page = await browser.newPage();
  await open(page, 'index.html');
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
    for (const t of targets) {
      const target = fileURLToPath(t);
      assert.ok(fs.existsSync(target), `${path.relative(html(), file)} links to a missing ${path.relative(work, target)}`);
      if (target.endsWith('.html')) queue.push(target);
    }
  }
  assert.equal(seen.size, 75, 'the contents and one page for each of the 74 blocks');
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

test('keys as in the reader: arrows move between entries, Enter opens, Esc goes back', async () => {
  const page = await browser.newPage();
  await open(page, '02-reviews/menu-reviews.html');
  const focused = () => page.evaluate(() => document.activeElement.textContent);
  assert.match(await focused(), /^1\./, 'the first entry has the focus');
  await page.keyboard.press('ArrowDown');
  assert.match(await focused(), /^2\./);
  await page.keyboard.press('ArrowUp');
  await page.keyboard.press('ArrowRight');
  assert.match(await focused(), /^2\./, 'Right acts as Down');
  await Promise.all([page.waitForNavigation(), page.keyboard.press('Enter')]);
  assert.match(page.url(), /02-reviews\/02-[^/]+\.html$/);
  await Promise.all([page.waitForNavigation(), page.keyboard.press('Escape')]);
  assert.match(page.url(), /02-reviews\/menu-reviews\.html$/);
  await page.close();
});

test('with JavaScript off every page still reads and links', async () => {
  const page = await browser.newPage();
  await page.setJavaScriptEnabled(false);
  await open(page, 'index.html');
  assert.equal((await page.$$('a')).length, 75, 'every block once, and the closing document');
  await open(page, '05-screenshots/menu-screenshots.html');
  const img = await page.$$eval('nav.entries a', (as) => as.length);
  assert.equal(img, 7);
  await open(page, '05-screenshots/' + fs.readdirSync(path.join(html(), '05-screenshots')).find((f) => f.startsWith('picture-01')));
  assert.equal(await page.$eval('img', (i) => i.complete && i.naturalWidth), 640);
  await page.close();
});
