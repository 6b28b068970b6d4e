// The screen's words for others and the issue kept for later: Copy (and Ctrl+C in the reader)
// puts the rows in view on the clipboard as the text export has them; a second visit with the
// server gone reads the issue from what the first one kept; the page can be installed.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { useBrowser, openPage, advance, until, settle, web } from './page_support.mjs';
import { serve, waitFor, kHangMs } from './browser.mjs';
import { copiedText } from '../../web/copy.js';

const env = useBrowser();
const root = path.resolve(import.meta.dirname, '../..');

// The text export's rows of a document, from 1.
function exportedRows(env, stem) {
  const dir = path.join(env.work, 'text-export');
  if (!fs.existsSync(dir)) execFileSync(path.join(root, 'build/release/tools/jubtool'), ['export', path.join(web, 'JUB.EXE'), dir, '--formats', 'text']);
  return fs.readFileSync(path.join(dir, 'text', stem + '.txt'), 'utf8').split('\n');
}

test('Copy and Ctrl+C put the rows in view on the clipboard, as the text export has them, with the place', async () => {
  const context = await env.browser.createBrowserContext();
  await context.overridePermissions(env.server.url, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  const page = await openPage(env, '#00-introduction@20', { context });
  await until(page, () => window.jubPage.text && window.jubPage.text.firstLine === 20, 20000, 'the introduction at line 20');
  await settle(page);
  const text = await page.evaluate(() => window.jubPage.text);
  const rows = exportedRows(env, '00-introduction');
  assert.deepEqual(text.rows, rows.slice(text.firstLine - 1, text.lastLine), 'the rows in view are the text file\'s');
  await page.click('#copy');
  await page.waitForFunction(() => /copied/.test(document.getElementById('notice').textContent), { timeout: kHangMs });
  const copied = await page.evaluate(() => navigator.clipboard.readText());
  assert.equal(copied, copiedText(text, env.server.url));
  assert.ok(copied.startsWith(rows.slice(19, text.lastLine).join('\n') + '\n\n'), 'the rows first, as the file has them');
  assert.match(copied, /#00-introduction@20\n$/, 'then the place');
  // Ctrl+C in the reader: the same, and no key reaches the reader.
  await page.evaluate(() => navigator.clipboard.writeText(''));
  await page.focus('#stage');
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyC');
  await page.keyboard.up('Control');
  await page.waitForFunction(() => navigator.clipboard.readText().then((t) => t !== ''), { timeout: kHangMs, polling: 50 });
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), copied);
  // 100 ms after a scroll, before the view's words are told again: the rows in view now.
  await page.keyboard.down('ArrowDown');
  await advance(page, 1000);
  await page.keyboard.up('ArrowDown');
  await advance(page, 100);
  await page.evaluate(() => navigator.clipboard.writeText(''));
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyC');
  await page.keyboard.up('Control');
  await page.waitForFunction(() => navigator.clipboard.readText().then((t) => t !== ''), { timeout: kHangMs, polling: 50 });
  const afterScroll = await page.evaluate(() => navigator.clipboard.readText());
  await settle(page);
  const stood = await page.evaluate(() => window.jubPage.text);
  assert.ok(stood.firstLine > text.firstLine, `the view moved (line ${stood.firstLine})`);
  assert.equal(afterScroll, copiedText(stood, env.server.url), 'the rows in view when Ctrl+C came');
  await context.close();
});

test('what Copy says of a menu and a picture', () => {
  const menu = { kind: 'menu', stem: 'menu-main', name: 'Menu: Main menu', heading: 'MAIN MENU', rows: ['1. Cover Story', '', '2. Reviews'] };
  assert.equal(copiedText(menu, 'https://x.org/jub/'), 'MAIN MENU\n1. Cover Story\n2. Reviews\n\nMenu: Main menu — https://x.org/jub/#menu-main\n');
  const picture = { kind: 'picture', stem: 'picture-title', name: 'Title picture', rows: [] };
  assert.equal(copiedText(picture, 'https://x.org/'), 'Title picture\n\nTitle picture — https://x.org/#picture-title\n');
  assert.equal(copiedText(null, 'https://x.org/'), '');
});

// A second visit reads the issue as the first did (the browser's cache of the first answer
// is not the server's), and with the server gone it reads the copy the first visit kept.
for (const [host, options] of [['over ranges', {}], ['from a host without ranges', { ranges: false }]]) {
  test(`after one whole visit ${host}, a second visit reads, and the page and the issue read with the server gone`, async () => {
    const server = await serve(web, { ...options, validators: true });
    const context = await env.browser.createBrowserContext();
    const first = await openPage(env, '', { context, server, held: false });
    await first.waitForFunction(() => window.jubPage.issueComplete && navigator.serviceWorker.controller !== null, { timeout: kHangMs, polling: 100 });
    await first.waitForFunction(() => caches.open('jub-issue').then((c) => c.keys()).then((k) => k.length === 1), { timeout: kHangMs, polling: 100 });
    const manifest = await first.evaluate(() => fetch(document.querySelector('link[rel=manifest]').href).then((r) => r.json()));
    assert.equal(manifest.display, 'standalone');
    assert.deepEqual(manifest.icons.map((i) => i.sizes), ['192x192', '512x512']);
    await first.close();
    const again = await openPage(env, '#00-introduction', { context, server, held: false });
    await waitFor(again, () => ['error', 'stalled'].includes(window.jubPage.state) || (window.jubPage.issueComplete && window.jubPage.where === '00-introduction'),
      'the second visit at the introduction, or its sentence');
    assert.equal(await again.evaluate(() => window.jubPage.sentence), null, 'nothing said against the issue read before');
    assert.equal(await again.evaluate(() => window.jubPage.state), 'running');
    await again.close();
    await server.close();  // no network for this address any more
    const second = await context.newPage();
    await second.goto(server.url + '#00-introduction', { timeout: kHangMs });
    await second.waitForFunction(() => window.jubPage && window.jubPage.where !== null && window.jubPage.where.startsWith('00-introduction'),
      { timeout: kHangMs, polling: 100 });
    assert.equal(await second.evaluate(() => window.jubPage.state), 'running');
    await context.close();
  });
}
