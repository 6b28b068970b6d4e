// Reading in the page: scrolling with a held key, the keys the browser keeps or gives up, the
// end of the issue and reading it again.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { PNG } from 'pngjs';
import { useBrowser, openPage, advance, until, nativeFrame, settle, differingPixels, playerFrame, press } from './page_support.mjs';
import { waitFor } from './browser.mjs';

const env = useBrowser();

// The tests' held clock is theirs alone: a link that asks for it is a reader's page like any.
test('a link with ?clock=held plays on the wall clock: no address can hold the page still', async () => {
  const page = await openPage(env, '?clock=held', { held: false });
  await waitFor(page, () => window.jubPage.firstPictureAt !== null, 'the first picture, on the wall clock');
  assert.equal(await page.evaluate(() => window.jubPage.state), 'running');
  assert.deepEqual(page.problems, []);
  await page.close();
});

test('holding Down scrolls a document, the page itself never scrolls, Esc on the main menu ends the issue', async () => {
  const page = await openPage(env);
  await page.evaluate(() => {
    window.seen = [];
    window.addEventListener('keydown', (e) => window.seen.push([e.code, e.defaultPrevented]));
  });
  await settle(page);
  await press(page, ' ');
  await press(page, ' ');  // the introduction's opening view
  const opening = await nativeFrame(page);
  await page.keyboard.down('ArrowDown');
  await advance(page, 1500);
  await page.keyboard.up('ArrowDown');
  await settle(page);
  const scrolled = await nativeFrame(page);
  assert.ok(differingPixels(opening.data, scrolled.data) > 10000, 'holding Down moved the text');
  const seen = await page.evaluate(() => window.seen);
  assert.ok(seen.some(([code]) => code === 'ArrowDown'));
  assert.ok(seen.every(([code, prevented]) => code !== 'ArrowDown' || prevented), 'Down keeps no default action');
  assert.deepEqual(await page.evaluate(() => [window.scrollX, window.scrollY]), [0, 0]);

  await press(page, 'Escape');  // the main menu
  await page.keyboard.press('Escape');  // the closing document plays by itself, then the end
  await until(page, () => window.jubPage.state === 'ended', 60000, 'the end of the issue');
  assert.equal(await page.evaluate(() => window.jubPage.exitCode), 0);
  assert.match(await page.$eval('#sentence', (e) => e.textContent), /The issue has ended/);
  assert.equal(await page.$eval('#screen', (e) => e.hidden), true, 'the message stands in place of the picture');

  await page.click('#again');
  await until(page, () => window.jubPage.state === 'running', 5000, 'a new reading');
  await settle(page);
  assert.equal(differingPixels((await nativeFrame(page)).data, playerFrame(env, 'title').data), 0, 'the title picture again');
  await page.close();
});

test('F11 toggles fullscreen, and an Esc that leaves fullscreen never reaches the reader', async () => {
  const page = await openPage(env);
  await settle(page);
  await press(page, ' ');
  await press(page, ' ');  // a document: Esc would leave it
  await page.keyboard.press('F11');
  await until(page, () => document.fullscreenElement === document.getElementById('reader'), 5000, 'fullscreen');
  const before = await page.evaluate(() => window.jubPage.presents);
  // Headless Chromium has no browser frame to take Esc for itself: leaving fullscreen while
  // the key is down stands in for that.
  await page.keyboard.down('Escape');
  await page.evaluate(() => document.exitFullscreen());
  await page.keyboard.up('Escape');
  await advance(page, 1500);
  assert.equal(await page.evaluate(() => window.jubPage.presents), before, 'the document stayed');
  assert.equal(await page.evaluate(() => document.fullscreenElement), null);

  await page.keyboard.press('Escape');  // outside fullscreen, Esc is the reader's
  await until(page, (n) => window.jubPage.presents > n, 5000, 'the document to fade out', before);
  await page.close();
});

test('F12 toggles exact pixels in the page and never reaches the reader', async () => {
  const page = await openPage(env, '#menu-main');
  await until(page, () => window.jubPage.text && window.jubPage.text.highlighted === 1, 15000, 'the bar');
  await settle(page);
  const box = () => page.$eval('#screen', (e) => [parseFloat(e.style.width), parseFloat(e.style.height)]);
  const [smoothWidth, smoothHeight] = await box();
  // 4:3 to the device pixel: a box of whole pixels is 4:3 exactly only where its height is a
  // multiple of 3.
  assert.ok(Math.abs(smoothWidth * 3 - smoothHeight * 4) <= 4, `a 4:3 box (${smoothWidth} x ${smoothHeight})`);
  assert.match(await page.$eval('#version', (e) => e.textContent), /^jub \d+\.\d+\.\d+ \(commit [0-9a-f]+\)$/, 'the version in the bar');
  await page.keyboard.press('F12');
  const [width, height] = await box();
  assert.ok(width % 720 === 0 && height % 400 === 0 && width / 720 === height / 400, `a whole multiple of 720 x 400 (${width} x ${height})`);
  await advance(page, 1200);
  assert.equal(await page.evaluate(() => window.jubPage.text.highlighted), 1, 'the menu kept its bar: F12 never reached it');
  await page.keyboard.press('F12');
  assert.deepEqual(await box(), [smoothWidth, smoothHeight], 'back to the 4:3 box');
  await page.close();
});

