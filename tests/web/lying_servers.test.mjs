// Servers that lie or change under the page: every range answer is checked and the file is
// pinned with If-Range, so the page never shows bytes of two issues or bytes of the wrong
// place; a drip is a stall. Each case ends in one sentence and a button, nothing garbled.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { launch, serveIssueBy, waitFor } from './browser.mjs';
import { web } from './page_support.mjs';

const first = fs.readFileSync(path.join(web, 'JUB.EXE'));
const second = Buffer.from(first);
second.fill(0x55, 0x4000);  // another file of an issue's size
let mode = 'honest';
let served = 0;  // answers of the issue so far
let asked = [];  // when each request of the issue came (ms)
let server, url, browser;

// The issue as this server holds it now: the first file until its first range is answered,
// then, when the mode says so, the second one with its own validator.
function current() {
  const changed = mode.startsWith('changes') && served > 1;
  return changed ? { bytes: second, etag: '"two"' } : { bytes: first, etag: '"one"' };
}

before(async () => {
  server = await serveIssueBy(web, (req, res) => {
    served++;
    const { bytes, etag } = current();
    const range = /^bytes=(\d+)-(\d+)$/.exec(req.headers.range || '');
    asked.push(performance.now());
    if (mode === 'busy' && asked.length <= 2) return res.writeHead(429, { 'Retry-After': '2' }).end('busy');
    if (mode === 'compresses-ranges' && range) {  // though the page asked for it as it stands
      const part = zlib.gzipSync(bytes.subarray(Number(range[1]), Number(range[2]) + 1));
      res.writeHead(206, { 'Content-Encoding': 'gzip', 'Content-Length': part.length, 'Content-Range': `bytes ${range[1]}-${range[2]}/${bytes.length}` });
      return res.end(part);
    }
    const pinnedElsewhere = req.headers['if-range'] !== undefined && req.headers['if-range'] !== etag;
    if (!range || (pinnedElsewhere && mode === 'changes')) {
      res.writeHead(200, { 'Content-Length': bytes.length, ETag: etag });
      return res.end(bytes);
    }
    let start = Number(range[1]);
    const end = Math.min(Number(range[2]), bytes.length - 1);
    if (mode === 'from-zero' && served > 1) start = 0;  // and says so
    const headers = { 'Content-Length': end - start + 1, 'Content-Range': `bytes ${start}-${end}/${bytes.length}`, ETag: etag };
    res.writeHead(206, headers);
    if (mode !== 'drip' || served === 1) return res.end(bytes.subarray(start, end + 1));
    let at = start;  // a byte every 100 ms
    const timer = setInterval(() => {
      if (at > end || res.destroyed) return clearInterval(timer);
      res.write(bytes.subarray(at, at + 1));
      at++;
    }, 100);
    res.on('close', () => clearInterval(timer));
  });
  url = server.url;
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

const cases = [
  // The file is replaced between two ranges; the server honours If-Range (the whole new file).
  ['changes', /^The issue at http:\/\/127\.0\.0\.1:\d+\/JUB\.EXE changed while it was being read; read it again\.$/, 'Read it again'],
  // The same, from a server that ignores If-Range: the validator of the answer tells.
  ['changes-ignoring-if-range', /changed while it was being read; read it again\.$/, 'Read it again'],
  // Every later range from byte 0, as its Content-Range says: never used as the bytes asked for.
  ['from-zero', /^The issue stopped arriving after [\d,]+ of 3,652,985 bytes; try again\.$/, 'Try again'],
  // One byte every 100 ms: less than a kilobyte in the stall window is a stall.
  ['drip', /^The issue stopped arriving after [\d,]+ of 3,652,985 bytes; try again\.$/, 'Try again'],
];
for (const [how, sentence, button] of cases) {
  test(`a server that ${how}: one sentence and ${button}, the reading stopped`, async () => {
    mode = how;
    served = 0;
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(() => { window.jubStallMs = 1500; });
    await page.goto(url);
    await waitFor(page, () => window.jubPage.state === 'error', 'the sentence');
    assert.match(await page.$eval('#sentence', (e) => e.textContent), sentence);
    assert.equal(await page.$eval('#retry', (e) => e.hidden), false);
    assert.equal(await page.$eval('#retry', (e) => e.textContent), button);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'retry', 'the focus on the button');
    assert.equal(await page.$eval('#screen', (e) => e.hidden), true, 'no picture behind the message');
    if (how === 'drip') assert.match(await page.$eval('#detail', (e) => e.textContent), /less than 1,024 bytes in 2 seconds/);
    if (how === 'from-zero') assert.match(await page.$eval('#detail', (e) => e.textContent), /sent bytes 0-\d+ when asked for \d+-\d+/);
    await page.close();
  });
}

// A host that compresses a range though the page asked for none: the browser cannot take the
// answer, and the page asks for the file whole, which it reads as one answer.
test('a server that compresses its ranges: the issue is read as one answer', async () => {
  mode = 'compresses-ranges';
  const page = await browser.newPage();
  await page.goto(url);
  await waitFor(page, () => window.jubPage.state === 'error' || (window.jubPage.state === 'running' && window.jubPage.issueComplete), 'the whole issue, or a sentence');
  assert.equal(await page.evaluate(() => window.jubPage.sentence), null);
  await waitFor(page, () => window.jubPage.firstPictureAt !== null, 'the first picture');
  await page.close();
  mode = 'honest';
});

// A server that asks the page to wait (429 with Retry-After: 2), twice: it is asked again when it
// said and not before, the wait is said meanwhile, and the reading then goes on.
test('a server that asks the page to wait: asked again when it says, the wait said, then read', async () => {
  mode = 'busy';
  asked = [];
  const page = await browser.newPage();
  await page.goto(url);
  await waitFor(page, () => /asked the page to wait 2 s/.test(document.getElementById('detail').textContent), 'the wait said');
  await waitFor(page, () => window.jubPage.firstPictureAt !== null || window.jubPage.state === 'error', 'the first picture');
  assert.equal(await page.evaluate(() => window.jubPage.sentence), null);
  assert.ok(asked[1] - asked[0] >= 1900 && asked[2] - asked[1] >= 1900, `asked again after ${asked[1] - asked[0]} and ${asked[2] - asked[1]} ms`);
  await page.close();
  mode = 'honest';
});
