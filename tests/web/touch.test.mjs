// The page on phones and tablets: drags scroll documents at the reader's own speed, a tap on a
// bar opens that menu entry, a tap closes a picture, Back (on screen or the browser's) is Esc,
// the keys on screen are for fingers only, and the page itself never scrolls or zooms.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useBrowser, playScript, playerFrame, openPage, advance, until, finger, nativeFrame, settle, differingPixels, kPhone } from './page_support.mjs';

const env = useBrowser();

const kTablet = { width: 1024, height: 768, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: true };

// The player's frame after a script of its own.
function playerShot(name, steps) {
  playScript(env, name, [...steps, `shot ${name}.png`]);
  return playerFrame(env, name);
}

const openOn = (viewport, hash) => openPage(env, hash, { viewport });

const screenText = (page) => page.evaluate(() => window.jubPage.text);

// Where on the page a text cell of the screen is (its middle), in CSS pixels.
async function pointOfCell(page, row, column) {
  return page.evaluate((r, c) => {
    const box = document.getElementById('screen').getBoundingClientRect();
    const native = window.jubPage.native;
    return { x: box.left + (c * 9 + 4.5) * box.width / native.width, y: box.top + (r * 16 + 8) * box.height / native.height };
  }, row, column);
}

// A finger drag of dy CSS pixels over ms milliseconds, from the middle of the picture.
async function drag(page, dy, ms) {
  const box = await page.$eval('#screen', (e) => { const r = e.getBoundingClientRect(); return { x: r.x + r.width / 2, y: r.y + r.height / 2 }; });
  const steps = Math.max(2, Math.round(ms / 16));
  const from = box.y - dy / 2;
  const touch = await finger(page);
  await touch.start(box.x, from);
  for (let i = 1; i <= steps; i++) {
    await touch.move(box.x, from + dy * i / steps);
    await advance(page, ms / steps);
  }
  await touch.end();
}

async function noPageScroll(page) {
  assert.deepEqual(await page.evaluate(() => [window.scrollX, window.scrollY]), [0, 0], 'the page never scrolls');
  const [scrollWidth, innerWidth] = await page.evaluate(() => [document.documentElement.scrollWidth, window.innerWidth]);
  assert.ok(scrollWidth <= innerWidth, `the page fits the viewport's width (${scrollWidth} > ${innerWidth})`);
}

test('a phone: drags read a document to its end and back to its top, and the page stays put', async () => {
  const stem = '02-reviews/01-the-shaded-blocks';  // 46 lines: its last view has line 24 at the top
  const page = await openOn(kPhone, '#' + stem);
  await until(page, (s) => window.jubPage.text && window.jubPage.text.stem === s, 15000, 'the document in words', stem);
  await settle(page);
  for (let i = 0; i < 40 && (await page.evaluate(() => window.jubPage.where)) !== stem + '@24'; i++) await drag(page, -200, 300);
  await until(page, (s) => window.jubPage.where === s, 5000, 'the last view', stem + '@24');
  await settle(page);
  const end = playerShot('phone-end', [`open ${stem}`, 'wait 3', 'hold Down 12', 'wait 1']);
  assert.equal(differingPixels((await nativeFrame(page)).data, end.data), 0, 'the last view and its status marker, as after holding Down');
  await noPageScroll(page);

  for (let i = 0; i < 40 && (await page.evaluate(() => window.jubPage.where)) !== stem; i++) await drag(page, 200, 300);
  await until(page, (s) => window.jubPage.where === s, 5000, 'the top again', stem);
  await noPageScroll(page);
  assert.deepEqual(page.problems, []);
  await page.close();
});

