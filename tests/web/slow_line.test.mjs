// On a phone over a slow line (Chromium's throttling: 1.6 Mbit/s, 150 ms a round trip), with
// the issue served by ranges, the reading is alive from the first picture: a tap closes the
// title picture at once, a drag scrolls the introduction, the text view and the address follow,
// and a shared place opens, as the player opens it, all long before the whole issue is here.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { waitFor } from './browser.mjs';
import { useBrowser, openPage, playScript, playerFrame, until, settle, nativeFrame, differingPixels, finger, kPhone, kPhoneLine } from './page_support.mjs';

const env = useBrowser();

async function tapPicture(page) {
  const box = await page.$eval('#screen', (e) => { const r = e.getBoundingClientRect(); return { x: r.x + r.width / 2, y: r.y + r.height / 2 }; });
  await page.touchscreen.tap(box.x, box.y);
}

test('on a phone line, a tap closes the title picture as soon as it is up, and the introduction scrolls and is read, before the issue has come', async () => {
  const page = await openPage(env, '', { held: false, viewport: kPhone, line: kPhoneLine });
  await waitFor(page, () => window.jubPage.firstPictureAt !== null, 'the title picture');
  const { offlineFrom, firstPictureAt } = await page.evaluate(() => ({ offlineFrom: window.jubPage.offlineFrom, firstPictureAt: window.jubPage.firstPictureAt }));
  assert.ok(offlineFrom === null || offlineFrom >= firstPictureAt, 'the service worker\'s copy of the page waits for the first picture');
  await tapPicture(page);
  await waitFor(page, () => window.jubPage.where === 'picture-issue', 'the issue picture, after the tap');
  await tapPicture(page);
  await waitFor(page, () => window.jubPage.where === '00-introduction' && window.jubPage.text?.kind === 'document', 'the introduction in words');
  assert.match(await page.$eval('#view-rows', (e) => e.textContent), /[A-Za-z]{4}/, 'the text view holds its rows');

  const box = await page.$eval('#screen', (e) => { const r = e.getBoundingClientRect(); return { x: r.x + r.width / 2, y: r.y + r.height * 0.8 }; });
  const touch = await finger(page);
  await touch.start(box.x, box.y);
  for (let i = 1; i <= 12; i++) {
    await touch.move(box.x, box.y - i * 12);
    await new Promise((r) => setTimeout(r, 60));
  }
  await touch.end();
  await waitFor(page, () => /^00-introduction@\d+$/.test(window.jubPage.where), 'the address of a line further down');
  assert.equal(await page.evaluate(() => window.jubPage.issueComplete), false, 'all this before the whole issue');
  assert.deepEqual(page.problems, []);
  await page.close();
});

test('on a phone line, a shared place deep in the menus opens after the bytes on its way, as the player opens it', async () => {
  const place = '02-reviews/03-sixteen-inks@30';
  const page = await openPage(env, '#' + place, { whole: false, line: kPhoneLine });
  await until(page, (p) => window.jubPage.where === p, 30000, 'the place', place);
  const got = await page.evaluate(() => !window.jubPage.issueComplete);
  assert.ok(got, 'the place opened before the whole issue came');
  await settle(page);
  playScript(env, 'open', [`open ${place}`, 'wait 4', 'shot opened.png']);
  assert.equal(differingPixels((await nativeFrame(page)).data, playerFrame(env, 'opened').data), 0, 'the page shows what the player shows');
  assert.deepEqual(page.problems, []);
  await page.close();
});
