// A hidden tab: the reader is held, draws nothing, and goes on from where it was when shown.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useBrowser, openPage, advance, until, nativeFrame, settle, differingPixels, press } from './page_support.mjs';

const env = useBrowser();

test('a hidden tab draws no frames and, shown again, goes on where it was', async () => {
  const page = await openPage(env);
  await settle(page);
  await press(page, ' ');
  await press(page, ' ');
  await press(page, 'Escape');  // the main menu
  await page.keyboard.press('Escape');  // the closing document scrolls by itself, with no key held
  await advance(page, 5000);  // until its text is in view
  const other = await env.browser.newPage();
  await other.bringToFront();
  await until(page, () => document.visibilityState === 'hidden', 5000, 'the tab to be hidden');
  await advance(page, 100);
  const atHide = await page.evaluate(() => window.jubPage.presents);
  const drawsAtHide = await page.evaluate(() => window.jubPage.draws);
  const frameAtHide = await nativeFrame(page);
  await advance(page, 1500);
  assert.equal(await page.evaluate(() => window.jubPage.presents), atHide, 'no frame while hidden');

  // The view the tab shows again, copied the moment it becomes visible, before any new frame.
  await page.evaluate(() => document.addEventListener('visibilitychange', () => {
    const c = window.jubPage.native;
    window.shownAgain = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  }, { once: true }));
  await page.bringToFront();
  await until(page, () => window.shownAgain !== undefined, 5000, 'the tab to be shown');
  const shownAgain = Buffer.from(await page.evaluate(() => btoa(Array.from(window.shownAgain, (b) => String.fromCharCode(b)).join(''))), 'base64');
  assert.equal(differingPixels(frameAtHide.data, shownAgain), 0, 'the view it was hidden at');
  await until(page, (n) => window.jubPage.draws > n + 10, 5000, 'the scroll to go on', drawsAtHide);
  assert.ok(differingPixels(frameAtHide.data, (await nativeFrame(page)).data) > 0, 'the view moved on');
  assert.equal(await page.evaluate(() => window.jubPage.state), 'running');
  await other.close();
  await page.close();
});
