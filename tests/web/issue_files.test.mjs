// Where the page takes its issue from: beside it, ?issue=, a picked or a dropped file; and the
// sentence it shows in place of the picture when there is no issue to read.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { useBrowser, openPage, until, nativeFrame, settle, differingPixels, playerFrame, web, kIssueBytes } from './page_support.mjs';

const env = useBrowser();

test('every issue the page cannot read is named in one sentence, in place of the picture', async () => {
  const at = env.server.url;
  const other = at.replace('127.0.0.1', 'localhost');  // another origin, and no CORS headers
  const cases = [
    { query: 'empty/', sentence: `No issue file at ${at}empty/JUB.EXE (the server answered 404).` },
    { query: '?issue=', sentence: 'The address names no issue file: add ?issue= and the address of a JUB.EXE.' },
    { query: '?issue=nowhere.exe', sentence: `No issue file at ${at}nowhere.exe (the server answered 404).` },
    { query: '?issue=javascript:alert(1)', sentence: 'javascript:alert(1) is not the address of an issue file: ?issue= takes a web address of a JUB.EXE.' },
    { query: `?issue=${other}JUB.EXE`, sentence: `${new URL(other).host} does not let other pages read its files; download the issue and open it here.` },
    { query: '?issue=file:///tmp/JUB.EXE', sentence: 'file:///tmp/JUB.EXE is a file on this computer, which a web page may not read by its address; open it with "Open an issue file…" or drop it here.' },
    { query: '?issue=elsewhere/JUB.EXE', sentence: `The server sends ${at}elsewhere/JUB.EXE on to another site, which does not let this page read it; open the issue with "Open an issue file…".` },
    { query: '?issue=round/JUB.EXE', sentence: `The server sends ${at}round/JUB.EXE round in a loop, to itself again and again; the issue cannot be read there.` },
    { query: '?issue=short/JUB.EXE', sentence: `The issue file ${at}short/JUB.EXE is 1,000 bytes long, too short to be an issue (an issue is one file of 3,652,985 bytes).` },
    { query: '?issue=index.html', sentence: new RegExp(`^The issue file ${at.replace(/[.]/g, '\\.')}index\\.html is [\\d,]+ bytes long, too short`) },
    // Credentials are never shown, and a browser would not send them: no Try again.
    { query: `?issue=${at.replace('http://', 'http://reader:secret@')}JUB.EXE`,
      sentence: `The address of the issue holds a user name or a password, which a browser does not send with a page's request; give the address of ${at}JUB.EXE without them.` },
    // A name or an address is said in 100 characters.
    { query: '?issue=' + 'x'.repeat(8000) + ':', sentence: 'x'.repeat(100) + '… is not the address of an issue file: ?issue= takes a web address of a JUB.EXE.' },
    { query: '?issue=' + 'y'.repeat(3000), sentence: new RegExp(`^The address of the issue, ${at.replace(/[.]/g, '\\.')}y+…, is too long to be asked for \\(3,0\\d\\d characters\\)\\.$`) },
  ];
  for (const c of cases) {
    const page = await openPage(env, c.query);
    await until(page, () => window.jubPage.state === 'error', 10000, `the refusal of ${c.query}`);
    const sentence = await page.$eval('#sentence', (e) => e.textContent);
    if (c.sentence instanceof RegExp) assert.match(sentence, c.sentence, c.query);
    else assert.equal(sentence, c.sentence, c.query);
    assert.equal(await page.$eval('#message', (e) => e.hidden), false);
    assert.equal(await page.$eval('#screen', (e) => getComputedStyle(e).display), 'none', 'no canvas behind the message');
    assert.equal(await page.$eval('#hint', (e) => getComputedStyle(e).display), 'none', 'no hint to click a picture that is not there');
    assert.equal(await page.evaluate(() => window.jubPage.presents), 0, 'no black screen instead');
    assert.equal(await page.$eval('#retry', (e) => e.hidden), true, 'no Try again where trying again cannot help');
    assert.ok(!(await page.content()).includes('secret'), 'no password anywhere on the page');
    assert.deepEqual(page.problems, []);
    await page.close();
  }
});

// A site that cannot be reached at all is not one that keeps its files to itself: trying again
// may help, and the focus is on the button that does.
test('a site that refuses the connection is said so, with Try again', async () => {
  const page = await openPage(env, '?issue=http://127.0.0.1:9/JUB.EXE');
  await until(page, () => window.jubPage.state === 'error' && !document.getElementById('retry').hidden, 10000, 'the refusal');
  assert.equal(await page.$eval('#sentence', (e) => e.textContent), '127.0.0.1:9 could not be reached; check the connection and try again.');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'retry');
  await page.close();
});

test('an issue file picked or dropped on the page is read there', async () => {
  const page = await openPage(env, 'empty/');
  await until(page, () => window.jubPage.state === 'error', 10000, 'the missing issue');

  await page.evaluate(() => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([new Uint8Array(4096)], 'dropped.exe'));
    document.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  });
  await until(page, () => /4,096 bytes long/.test(document.getElementById('sentence').textContent), 10000, 'the dropped file');

  const copy = path.join(env.work, 'jub.exe');
  fs.copyFileSync(path.join(web, 'JUB.EXE'), copy);
  await (await page.$('#pick')).uploadFile(copy);
  await until(page, () => window.jubPage.state === 'running' && window.jubPage.presents > 0, 10000, 'the picked issue');
  await settle(page);
  assert.equal(differingPixels((await nativeFrame(page)).data, playerFrame(env, 'title').data), 0);
  assert.equal(fs.statSync(copy).size, kIssueBytes);
  await page.close();
});
