// What the tests of the web edition share: the page served from build/web with a few extra
// issue files, one headless Chromium per test file, the headless player's frames of the same
// walk, and ways to read and wait for the page's frames.
import { before, after } from 'node:test';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { PNG } from 'pngjs';
import { serve, launch, kHangMs } from './browser.mjs';

const root = path.resolve(import.meta.dirname, '../..');
export const web = path.join(root, 'build/web');
const jubtool = path.join(root, 'build/release/tools/jubtool');
export const kIssueBytes = 3652985;
// A phone upright, as Chromium emulates it (390 x 844 CSS px, touch).
export const kPhone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
// A phone on a slow line, as Chromium throttles it: 1.6 Mbit/s down, 150 ms a round trip.
export const kPhoneLine = { download: 1.6e6 / 8, upload: 750e3 / 8, latency: 150 };
// The varied issue (jubtool make-demo --varied), served as varied/JUB.EXE: ?issue=varied/JUB.EXE.
export const kVariedIssue = path.join(root, 'build/release/varied/JUB.EXE');

// The walk that both the player and the page take: each stop comes seconds after the one
// before, and its key (puppeteer's name, the script's) is pressed there and let go kKeyMs
// later (the shortest press the page's keys make).
export const walk = [
  { stop: 'title', seconds: 4, key: ' ', named: 'Space' },
  { stop: 'issue', seconds: 4, key: ' ', named: 'Space' },
  { stop: 'introduction', seconds: 4, key: 'Escape', named: 'Esc' },
  { stop: 'main-menu', seconds: 4, key: 'ArrowDown', named: 'Down' },
  { stop: 'main-menu-entry-2', seconds: 1, key: 'Enter', named: 'Enter' },
  { stop: 'reviews-menu', seconds: 4 },
];
// Between the stops, a shot every kMomentMs (moment-N.png, N the count of them from the
// start): fades, pauses and the moments right after a key.
export const kMomentMs = 100;
export const kKeyMs = 40;
function walkScript() {
  const lines = [];
  let moment = 0;
  for (const { stop, seconds, named } of walk) {
    for (let i = 0; i < seconds * 1000 / kMomentMs; i++) lines.push(`wait ${kMomentMs / 1000}`, `shot moment-${++moment}.png`);
    lines.push(`shot ${stop}.png`);
    if (named) lines.push(`press ${named}`, `wait ${kKeyMs / 1000}`, `release ${named}`);
  }
  return [...lines, 'wait 1', 'tap Esc', 'wait 3', 'tap Esc', 'wait 60'];
}

// Walks the walk on a held page from its first moment, and at each stop compares the page's
// frame with the player's.
export async function walkAsPlayer(env, page, assert) {
  for (const { stop, seconds, key } of walk) {
    await advance(page, seconds * 1000);
    const actual = await nativeFrame(page);
    assert.equal(differingPixels(actual.data, playerFrame(env, stop).data), 0, stop);
    if (key) await tapKey(page, key);
  }
}

// Registers the test file's browser, server and work folder; the returned object fills in
// before the first test.
export function useBrowser() {
  const env = {};
  before(async () => {
    env.work = fs.mkdtempSync(path.join(os.tmpdir(), 'jub-web-test-'));
    playScript(env, 'walk', walkScript());
    env.server = await serve(web, {
      extra: { '/short/JUB.EXE': Buffer.alloc(1000, 0x20), '/varied/JUB.EXE': fs.readFileSync(kVariedIssue) },
      omit: ['/empty/JUB.EXE'],
    });
    env.browser = await launch();
  });
  after(async () => {
    await env.browser?.close();
    await env.server?.close();
    fs.rmSync(env.work, { recursive: true, force: true });
  });
  return env;
}

// Plays a script of a test's own (lines) in the headless player, in env.work, where its shots
// land (playerFrame reads them); a script that ends while the program runs on (exit 3) is as
// good as one that ends the issue.
export function playScript(env, name, lines, issue = path.join(web, 'JUB.EXE')) {
  fs.writeFileSync(path.join(env.work, name + '.txt'), lines.join('\n') + '\n');
  try {
    execFileSync(jubtool, ['play', '--issue', issue, name + '.txt'], { cwd: env.work, stdio: 'ignore' });
  } catch (err) {
    if (err.status !== 3) throw err;
  }
}

// The player's frame at a stop of the walk (or at moment-N), as RGBA.
export function playerFrame(env, stop) {
  return PNG.sync.read(fs.readFileSync(path.join(env.work, stop + '.png')));
}

