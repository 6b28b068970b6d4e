// Places in the web edition: #PLACE opens the issue there, the address follows the reading,
// the last place read is offered again on a later visit, and a name the issue lacks is said
// in one sentence while the reading starts at the beginning.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { useBrowser, playScript, openPage, advance, until, nativeFrame, settle, differingPixels, playerFrame, web, kVariedIssue } from './page_support.mjs';

const env = useBrowser();

// The player's frame once the place has come up.
function openedByPlayer(place, issue = path.join(web, 'JUB.EXE')) {
  const name = place.replace(/[^a-z0-9]/g, '_');
  playScript(env, 'open', [`open ${place}`, 'wait 4', `shot ${name}.png`], issue);
  return playerFrame(env, name);
}

const hashOf = (page) => page.evaluate(() => decodeURIComponent(location.hash.slice(1)));

test('#PLACE opens that place as the player does, and the address follows Enter, scrolling and Esc', async () => {
  const context = await env.browser.createBrowserContext();
  const page = await openPage(env, '#02-reviews/menu-reviews', { context });
  await until(page, () => window.jubPage.where === '02-reviews/menu-reviews', 10000, 'the place');
  await settle(page);
  const player = openedByPlayer('02-reviews/menu-reviews');
  assert.equal(differingPixels((await nativeFrame(page)).data, player.data), 0, 'the page shows what the player shows');
  assert.equal(await hashOf(page), '02-reviews/menu-reviews');

  await page.keyboard.press('Enter');
  await until(page, () => location.hash === '#02-reviews/01-the-shaded-blocks', 5000, 'the address of the document');
  await settle(page);
  await page.keyboard.down('ArrowDown');
  await advance(page, 1500);
  await page.keyboard.up('ArrowDown');
  await until(page, () => /^#02-reviews\/01-the-shaded-blocks@\d+$/.test(location.hash), 3000, 'the line in the address');
  const line = Number((await hashOf(page)).split('@')[1]);
  assert.ok(line >= 5, `scrolled some lines (${line})`);
  assert.deepEqual(await page.evaluate(() => [window.scrollX, window.scrollY]), [0, 0]);

  await page.keyboard.press('Escape');
  await until(page, () => location.hash === '#02-reviews/menu-reviews', 5000, 'the menu again');
  assert.deepEqual(page.problems, []);
  await page.close();
  await context.close();
});

test('a place of an issue with accented labels, named without the accents, opens as the player opens it', async () => {
  const place = '01-uber-ofen-apfel-turen-grosses/02-strasse-grosse-mass-und-fussgangerube/menu-strasse-grosse-mass-und-fussgangerube';
  const page = await openPage(env, '?issue=varied/JUB.EXE#' + place);
  await until(page, (p) => window.jubPage.where === p, 10000, 'the place', place);
  await advance(page, 4000);
  assert.equal(differingPixels((await nativeFrame(page)).data, openedByPlayer(place, kVariedIssue).data), 0, 'the page shows what the player shows');
  assert.equal(await page.evaluate(() => window.jubPage.notice), null);
  await page.close();
});

test('a later visit offers to continue at the last place read, and the button goes there', async () => {
  const context = await env.browser.createBrowserContext();
  const first = await openPage(env, '#02-reviews/03-sixteen-inks@30', { context });
  await until(first, () => window.jubPage.where === '02-reviews/03-sixteen-inks@30', 10000, 'the place and its line');
  await settle(first);
  await first.close();

  const again = await openPage(env, '', { context });
  await until(again, () => !document.getElementById('continue').hidden, 10000, 'the offer to continue');
  assert.equal(await again.$eval('#continue', (b) => b.textContent), 'Continue at Review: Sixteen Inks');
  await settle(again);
  assert.equal(differingPixels((await nativeFrame(again)).data, playerFrame(env, 'title').data), 0, 'it still starts at the title');
  assert.equal(await hashOf(again), 'picture-title');
  await again.click('#continue');
  await until(again, () => window.jubPage.where === '02-reviews/03-sixteen-inks@30', 10000, 'the kept place');
  assert.equal(await again.$eval('#continue', (b) => b.hidden), true, 'the offer is gone');
  await settle(again);
  const player = openedByPlayer('02-reviews/03-sixteen-inks@30');
  assert.equal(differingPixels((await nativeFrame(again)).data, player.data), 0);
  await again.close();
  await context.close();
});

test('nothing is kept for a tab that never left the title picture', async () => {
  const context = await env.browser.createBrowserContext();
  const page = await openPage(env, '', { context });
  await until(page, () => window.jubPage.where === 'picture-title', 10000, 'the title picture');
  await settle(page);
  assert.equal(await page.evaluate(() => localStorage.length), 0);
  await page.close();
  const later = await openPage(env, '', { context });
  await until(later, () => window.jubPage.where === 'picture-title', 10000, 'the title picture');
  assert.equal(await later.$eval('#continue', (b) => b.hidden), true, 'no offer');
  await later.close();
  await context.close();
});

test('a name the issue lacks is said in one sentence and the reading starts at the beginning', async () => {
  const context = await env.browser.createBrowserContext();
  const page = await openPage(env, '#02-reviews/no-such-review', { context });
  await until(page, () => window.jubPage.notice !== null, 10000, 'the sentence');
  assert.equal(await page.$eval('#notice', (e) => e.textContent),
    'No place named 02-reviews/no-such-review in this issue; starting at the beginning.');
  assert.equal(await page.$eval('#under', (e) => e.hidden), false);
  await settle(page);
  assert.equal(differingPixels((await nativeFrame(page)).data, playerFrame(env, 'title').data), 0, 'the title picture');
  assert.equal(await page.evaluate(() => window.jubPage.state), 'running');
  await page.close();

  // A line past a document's end opens its last view.
  const past = await openPage(env, '#02-reviews/03-sixteen-inks@500', { context });
  await until(past, () => window.jubPage.where === '02-reviews/03-sixteen-inks@75', 15000, 'the last view');
  assert.equal(await past.evaluate(() => window.jubPage.notice), null);
  await past.close();
  await context.close();
});

// Back goes as Esc does up to the main menu wherever the reading began: in the introduction,
// and up the menus above a shared address; only at the main menu does it leave the page.
test('Back in the introduction, and up from a shared address, goes to the main menu, not away', async () => {
  const page = await openPage(env);
  const ours = page.url().split('#')[0];
  await until(page, () => window.jubPage.where === 'picture-title', 10000, 'the title');
  await settle(page);
  await page.keyboard.press(' ');
  await until(page, () => window.jubPage.where === 'picture-issue', 10000, 'the issue picture');
  await settle(page);
  await page.keyboard.press(' ');
  await until(page, () => window.jubPage.where && window.jubPage.where.startsWith('00-introduction'), 10000, 'the introduction');
  await settle(page);
  await page.evaluate(() => history.back());
  await until(page, () => window.jubPage.where === 'menu-main', 15000, 'the main menu after Back in the introduction');
  assert.equal(page.url().split('#')[0], ours, 'still the page');
  assert.equal(await hashOf(page), 'menu-main');
  await page.close();

  const deep = await openPage(env, '#02-reviews/03-sixteen-inks');
  await until(deep, () => window.jubPage.where && window.jubPage.where.startsWith('02-reviews/03-sixteen-inks'), 15000, 'the review');
  await settle(deep);
  await deep.keyboard.press('Escape');
  await until(deep, () => window.jubPage.where === '02-reviews/menu-reviews', 15000, 'its menu after Esc');
  await settle(deep);
  await deep.evaluate(() => history.back());
  await until(deep, () => window.jubPage.where === 'menu-main', 15000, 'the main menu after Back');
  assert.equal(await hashOf(deep), 'menu-main');
  await deep.close();
});
