// The page's frames against the headless player's: on a held clock the web host shows, at
// every moment of a walk, what the PC shows then, through fades and right after each key.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useBrowser, openPage, advance, nativeFrame, differingPixels, playerFrame, pageFrameDigest, pngDigest, walk, kMomentMs, tapKey } from './page_support.mjs';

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
