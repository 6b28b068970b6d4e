// Where the page takes its issue from: beside it, ?issue=, a picked or a dropped file; and the
// sentence it shows in place of the picture when there is no issue to read.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { waitFor } from './browser.mjs';
import { useBrowser, openPage, nativeFrame, settle, differingPixels, playerFrame, web, kIssueBytes } from './page_support.mjs';

const env = useBrowser();

test('a missing or short issue file is named in one sentence in place of the picture', async () => {
  const cases = [
    { query: 'empty/', sentence: /^no issue file JUB\.EXE in \/issue: copy an issue there as JUB\.EXE/ },
    { query: '?issue=short/JUB.EXE', sentence: /is 1000 bytes long, too short to be an issue/ },
    { query: '?issue=nowhere.exe', sentence: /^no issue file JUB\.EXE/ },
    { query: '?issue=javascript:alert(1)', sentence: /^no issue file JUB\.EXE/ },
  ];
  for (const c of cases) {
    const page = await openPage(env, c.query);
    await waitFor(page, () => window.jubPage.state === 'error', 10000, `the refusal of ${c.query}`);
    assert.match(await page.$eval('#sentence', (e) => e.textContent), c.sentence, c.query);
    assert.equal(await page.$eval('#message', (e) => e.hidden), false);
    assert.equal(await page.evaluate(() => window.jubPage.presents), 0, 'no black screen instead');
    assert.deepEqual(page.problems, []);
    await page.close();
  }
});

test('an issue file picked or dropped on the page is read there', async () => {
  const page = await openPage(env, 'empty/');
  await waitFor(page, () => window.jubPage.state === 'error', 10000, 'the missing issue');

  await page.evaluate(() => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([new Uint8Array(4096)], 'dropped.exe'));
    document.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  });
  await waitFor(page, () => /4096 bytes long/.test(document.getElementById('sentence').textContent), 10000, 'the dropped file');

  const copy = path.join(env.work, 'jub.exe');
  fs.copyFileSync(path.join(web, 'JUB.EXE'), copy);
  await (await page.$('#pick')).uploadFile(copy);
  await waitFor(page, () => window.jubPage.state === 'running' && window.jubPage.presents > 0, 10000, 'the picked issue');
  await settle(page);
  assert.equal(differingPixels((await nativeFrame(page)).data, playerFrame(env, 'title').data), 0);
  assert.equal(fs.statSync(copy).size, kIssueBytes);
  await page.close();
});