test('a phone: a flick goes on after the finger lifts; a finger held still lets the document stop', async () => {
  const stem = '02-reviews/05-the-long-scroll';
  const page = await openOn(kPhone, '#' + stem);
  await until(page, (s) => window.jubPage.text && window.jubPage.text.stem === s, 15000, 'the document in words', stem);
  await settle(page);
  const line = () => page.evaluate(() => Number((window.jubPage.where.split('@')[1]) || 1));
  // A slow drag held still at its end: nothing moves once the finger stops.
  const box = await page.$eval('#screen', (e) => { const r = e.getBoundingClientRect(); return { x: r.x + r.width / 2, y: r.y + r.height / 2 }; });
  const touch = await finger(page);
  await touch.start(box.x, box.y);
  for (let i = 1; i <= 10; i++) {
    await touch.move(box.x, box.y - i * 3);
    await advance(page, 50);
  }
  await advance(page, 400);
  const presents = await page.evaluate(() => window.jubPage.presents);
  await advance(page, 600);
  assert.equal(await page.evaluate(() => window.jubPage.presents), presents, 'a finger held still holds the document still');
  await touch.end();
  await settle(page, 800);
  const before = await line();
  // A fast flick: the reading goes on after the lift, then stops by itself.
  await drag(page, -200, 100);
  const atLift = await page.evaluate(() => window.jubPage.presents);
  await advance(page, 300);
  assert.ok(await page.evaluate((n) => window.jubPage.presents > n + 5, atLift), 'the document went on after the lift');
  await settle(page, 800);
  assert.ok((await line()) > before, 'it read on');
  await page.close();
});

test('a phone: a tap on a bar opens that entry, a tap closes a picture, Back and history.back() are Esc', async () => {
  const page = await openOn(kPhone, '#menu-main');
  await until(page, () => window.jubPage.text && window.jubPage.text.highlighted === 1, 15000, 'the bar on the first entry');
  const main = await screenText(page);
  assert.equal(main.bars.length, main.rows.length);

  // A tap outside every bar does nothing.
  await settle(page);
  const presents = await page.evaluate(() => window.jubPage.presents);
  const outside = await pointOfCell(page, 0, 0);
  await page.touchscreen.tap(outside.x, outside.y);
  await advance(page, 700);
  assert.equal(await page.evaluate(() => window.jubPage.presents), presents, 'a tap off the bars');

  const [row, column, width] = main.bars[2];
  const third = await pointOfCell(page, row, column + width - 2);
  await page.touchscreen.tap(third.x, third.y);
  await until(page, () => window.jubPage.where === '03-technology/menu-technology', 10000, 'the third entry');
  await settle(page);
  const opened = playerShot('phone-third', ['open menu-main', 'wait 3', 'tap Down', 'wait 0.5', 'tap Down', 'wait 0.5', 'tap Enter', 'wait 4']);
  assert.equal(differingPixels((await nativeFrame(page)).data, opened.data), 0, 'as the player after Down, Down, Enter');

  await page.tap('#touchkeys [data-key="Escape"]');
  await until(page, () => window.jubPage.where === 'menu-main', 10000, 'the main menu after Back');

  // The Screenshots menu, its first picture by a tap, closed by a tap; the browser's Back.
  await until(page, () => window.jubPage.text && window.jubPage.text.stem === 'menu-main' && window.jubPage.text.highlighted > 0, 10000, 'the bar');
  const [prow, pcolumn] = (await screenText(page)).bars[4];
  const shots = await pointOfCell(page, prow, pcolumn + 1);
  await page.touchscreen.tap(shots.x, shots.y);
  await until(page, () => window.jubPage.text && window.jubPage.text.stem === '05-screenshots/menu-screenshots' && window.jubPage.text.highlighted === 1, 15000, 'the Screenshots menu');
  const [frow, fcolumn] = (await screenText(page)).bars[0];
  const first = await pointOfCell(page, frow, fcolumn + 1);
  await page.touchscreen.tap(first.x, first.y);
  await until(page, () => window.jubPage.text && window.jubPage.text.kind === 'picture', 15000, 'the picture');
  await settle(page);
  const picture = await page.$eval('#screen', (e) => { const r = e.getBoundingClientRect(); return { x: r.x + r.width / 2, y: r.y + r.height / 2 }; });
  await page.touchscreen.tap(picture.x, picture.y);
  await until(page, () => window.jubPage.where === '05-screenshots/menu-screenshots', 10000, 'the menu after a tap on the picture');
  await page.evaluate(() => history.back());
  await until(page, () => window.jubPage.where === 'menu-main', 10000, 'the main menu after history.back()');
  assert.equal(await page.evaluate(() => location.hash), '#menu-main');
  await noPageScroll(page);
  assert.deepEqual(page.problems, []);
  await page.close();
});

