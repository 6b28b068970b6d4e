// What the tests of the web edition share: the page served from build/web with a few extra
// issue files, one headless Chromium per test file, the headless player's frames of the same
// walk, and ways to read and wait for the page's frames.
import { before, after } from 'node:test';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { PNG } from 'pngjs';
import { serve, launch } from './browser.mjs';

const root = path.resolve(import.meta.dirname, '../..');
export const web = path.join(root, 'build/web');
const jubtool = path.join(root, 'build/release/tools/jubtool');
export const kIssueBytes = 3652985;

// The walk that both the player and the page take, with the keys that lead from each stop to
// the next.
export const walk = [
  { stop: 'title', key: ' ' },
  { stop: 'issue', key: ' ' },
  { stop: 'introduction', key: 'Escape' },
  { stop: 'main-menu', key: 'ArrowDown' },
  { stop: 'main-menu-entry-2', key: 'Enter' },
  { stop: 'reviews-menu' },
];
const kWalkScript = [
  'wait 4', 'shot title.png', 'tap Space',
  'wait 4', 'shot issue.png', 'tap Space',
  'wait 4', 'shot introduction.png', 'tap Esc',
  'wait 4', 'shot main-menu.png', 'tap Down',
  'wait 1', 'shot main-menu-entry-2.png', 'tap Enter',
  'wait 4', 'shot reviews-menu.png', 'wait 1', 'tap Esc', 'wait 3', 'tap Esc', 'wait 60',
];

// Registers the test file's browser, server and work folder; the returned object fills in
// before the first test.
export function useBrowser() {
  const env = {};
  before(async () => {
    env.work = fs.mkdtempSync(path.join(os.tmpdir(), 'jub-web-test-'));
    fs.writeFileSync(path.join(env.work, 'walk.txt'), kWalkScript.join('\n') + '\n');
    execFileSync(jubtool, ['play', '--issue', path.join(web, 'JUB.EXE'), 'walk.txt'], { cwd: env.work });
    env.server = await serve(web, {
      extra: { '/short/JUB.EXE': Buffer.alloc(1000, 0x20) },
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

// The player's frame at a stop of the walk, as RGBA.
export function playerFrame(env, stop) {
  return PNG.sync.read(fs.readFileSync(path.join(env.work, stop + '.png')));
}

export async function openPage(env, query = '') {
  const page = await env.browser.newPage();
  const problems = [];
  page.on('pageerror', (err) => problems.push(err.message));
  await page.goto(env.server.url + query);
  page.problems = problems;
  return page;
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

// Waits until no frame has been drawn for quietMs: a fade has ended, the screen stands still
// (longer than the 16-tick black pause before a fade-in).
export async function settle(page, quietMs = 1100, timeoutMs = 15000) {
  const start = Date.now();
  let last = -1;
  let since = Date.now();
  for (;;) {
    const presents = await page.evaluate(() => window.jubPage.presents + window.jubPage.draws);
    if (presents !== last) {
      last = presents;
      since = Date.now();
    } else if (presents > 0 && Date.now() - since >= quietMs) {
      return;
    }
    if (Date.now() - start > timeoutMs) throw new Error('the screen did not settle');
    await new Promise((r) => setTimeout(r, 50));
  }
}

export function differingPixels(a, b) {
  let n = 0;
  for (let i = 0; i < a.length; i += 4) {
    if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) n++;
  }
  return n;
}

export async function press(page, key, settleAfter = true) {
  await page.keyboard.press(key);
  if (settleAfter) await settle(page);
}