// Enlarged with nearest pixels: each pixel on screen is the colour of the dot under it (or of
// one beside it, where a pixel straddles two dots), never a blend of dots, at one and at two
// device pixels a CSS pixel.
test('the picture on screen is the frame with each dot enlarged, never blended, at 1x and 2x device pixels', async () => {
  const frame = playerFrame(env, 'title');
  for (const deviceScaleFactor of [1, 2]) {
    const page = await openPage(env, '', { viewport: { width: 1200, height: 900, deviceScaleFactor } });
    await until(page, () => window.jubPage.firstPictureAt !== null, 20000, 'the title picture');
    await settle(page);
    const clip = await page.$eval('#screen', (e) => { const r = e.getBoundingClientRect(); return { x: r.x, y: r.y, width: r.width, height: r.height }; });
    const shot = PNG.sync.read(await page.screenshot({ clip }));
    assert.equal(shot.width, Math.round(clip.width * deviceScaleFactor), 'a screenshot in device pixels');
    const dot = (x, y) => frame.data.readUInt32BE((y * frame.width + x) * 4) >>> 8;
    let blended = 0;
    for (let y = 0; y < shot.height; y++) {
      for (let x = 0; x < shot.width; x++) {
        const colour = shot.data.readUInt32BE((y * shot.width + x) * 4) >>> 8;
        const fx = Math.floor((x + 0.5) * frame.width / shot.width), fy = Math.floor((y + 0.5) * frame.height / shot.height);
        let near = false;
        for (let dy = -1; dy <= 1 && !near; dy++) {
          for (let dx = -1; dx <= 1 && !near; dx++) {
            const nx = fx + dx, ny = fy + dy;
            near = nx >= 0 && ny >= 0 && nx < frame.width && ny < frame.height && dot(nx, ny) === colour;
          }
        }
        if (!near) blended++;
      }
    }
    assert.equal(blended, 0, `pixels that are no dot's colour at ${deviceScaleFactor}x (of ${shot.width} x ${shot.height})`);
    await page.close();
  }
});

// Keys whose browser action would disturb the reading are kept from the browser; Tab and the
// browser's own shortcuts are not.
test('the keys the page keeps from the browser, and the ones it leaves to it', async () => {
  const page = await openPage(env);
  await page.evaluate(() => {
    window.seen = {};
    window.addEventListener('keydown', (e) => { window.seen[(e.ctrlKey ? 'Ctrl+' : '') + e.code] = e.defaultPrevented; });
  });
  const kept = ['ArrowDown', 'ArrowUp', 'ArrowLeft', 'ArrowRight', 'PageDown', 'PageUp', 'Home', 'End', 'Space', 'Enter',
    'Escape', 'Backspace', 'F10', 'KeyA', 'Digit1'];
  for (const code of kept) await page.keyboard.press(code === 'Space' ? ' ' : code);
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyC');
  await page.keyboard.up('Control');
  await page.focus('#stage');
  await page.keyboard.press('Tab');
  const seen = await page.evaluate(() => window.seen);
  for (const code of kept) assert.equal(seen[code], true, `${code} is kept from the browser`);
  assert.equal(seen['Ctrl+KeyC'], true, 'Ctrl+C is the page\'s Copy');
  assert.equal(seen.Tab, false, 'Tab moves the focus');
  await page.close();
});

// A key held when the page loses the keyboard comes up in the reader at once: the document
// stops, and nothing is held when the page has the keyboard again.
for (const [how, lose, regain] of [
  ['the window loses the focus', (page) => page.evaluate(() => window.dispatchEvent(new Event('blur'))), (page) => page.focus('#stage')],
  ['the focus leaves the picture', (page) => page.focus('#open'), (page) => page.focus('#stage')],
  ['the tab is hidden', async (page, env) => {
    page.other = await env.browser.newPage();
    await page.other.bringToFront();
    await page.waitForFunction(() => document.visibilityState === 'hidden');
  }, async (page) => {
    await page.other.close();
    await page.bringToFront();
    await page.waitForFunction(() => document.visibilityState === 'visible');
    await page.focus('#stage');
  }],
]) {
  test(`a held key comes up when ${how}`, async () => {
    const page = await openPage(env, '#02-reviews/05-the-long-scroll');
    await advance(page, 1500);
    await page.keyboard.down('ArrowDown');
    await advance(page, 700);
    const scrolling = await page.evaluate(() => window.jubPage.presents);
    await advance(page, 100);
    assert.ok(await page.evaluate((n) => window.jubPage.presents > n, scrolling), 'the document scrolls while Down is held');
    await lose(page, env);
    await advance(page, 300);  // the line under way ends
    const stopped = await page.evaluate(() => window.jubPage.presents);
    await advance(page, 1000);
    assert.equal(await page.evaluate(() => window.jubPage.presents), stopped, 'the document stopped');
    await regain(page);
    await advance(page, 1000);
    assert.equal(await page.evaluate(() => window.jubPage.presents), stopped, 'and nothing is held on coming back');
    await page.keyboard.up('ArrowDown');
    assert.deepEqual(page.problems, []);
    await page.close();
  });
}

// A frame that changes in part is drawn in part: a move of a menu's bar draws the rows of the
// two bars, a screen that stands still draws nothing, and the canvas is the player's frame.
test('only the rows that changed are drawn, and nothing while the screen stands still', async () => {
  const page = await openPage(env, '#menu-main');
  await settle(page);
  const counts = () => page.evaluate(() => [window.jubPage.draws, window.jubPage.rowsDrawn]);
  const [draws, rows] = await counts();
  await advance(page, 2000);
  assert.deepEqual(await counts(), [draws, rows], 'nothing drawn while the menu stands still');
  await page.keyboard.press('ArrowDown');
  await settle(page);
  const [drawsAfter, rowsAfter] = await counts();
  assert.ok(drawsAfter > draws, 'the bar moved');
  assert.ok(rowsAfter - rows <= 2 * 3 * 16, `the rows of the two bars, no more (${rowsAfter - rows} rows)`);
  assert.equal(differingPixels((await nativeFrame(page)).data, playerFrame(env, 'main-menu-entry-2').data), 0, 'the frame the player shows');
  await page.close();
});