// Taps on a ten-entry menu: the last entry by one tap; a tap on entry 4 and, 50 ms later, one
// on entry 10 open entry 10 (the second retargets the first). Each opens as the player opens it.
test('a phone: a tap on entry 10 of ten opens it, and so do taps on entries 4 then 10 50 ms apart', async () => {
  const menu = '01-cover-story/02-articles-i/menu-articles-i';
  const tenth = '01-cover-story/02-articles-i/10-dos-briefly';
  const opened = playerShot('tenth', [`open ${tenth}`, 'wait 4']);
  for (const entries of [[10], [4, 10]]) {
    const page = await openOn(kPhone, '#' + menu);
    await until(page, () => window.jubPage.text && window.jubPage.text.highlighted === 1, 15000, 'the bar on the first entry');
    const { bars } = await screenText(page);
    assert.equal(bars.length, 10);
    for (const [i, k] of entries.entries()) {
      if (i > 0) await advance(page, 50);
      const [row, column] = bars[k - 1];
      const point = await pointOfCell(page, row, column + 1);
      await page.touchscreen.tap(point.x, point.y);
    }
    await until(page, (p) => window.jubPage.where === p, 20000, 'the tenth entry', tenth);
    await settle(page);
    assert.equal(differingPixels((await nativeFrame(page)).data, opened.data), 0, `taps on ${entries}: as the player opens it`);
    assert.deepEqual(page.problems, []);
    await page.close();
  }
});

// A tap while the menu still fades in (from its read, when the page names the place, until its
// bar is up) aims at the menu coming, not at the screen before it, and the keys wait for the
// program: at every stage of the fade-in, entry 10 opens.
test('a phone: a tap on entry 10 at every stage of its menu\'s fade-in opens entry 10', async () => {
  const parent = '01-cover-story/menu-cover-story';
  const menu = '01-cover-story/02-articles-i/menu-articles-i';
  const tenth = '01-cover-story/02-articles-i/10-dos-briefly';
  const shown = await openOn(kPhone, '#' + menu);
  await until(shown, () => window.jubPage.text && window.jubPage.text.highlighted === 1, 15000, 'the bar on the first entry');
  const [row, column] = (await screenText(shown)).bars[9];
  await shown.close();
  for (const afterMs of [0, 150, 300, 450, 600]) {
    const page = await openOn(kPhone, '#' + parent);
    await until(page, () => window.jubPage.text && window.jubPage.text.highlighted === 1, 15000, 'the bar on the first entry');
    await page.keyboard.press('ArrowDown');
    await until(page, () => window.jubPage.text.highlighted === 2, 1000, 'the bar on the second entry');
    await page.keyboard.press('Enter');
    await until(page, (m) => window.jubPage.where === m, 5000, 'the menu read', menu);
    await advance(page, afterMs);
    const point = await pointOfCell(page, row, column + 1);
    await page.touchscreen.tap(point.x, point.y);
    await until(page, (p) => window.jubPage.where === p, 20000, `the tenth entry, tapped ${afterMs} ms after its menu came`, tenth);
    assert.deepEqual(page.problems, []);
    await page.close();
  }
});

test('the smallest phone (320 x 568): every key on screen holds its label, inside the screen, a finger wide', async () => {
  const page = await openOn({ ...kPhone, width: 320, height: 568 }, '');
  await until(page, () => window.jubPage.firstPictureAt !== null, 10000, 'the first picture');
  const keys = await page.$$eval('#touchkeys button', (bs) => bs.map((b) => {
    const r = b.getBoundingClientRect();
    return { label: b.textContent, left: r.left, right: r.right, width: r.width, height: r.height, fits: b.scrollWidth <= b.clientWidth };
  }));
  assert.equal(keys.length, 5);
  for (const k of keys) {
    assert.ok(k.fits, `"${k.label}" fits its key of ${k.width} px`);
    assert.ok(k.left >= 0 && k.right <= 320, `"${k.label}" inside the screen (${k.left} to ${k.right})`);
    assert.ok(k.width >= 44 && k.height >= 44, `"${k.label}": ${k.width} x ${k.height}`);
  }
  await page.close();
});

