// The page's frames against the headless player's: the web host draws what the PC shows.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useBrowser, openPage, nativeFrame, settle, differingPixels, playerFrame, walk } from './page_support.mjs';

const env = useBrowser();

test('each stable screen of a walk equals the headless player\'s frame at the same point', async () => {
  const page = await openPage(env);
  for (const { stop, key } of walk) {
    await settle(page);
    const expected = playerFrame(env, stop);
    const actual = await nativeFrame(page);
    assert.deepEqual([actual.width, actual.height], [expected.width, expected.height], stop);
    assert.equal(differingPixels(actual.data, expected.data), 0, `${stop}: the page's frame differs from the player's`);
    if (key) await page.keyboard.press(key);
  }
  assert.deepEqual(page.problems, []);
  await page.close();
});
