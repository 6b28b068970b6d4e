// The web edition on a phone over a slow line (Chromium's throttling: 1.6 Mbit/s, 150 ms a
// round trip), from a server with ranges, one without, and one that compresses the issue:
// the time from navigation to the title picture, to the introduction in words after a tap on
// each picture as soon as it is up, from a drag there to the first frame it scrolls, and from
// navigation to a place deep in the menus; the bytes of the issue by then. Then on loopback,
// a menu of ten entries: the time from a tap on entry 1, 6 and 10 to the first frame of the
// opened screen, beside the same Downs and Enter typed on the keyboard. Each the median of 3.
// usage: node bench/web_line.mjs   (after `scripts/build web`)
import path from 'node:path';
import { serve, launch } from '../tests/web/browser.mjs';
import { kPhone, kPhoneLine } from '../tests/web/page_support.mjs';

const web = path.resolve(import.meta.dirname, '../build/web');
const kDeepPlace = '04-strategies/04-guide-b/01-keeping-files@135';
const kRuns = 3;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const now = (page) => page.evaluate(() => performance.now());
const middle = (page, down = 0.5) => page.$eval('#screen', (e, f) => {
  const r = e.getBoundingClientRect();
  return { x: r.x + r.width / 2, y: r.y + r.height * f };
}, down);

const browser = await launch();
async function phonePage(address, server) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(kPhone);
  await page.setCacheEnabled(false);
  await page.emulateNetworkConditions(kPhoneLine);
  await page.goto(server.url + address);
  page.done = () => context.close();
  return page;
}
const waitIn = (page, predicate, ...args) => page.waitForFunction(predicate, { polling: 10, timeout: 120000 }, ...args);

// Navigation to the title picture, to the introduction in words, and a drag there.
async function readingOn(server) {
  const page = await phonePage('', server);
  await waitIn(page, () => window.jubPage.firstPictureAt !== null);
  const title = await page.evaluate(() => window.jubPage.firstPictureAt);
  for (const picture of ['picture-title', 'picture-issue']) {
    await waitIn(page, (p) => window.jubPage.where === p || (p === 'picture-title' && window.jubPage.presents > 0), picture);
    const { x, y } = await middle(page);
    await page.touchscreen.tap(x, y);
    await sleep(50);
  }
  await waitIn(page, () => window.jubPage.where === '00-introduction' && window.jubPage.text?.kind === 'document');
  const words = await now(page);
  await sleep(600);  // the fade-in is over
  const { x, y } = await middle(page, 0.8);
  const presents = await page.evaluate(() => window.jubPage.presents);
  const start = await now(page);
  await page.touchscreen.touchStart(x, y);
  for (let i = 1; i <= 8; i++) await page.touchscreen.touchMove(x, y - i * 10);
  await waitIn(page, (n) => window.jubPage.presents > n, presents);
  const scrolled = (await now(page)) - start;
  await page.touchscreen.touchEnd();
  const issueBytes = await page.evaluate(() => window.jubPage.issueComplete ? 'all' : 'not all');
  await page.done();
  return { title, words, scrolled, issueBytes };
}

async function deepPlace(server) {
  const page = await phonePage('#' + kDeepPlace, server);
  await waitIn(page, (p) => window.jubPage.where === p && window.jubPage.presents > 0, kDeepPlace);
  const ms = await now(page);
  await page.done();
  return ms;
}

const servers = [
  ['ranges', await serve(web)],
  ['no ranges', await serve(web, { ranges: false })],
  ['compressing the issue', await serve(web, { compressIssue: true, compress: true })],
];
try {
  for (const [name, server] of servers) {
    const runs = [];
    const places = [];
    for (let i = 0; i < kRuns; i++) {
      runs.push(await readingOn(server));
      places.push(await deepPlace(server));
    }
    const m = (key) => median(runs.map((r) => r[key])).toFixed(0);
    console.log(`1.6 Mbit/s, 150 ms, a server with ${name}: title picture after ${m('title')} ms, the introduction in words after ${m('words')} ms ` +
      `(two taps), a drag's first frame after ${m('scrolled')} ms (${runs[0].issueBytes} of the issue here); #${kDeepPlace} after ${median(places).toFixed(0)} ms`);
  }

  // Taps and keys on a ten-entry menu, loopback.
  const [, fast] = servers[0];
  const menu = '01-cover-story/02-articles-i/menu-articles-i';
  for (const k of [1, 6, 10]) {
    const by = { tap: [], keys: [] };
    for (let i = 0; i < kRuns; i++) {
      for (const how of ['tap', 'keys']) {
        const page = await browser.newPage();
        await page.setViewport(kPhone);
        await page.goto(fast.url + '#' + menu);
        await waitIn(page, () => window.jubPage.text?.highlighted === 1 && window.jubPage.issueComplete);
        await sleep(1200);
        const presents = await page.evaluate(() => window.jubPage.presents);
        const start = await now(page);
        if (how === 'tap') {
          const bar = await page.evaluate((n) => window.jubPage.text.bars[n - 1], k);
          const point = await page.evaluate(([row, column]) => {
            const box = document.getElementById('screen').getBoundingClientRect();
            const native = window.jubPage.native;
            return { x: box.left + (column * 9 + 13.5) * box.width / native.width, y: box.top + (row * 16 + 8) * box.height / native.height };
          }, bar);
          await page.touchscreen.tap(point.x, point.y);
        } else {
          for (let d = 1; d < k; d++) await page.keyboard.press('ArrowDown');
          await page.keyboard.press('Enter');
        }
        // The opened screen's first frame: the first after the menu's fade-out went black.
        await waitIn(page, (m) => window.jubPage.where !== m && window.jubPage.where !== null, menu);
        await waitIn(page, (n) => window.jubPage.presents > n, await page.evaluate(() => window.jubPage.presents));
        by[how].push((await now(page)) - start);
        void presents;
        await page.close();
      }
    }
    console.log(`a ten-entry menu, entry ${k}: opened ${median(by.tap).toFixed(0)} ms after a tap, ${median(by.keys).toFixed(0)} ms after ${k - 1} Down and Enter typed`);
  }
} finally {
  for (const [, s] of servers) await s.close();
  await browser.close();
}
