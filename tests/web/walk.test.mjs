// The page's frames against the headless player's: on a held clock the web host shows, at
// every moment of a walk, what the PC shows then, through fades and right after each key.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useBrowser, playScript, openPage, advance, nativeFrame, differingPixels, playerFrame, pageFrameDigest, pngDigest, walk, kMomentMs, tapKey } from './page_support.mjs';

const env = useBrowser();

test('every moment of a walk, a tenth of a second apart, equals the headless player\'s frame then', async () => {
  const page = await openPage(env, '', { whole: false });
  let moment = 0;
  for (const { stop, seconds, key } of walk) {
    for (let i = 0; i < seconds * 1000 / kMomentMs; i++) {
      await advance(page, kMomentMs);
      const name = `moment-${++moment}`;
      const expected = playerFrame(env, name);
      if (await pageFrameDigest(page) === pngDigest(expected)) continue;
      const actual = await nativeFrame(page);
      assert.deepEqual([actual.width, actual.height], [expected.width, expected.height], `${name} (${stop})`);
      assert.fail(`${name} (on the way to ${stop}): ${differingPixels(actual.data, expected.data)} pixels differ from the player's`);
    }
    if (key) await tapKey(page, key);
  }
  assert.deepEqual(page.problems, []);
  await page.close();
});

// A key held in a document: the scroll's every frame, a twentieth of a second apart, from the
// press through the emulated keyboard's repeat to the release and the stop, is the player's.
test('holding Down in a document: every moment, a twentieth of a second apart, equals the player\'s frame then', async () => {
  const place = '02-reviews/03-sixteen-inks';
  const steps = [{ wait: 1 }, { key: 'press' }, { wait: 2 }, { key: 'release' }, { wait: 1 }];
  const script = [`open ${place}`];
  let shots = 0;
  for (const step of steps) {
    if (step.key) script.push(`${step.key} Down`);
    for (let i = 0; i < (step.wait || 0) * 20; i++) script.push('wait 0.05', `shot held-${++shots}.png`);
  }
  playScript(env, 'held', script);
  const page = await openPage(env, '#' + place);
  let shot = 0;
  for (const step of steps) {
    if (step.key === 'press') await page.keyboard.down('ArrowDown');
    if (step.key === 'release') await page.keyboard.up('ArrowDown');
    for (let i = 0; i < (step.wait || 0) * 20; i++) {
      await advance(page, 50);
      const name = `held-${++shot}`;
      const expected = playerFrame(env, name);
      if (await pageFrameDigest(page) !== pngDigest(expected)) {
        assert.fail(`${name}: ${differingPixels((await nativeFrame(page)).data, expected.data)} pixels differ from the player's`);
      }
    }
  }
  assert.deepEqual(page.problems, []);
  await page.close();
});