test('a phone upright: the picture the full width at the top, large keys under it; a tablet on its side: as large as fits beside the keys', async () => {
  const phone = await openOn(kPhone, '');
  await until(phone, () => window.jubPage.firstPictureAt !== null, 10000, 'the first picture');
  const layout = await phone.evaluate(() => {
    const box = (e) => e.getBoundingClientRect().toJSON();
    return { screen: box(document.getElementById('screen')), keys: [...document.querySelectorAll('#touchkeys button')].map(box),
      stage: box(document.getElementById('stage')), width: window.innerWidth, touchAction: getComputedStyle(document.getElementById('stage')).touchAction };
  });
  assert.ok(Math.abs(layout.screen.width - layout.width) <= 1, `the picture the full width (${layout.screen.width})`);
  assert.equal(layout.touchAction, 'none');
  assert.equal(layout.keys.length, 5);
  for (const key of layout.keys) {
    assert.ok(key.width >= 44 && key.height >= 44, `a key of ${key.width} x ${key.height}`);
    assert.ok(key.top >= layout.screen.bottom - 1, 'the keys under the picture');
  }
  await noPageScroll(phone);
  await phone.close();

  const tablet = await openOn(kTablet, '');
  await until(tablet, () => window.jubPage.firstPictureAt !== null, 10000, 'the first picture');
  const t = await tablet.evaluate(() => ({ screen: document.getElementById('screen').getBoundingClientRect().toJSON(),
    stage: document.getElementById('stage').getBoundingClientRect().toJSON(),
    keys: getComputedStyle(document.getElementById('touchkeys')).display }));
  // As large as fits: the full height or the full width of what the keys beside it leave.
  const fills = Math.abs(t.screen.height - t.stage.height) <= 1 || Math.abs(t.screen.width - t.stage.width) <= 1;
  assert.ok(fills, `the picture as large as fits (${t.screen.width} x ${t.screen.height} in ${t.stage.width} x ${t.stage.height})`);
  assert.notEqual(t.keys, 'none', 'the keys on screen are there');
  await tablet.close();
});

test('fullscreen upright and on its side: every key on screen inside the viewport, one of them leaving fullscreen', async () => {
  for (const viewport of [kPhone, { ...kPhone, width: 844, height: 390, isLandscape: true }]) {
    const page = await openOn(viewport, '');
    await until(page, () => window.jubPage.firstPictureAt !== null, 10000, 'the first picture');
    await page.tap('#touchkeys button[data-fullscreen]');
    await until(page, () => document.fullscreenElement !== null, 5000, 'fullscreen');
    await advance(page, 300);  // laid out again
    const keys = await page.evaluate(() => [...document.querySelectorAll('#touchkeys button')].map((b) => b.getBoundingClientRect().toJSON()));
    const where = `${viewport.width} x ${viewport.height}`;
    assert.equal(keys.length, 5, where);
    for (const key of keys) {
      assert.ok(key.left >= 0 && key.top >= 0 && key.right <= viewport.width && key.bottom <= viewport.height,
        `a key at ${key.left}-${key.right}, ${key.top}-${key.bottom} in ${where}`);
    }
    await page.tap('#touchkeys button[data-fullscreen]');
    await until(page, () => document.fullscreenElement === null, 5000, 'fullscreen left by its key');
    await page.close();
  }
});

test('a desktop with a mouse: no keys on screen', async () => {
  const page = await openOn({ width: 1200, height: 900 }, '');
  await until(page, () => window.jubPage.firstPictureAt !== null, 10000, 'the first picture');
  assert.equal(await page.$eval('#touchkeys', (e) => getComputedStyle(e).display), 'none');
  await page.close();
});
