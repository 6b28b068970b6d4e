// The issue read on demand: with a server that honours ranges the reader starts after the
// header and the title picture, fetches what each read needs and the rest in the background,
// and shows what the player shows; a server that sends whole files is read as the file comes,
// the reading starting on its header; a download that breaks part-way is said in one sentence
// and nothing of the missing bytes is read.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { serve, waitFor } from './browser.mjs';
import { useBrowser, openPage, until, walkAsPlayer, web, kIssueBytes } from './page_support.mjs';

const env = useBrowser();
const servers = [];
after(async () => { for (const s of servers) await s.close(); });

async function serveWith(options) {
  const server = await serve(web, options);
  servers.push(server);
  return server;
}

// The header, the title picture's pixels and its palette, each rounded out to whole 512-byte
// pages: what the first picture needs.
const kFirstPictureBound = 512 + 307200 + 768 + 2 * 512;

for (const ranges of [true, false]) {
  test(`a server that ${ranges ? 'honours' : 'ignores'} ranges: the page shows what the player shows`, async () => {
    const server = await serveWith({ ranges, latencyMs: 300 });
    const page = await openPage(env, '', { server, whole: false });
    await walkAsPlayer(env, page, assert);
    const before = await page.evaluate(() => window.jubPage.issueBytesAtFirstPicture);
    if (ranges) assert.ok(before <= kFirstPictureBound, `${before} bytes of the issue before the title picture (at most ${kFirstPictureBound})`);
    else assert.equal(before, kIssueBytes, 'the title picture lies at the file\'s end');
    const atStart = await page.evaluate(() => window.jubPage.issueBytesAtStart);
    assert.ok(atStart < kIssueBytes / 10, `the reading began on the first ${atStart} bytes, not the whole file`);
    await waitFor(page, () => window.jubPage.issueComplete, 'the whole issue');
    await until(page, () => window.jubPage.where === '02-reviews/menu-reviews', 1000, 'the place, once the whole issue is here');
    assert.equal(server.served['/JUB.EXE'], kIssueBytes, 'every byte once');
    assert.deepEqual(page.problems, []);
    await page.close();
  });
}

for (const ranges of [true, false]) {
  test(`a server that compresses the issue ${ranges ? 'and honours ranges' : 'and knows no ranges'}: it is read compressed as it comes, and the page shows what the player shows`, async () => {
    const server = await serveWith({ compressIssue: true, ranges, latencyMs: 100 });
    const page = await openPage(env, '', { server, whole: false });
    await walkAsPlayer(env, page, assert);
    await waitFor(page, () => window.jubPage.issueComplete, 'the whole issue');
    // Read compressed (a third of its bytes); without ranges, the answer to the first range
    // came whole as it stands, and was let go once the host was seen to compress.
    const { '/JUB.EXE': sent, '/JUB.EXE compressed': compressed } = server.served;
    assert.ok(compressed > 0 && compressed < kIssueBytes / 2, `${compressed} bytes sent compressed`);
    assert.ok(sent - compressed < (ranges ? kIssueBytes / 10 : kIssueBytes), `${sent - compressed} bytes sent as they stand`);
    assert.deepEqual(page.problems, []);
    await page.close();
  });
}

