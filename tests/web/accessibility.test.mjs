// The page and the HTML edition as axe-core (the accessibility rules browsers' own tools use)
// checks them: no serious or critical finding on the page's screens (the title, a document, a
// menu, a picture, the end, a phone) nor on the edition's contents, menus, documents and pictures.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { useBrowser, openPage, until, settle, press, kPhone } from './page_support.mjs';

const env = useBrowser();
const root = path.resolve(import.meta.dirname, '../..');
const axeSource = fs.readFileSync(path.join(root, 'node_modules/axe-core/axe.min.js'), 'utf8');

// The serious and critical findings on the page as it stands, one line each. The edition's
// screens keep the issue's own colours (its dark grey on black is 2.6:1); they are checked
// again as a reader who asks for more contrast sees them.
async function findings(page, faithful = false) {
  await page.evaluate(axeSource);
  const options = { rules: faithful ? { 'color-contrast': { enabled: false } } : {} };
  const { violations, incomplete } = await page.evaluate((o) => window.axe.run(document, o), options);
  // Of what axe leaves to a person to decide, an aria-label on an element without a role (a
  // name no screen reader may say) counts too. Reviewed and left: the keys ▲ ▼ named Up and
  // Down, and a menu's bars, links that look like the screen's text until the focus lights them.
  const undecided = incomplete.filter((v) => v.id === 'aria-prohibited-attr');
  return [...violations, ...undecided].filter((v) => v.impact === 'serious' || v.impact === 'critical')
    .map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
}

test('the page: no serious finding on the title, a document, a menu, a picture and the end', async () => {
  const page = await openPage(env);
  await settle(page);
  assert.deepEqual(await findings(page), [], 'the title picture');
  await press(page, ' ');
  await press(page, ' ');
  assert.deepEqual(await findings(page), [], 'the introduction');
  await press(page, 'Escape');
  assert.deepEqual(await findings(page), [], 'the main menu');
  await page.keyboard.press('Escape');
  await until(page, () => window.jubPage.state === 'ended', 60000, 'the end');
  assert.deepEqual(await findings(page), [], 'the end of the issue');
  await page.close();

  const phone = await openPage(env, '#05-screenshots/picture-02-sunset', { viewport: kPhone });
  await settle(phone);
  assert.deepEqual(await findings(phone), [], 'a picture on a phone, its keys on screen');
  await phone.close();
});

test('the page on a phone, and its sentences after an error on a phone and a desktop: no serious finding', async () => {
  for (const place of ['menu-main', '00-introduction']) {
    const page = await openPage(env, '#' + place, { viewport: kPhone });
    await until(page, (p) => window.jubPage.where === p, 15000, 'the place', place);
    await settle(page);
    assert.deepEqual(await findings(page), [], `${place} on a phone`);
    await page.close();
  }
  for (const [name, viewport] of [['a phone', kPhone], ['a desktop', null]]) {
    for (const issue of ['short/JUB.EXE', 'empty/JUB.EXE']) {
      const page = await openPage(env, '?issue=' + issue, { viewport });
      await until(page, () => window.jubPage.state === 'error', 10000, 'the error');
      assert.deepEqual(await findings(page), [], `${issue} on ${name}`);
      await page.close();
    }
  }
});

test('the HTML edition: no serious finding on its contents, a menu, a document and a picture', async () => {
  const out = path.join(env.work, 'edition');
  execFileSync(path.join(root, 'build/release/tools/jubtool'), ['export', path.join(root, 'build/web/JUB.EXE'), out, '--formats', 'html,png']);
  const page = await env.browser.newPage();
  const problems = {};
  const cdp = await page.createCDPSession();  // (puppeteer's own call knows no prefers-contrast)
  for (const contrast of ['no-preference', 'more']) {
    await cdp.send('Emulation.setEmulatedMedia', { features: [{ name: 'prefers-contrast', value: contrast }] });
    for (const file of ['index.html', 'menu-main.html', '04-strategies/04-guide-b/menu-guide-b.html', '00-introduction.html', '05-screenshots/picture-02-sunset.html']) {
      await page.goto(pathToFileURL(path.join(out, 'html', file)).href);
      const found = await findings(page, contrast === 'no-preference');
      if (found.length) problems[`${file}, contrast ${contrast}`] = found;
    }
  }
  assert.deepEqual(problems, {});
  await page.close();
});
