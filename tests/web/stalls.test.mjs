// An issue that does not arrive: a server that stalls after its headers, half-way, or never
// answers gets one sentence and a button to try again (the stall limit shortened for the test),
// with the bytes counted while they come; a dropped file is read.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { launch, serveIssueBy, waitFor } from './browser.mjs';
import { web, kIssueBytes } from './page_support.mjs';

const issue = fs.readFileSync(path.join(web, 'JUB.EXE'));
let mode = 'headers';  // how the server treats the issue now: headers, half, cut, silent, whole, open, more
let server, url, browser;

before(async () => {
  server = await serveIssueBy(web, (req, res) => {
    if (mode === 'silent') return;
    if (mode === 'open' || mode === 'more') {
      // Every byte of the issue, with no length said, and then the answer never ends: nothing
      // more, or a byte a second for ever.
      res.writeHead(200, { 'Content-Type': 'application/octet-stream' });
      res.write(issue);
      if (mode === 'more') {
        const timer = setInterval(() => res.write(Buffer.from([0])), 1000);
        res.on('close', () => clearInterval(timer));
      }
      return;
    }
    res.writeHead(200, { 'Content-Length': issue.length, 'Content-Type': 'application/octet-stream' });
    if (mode === 'half') res.write(issue.subarray(0, issue.length >> 1));
    if (mode === 'cut') {
      res.write(issue.subarray(0, issue.length >> 1), () => setTimeout(() => res.destroy(), 100));
      return;
    }
    if (mode === 'whole') res.end(issue);
    else res.flushHeaders();
  });
  url = server.url;
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

async function openStalling() {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(() => { window.jubStallMs = 1500; });
  await page.goto(url);
  return page;
}

for (const [how, progress] of [['headers', /^0 of 3,652,985 bytes$/], ['silent', null]]) {
  test(`a server that ${how === 'silent' ? 'never answers' : 'stalls after its headers'} gets a sentence and Try again`, async () => {
    mode = how;
    const page = await openStalling();
    if (progress) {
      await waitFor(page, () => / of [0-9,]+ bytes$/.test(document.getElementById('detail').textContent), 'the count of bytes');
      assert.match(await page.$eval('#detail', (e) => e.textContent), progress);
    }
    await waitFor(page, () => window.jubPage.state === 'stalled', 'the stall');
    assert.equal(await page.$eval('#sentence', (e) => e.textContent), 'The server has sent nothing for 2 seconds; the issue did not arrive.');
    assert.equal(await page.$eval('#screen', (e) => e.hidden), true, 'no picture behind the message');
    assert.equal(await page.$eval('#retry', (e) => e.hidden), false);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'retry');
    mode = 'whole';
    await page.click('#retry');
    await waitFor(page, () => window.jubPage.state === 'running' && window.jubPage.presents > 0, 'the reading');
    await page.close();
  });
}

// The whole file in one answer is read as it comes: the reading starts once the header is here
// (its reads wait for their bytes), and the answer stalling or breaking half-way ends it in one
// sentence. (The title picture lies at the file's end: it waits for nearly all of it.)
for (const how of ['half', 'cut']) {
  test(`a whole-file answer that ${how === 'half' ? 'stalls' : 'breaks'} half-way, after the reading began, is said in one sentence, with Try again`, async () => {
    mode = how;
    const page = await openStalling();
    await waitFor(page, () => window.jubPage.state === 'error', 'the end of the download');
    assert.ok(await page.evaluate(() => window.jubPage.startedAt !== undefined && window.jubPage.startedAt !== null), 'the reading had begun');
    assert.equal(await page.evaluate(() => window.jubPage.firstPictureAt), null, 'no picture of missing bytes');
    assert.equal(await page.$eval('#sentence', (e) => e.textContent), how === 'half'
      ? 'The issue stopped arriving after 1,826,492 of 3,652,985 bytes: the server sent less than 1,024 bytes in 2 seconds; try again.'
      : 'The issue stopped arriving after 1,826,492 of 3,652,985 bytes; try again.');
    assert.equal(await page.$eval('#screen', (e) => getComputedStyle(e).display), 'none', 'the sentence in place of the picture');
    assert.equal(await page.$eval('#retry', (e) => e.hidden), false);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'retry');
    mode = 'whole';
    await Promise.all([page.waitForNavigation(), page.click('#retry')]);
    await waitFor(page, () => window.jubPage.state === 'running' && window.jubPage.presents > 0, 'the reading');
    await page.close();
  });
}

test('a dropped file is read as the issue', async () => {
  mode = 'whole';
  const page = await browser.newPage();
  await page.goto(url);
  await waitFor(page, () => window.jubPage.state === 'running', 'the first reading');
  const bytes = issue.toString('base64');
  await page.evaluate((b64, size) => {
    const raw = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    const transfer = new DataTransfer();
    transfer.items.add(new File([raw], 'dropped.exe'));
    document.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    return size;
  }, bytes, kIssueBytes);
  await waitFor(page, () => window.jubPage.source === 'dropped.exe' && window.jubPage.state === 'running', 'the dropped file');
  await page.close();
});

// An answer that has brought every byte of the issue is done, whether it then stays open or
// sends more: the reading goes on with the issue, no stall said.
for (const how of ['open', 'more']) {
  test(`a whole-file answer that brings every byte and then ${how === 'open' ? 'never closes' : 'sends more for ever'}: the issue is read`, async () => {
    mode = how;
    const page = await openStalling();
    await waitFor(page, () => window.jubPage.issueComplete || window.jubPage.state === 'error', 'the whole issue');
    // Twice the stall window (window.jubStallMs) on, with no byte coming: the window is what is
    // tested here, so it is waited out on the page's own clock.
    const whole = await page.evaluate(() => performance.now());
    await waitFor(page, (t) => performance.now() - t > 2 * window.jubStallMs, 'twice the stall window', whole);
    assert.equal(await page.evaluate(() => window.jubPage.state), 'running');
    assert.equal(await page.evaluate(() => window.jubPage.sentence), null);
    assert.equal(await page.evaluate(() => window.jubPage.issueComplete), true);
    await page.close();
  });
}