// What the page shows at each of its frames until the first picture: the sentence in place of
// the picture (a count), never a black screen with nothing said.
function watchUntilFirstPicture() {
  window.framesSeen = 0;
  window.silentFrames = 0;
  const look = () => {
    const p = window.jubPage;
    if (p && p.firstPictureAt !== null) return;
    const message = document.getElementById('message');
    if (message) {
      window.framesSeen++;
      if (message.hidden) window.silentFrames++;
    }
    requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
}

for (const [host, options] of [['with ranges', {}], ['without ranges', { ranges: false }], ['that compresses the issue', { compressIssue: true }]]) {
  test(`a server ${host}: until the first picture, the page says how much of the issue has come`, async () => {
    const server = await serveWith({ ...options, latencyMs: 100 });
    const page = await openPage(env, '', { server, held: false, whole: false, atStart: watchUntilFirstPicture });
    await waitFor(page, () => window.jubPage.firstPictureAt !== null, 'the first picture');
    const { framesSeen, silentFrames } = await page.evaluate(() => ({ framesSeen: window.framesSeen, silentFrames: window.silentFrames }));
    assert.ok(framesSeen > 0);
    assert.equal(silentFrames, 0, `${silentFrames} of ${framesSeen} frames before the first picture black and silent`);
    assert.deepEqual(page.problems, []);
    await page.close();
  });
}

// A page of the host's own (an error page, say) where the issue should be, from a host that
// compresses it or not: the reader says what the answer is, never that the issue stopped
// arriving part-way.
for (const [host, options] of [['with ranges', {}], ['that compresses it', { compressIssue: true }], ['without ranges', { ranges: false }]]) {
  test(`an HTML page as the issue, from a host ${host}: the reader says it is no issue file`, async () => {
    // The page's own files, and the page where the issue should be.
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'jub-gone-'));
    for (const name of fs.readdirSync(web)) fs.symlinkSync(path.join(web, name), path.join(folder, name));
    fs.mkdirSync(path.join(folder, 'gone'));
    fs.writeFileSync(path.join(folder, 'gone', 'JUB.EXE'), '<!doctype html><title>Not here</title><p>No file here.</p>');
    const server = await serve(folder, options);
    servers.push(server);
    const page = await openPage(env, '?issue=gone/JUB.EXE', { server, held: false });
    await waitFor(page, () => window.jubPage.state === 'error', 'the sentence');
    assert.match(await page.$eval('#sentence', (e) => e.textContent), /gone\/JUB\.EXE is [\d,]+ bytes long, too short to be an issue/);
    await page.close();
    fs.rmSync(folder, { recursive: true });
  });
}

test('a place named in the address opens once the bytes on the way to it are here, counting them, as with a whole file', async () => {
  const slow = await serveWith({ latencyMs: 300 });
  const waiting = await openPage(env, '#02-reviews/03-sixteen-inks@30', { server: slow, held: false });
  await waitFor(waiting, () => /^[\d,]+ of [\d,]+ bytes, to open 02-reviews\/03-sixteen-inks@30 \(the issue has 3,652,985\)$/.test(
    document.getElementById('detail').textContent), 'the count of the bytes on the way');
  await waiting.close();
  const server = await serveWith({});
  const page = await openPage(env, '#02-reviews/03-sixteen-inks@30', { server });
  await until(page, () => window.jubPage.where === '02-reviews/03-sixteen-inks@30', 5000, 'the place');
  assert.equal(server.served['/JUB.EXE'], kIssueBytes);
  await page.close();
});

test('a download that breaks while the reader waits for the title picture is said in one sentence, with Try again, and the reading stops', async () => {
  const server = await serveWith({ failAfter: { '/JUB.EXE': 100000 } });
  const page = await openPage(env, '', { server, held: false });
  await waitFor(page, () => window.jubPage.state === 'error', 'the failure');
  assert.match(await page.$eval('#sentence', (e) => e.textContent), /^The issue stopped arriving after [\d,]+ of 3,652,985 bytes; try again\.$/);
  assert.equal(await page.$eval('#retry', (e) => e.hidden), false);
  assert.equal(await page.$eval('#screen', (e) => getComputedStyle(e).display), 'none');
  const presents = await page.evaluate(() => window.jubPage.presents);
  await new Promise((r) => setTimeout(r, 1000));
  assert.equal(await page.evaluate(() => window.jubPage.presents), presents, 'the reader has stopped');
  assert.equal(await page.evaluate(() => window.jubPage.firstPictureAt), null, 'no picture of missing bytes');
  assert.deepEqual(page.problems, []);
  await page.close();
});

// The rest of the issue failing, after the ranges were asked for again: the reading goes on
// with the bytes it has, and says under the picture that the rest did not come.
test('a background download that breaks for good is said under the picture, and the reading goes on', async () => {
  const server = await serveWith({ failAfter: { '/JUB.EXE': 1500000 } });
  const page = await openPage(env, '', { server, held: false });
  await waitFor(page, () => /^The rest of the issue stopped arriving after [\d,]+ of 3,652,985 bytes; the reading goes on/.test(
    document.getElementById('notice').textContent), 'the sentence under the picture');
  assert.equal(await page.evaluate(() => window.jubPage.state), 'running');
  assert.equal(await page.$eval('#message', (e) => e.hidden), true, 'the picture stays');
  assert.ok(await page.evaluate(() => window.jubPage.firstPictureAt !== null));
  assert.deepEqual(page.problems, []);
  await page.close();
});