// A page on a held clock (window.jubHeldClock, set before the page's scripts run, as no link
// can set it): the reader runs only as far as the test moves virtual time on (advance,
// settle, until), so what it shows at a moment is the same on any machine under any load.
// Resolves once the issue has been read and the reading stands at its first moment (or the
// page has said why it cannot read it). address: a folder, a query and a #PLACE, any of them;
// context: a browser context of its own (its own local storage); viewport: a phone's.
// held: false for a test of loading alone, on the wall clock (the page as people have it).
// whole: false for a test of an issue that arrives as it is read; otherwise the page is
// handed over once all of the issue is here, so that nothing the test sees at a moment
// depends on how fast the bytes came. line: the network as Chromium throttles it
// (kPhoneLine), from the first request on. atStart: a function run in the page before its
// own scripts (a watch on what it shows from its first moment).
export async function openPage(env, address = '', { context = env.browser, viewport = null, server = env.server, held = true, whole = true, line = null, atStart = null } = {}) {
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (err) => problems.push(err.message));
  if (viewport) await page.setViewport(viewport);
  if (line) await page.emulateNetworkConditions(line);
  if (held) await page.evaluateOnNewDocument(() => { window.jubHeldClock = true; });
  if (atStart) await page.evaluateOnNewDocument(atStart);
  await page.goto(server.url + address);
  page.problems = problems;
  if (held) {
    await page.waitForFunction(() => window.jubPage && window.jubPage.state !== 'loading', { timeout: kHangMs, polling: 20 });
    // The rest of the issue comes after the first picture.
    if (whole && !(await page.evaluate(() => window.jubPage.issueComplete))) {
      await until(page, () => window.jubPage.firstPictureAt !== null || window.jubPage.where !== null || window.jubPage.state !== 'running',
        10000, 'the first picture, or the place opened');
      await page.waitForFunction(() => window.jubPage.issueComplete || window.jubPage.state !== 'running', { timeout: kHangMs, polling: 20 });
    }
  }
  return page;
}

// Moves virtual time on by ms; resolves when the reader has run up to it (and has read the
// bytes it waits for on the way).
export function advance(page, ms) {
  return page.evaluate((n) => window.jubPage.advance(n), ms);
}

// Moves virtual time on until predicate(...args) holds in the page, at most virtualMs; past
// that it still looks for kHangMs of the wall clock, for what comes from outside the reader (a
// file read, a download) and so never in virtual time.
export async function until(page, predicate, virtualMs, what, ...args) {
  const held = await page.evaluate(async (source, limit, given, grace) => {
    const holds = new Function('return (' + source + ')')();
    const start = performance.now();
    for (let t = 0; ; t += 20) {
      if (holds(...given)) return true;
      if (t >= limit && performance.now() - start >= grace) return false;
      if (t < limit) await window.jubPage.advance(20);
      else await new Promise((r) => setTimeout(r, 20));
    }
  }, predicate.toString(), virtualMs, args, kHangMs);
  if (!held) throw new Error(`${what} did not come within ${virtualMs} ms of the reader's time`);
}

// Moves virtual time on until no frame has come for quietMs: a fade has ended, the screen
// stands still (longer than the 16-tick black pause before a fade-in).
export async function settle(page, quietMs = 1100, virtualMs = 30000) {
  await page.evaluate(() => {
    window.jubPage.quietPresents = window.jubPage.presents;
    window.jubPage.quietFrom = window.jubPage.now();
  });
  await until(page, (quiet) => {
    const p = window.jubPage;
    const now = p.now();
    if (p.presents !== p.quietPresents) {
      p.quietPresents = p.presents;
      p.quietFrom = now;
    }
    return p.presents > 0 && now - p.quietFrom >= quiet;
  }, virtualMs, 'a still screen', quietMs);
}

// The frame in the page, one pixel a dot, as RGBA bytes.
export async function nativeFrame(page) {
  const { width, height, base64 } = await page.evaluate(() => {
    const c = window.jubPage.native;
    const bytes = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let s = '';
    for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return { width: c.width, height: c.height, base64: btoa(s) };
  });
  return { width, height, data: Buffer.from(base64, 'base64') };
}

// The frame in the page, or a PNG's pixels, in a few bytes (FNV-1a of the colours, alpha left
// out): for comparing many frames without carrying them out of the page.
export function frameDigest(rgba) {
  let h = 0x811c9dc5;
  for (let i = 0; i < rgba.length; i++) {
    if ((i & 3) === 3) continue;
    h = Math.imul(h ^ rgba[i], 0x01000193);
  }
  return `${h >>> 0}`;
}
export function pageFrameDigest(page) {
  return page.evaluate((source) => {
    const digest = new Function('return (' + source + ')')();
    const c = window.jubPage.native;
    return `${c.width}x${c.height}:` + digest(c.getContext('2d').getImageData(0, 0, c.width, c.height).data);
  }, frameDigest.toString());
}
export function pngDigest(png) {
  return `${png.width}x${png.height}:` + frameDigest(png.data);
}

export function differingPixels(a, b) {
  let n = 0;
  for (let i = 0; i < a.length; i += 4) {
    if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) n++;
  }
  return n;
}

// A finger on the page's picture: start, move and end, each resolving once the page has had
// its pointer event (the browser hands moves over at its own display refresh, on the wall
// clock: the held clock waits for them).
export async function finger(page) {
  await page.evaluate(() => {
    if (window.fingerEvents !== undefined) return;
    window.fingerEvents = 0;
    for (const type of ['pointerdown', 'pointermove', 'pointerup']) {
      document.getElementById('stage').addEventListener(type, () => { window.fingerEvents++; });
    }
  });
  const handed = async (act) => {
    const before = await page.evaluate(() => window.fingerEvents);
    await act();
    await page.waitForFunction((n) => window.fingerEvents > n, { timeout: kHangMs, polling: 5 }, before);
  };
  return {
    start: (x, y) => handed(() => page.touchscreen.touchStart(x, y)),
    move: (x, y) => handed(() => page.touchscreen.touchMove(x, y)),
    end: () => handed(() => page.touchscreen.touchEnd()),
  };
}

// A key pressed now and let go kKeyMs of virtual time later, as the walk's script has it.
export async function tapKey(page, key) {
  await page.keyboard.down(key);
  await advance(page, kKeyMs);
  await page.keyboard.up(key);
}

export async function press(page, key, settleAfter = true) {
  await page.keyboard.press(key);
  if (settleAfter) await settle(page);
}
