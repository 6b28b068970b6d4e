// Takes the README's picture of the web edition: the introduction in headless Chromium.
// usage: node scripts/web-screenshot.mjs [OUT.png]   (after `scripts/build web`)
import path from 'node:path';
import { serve, launch } from '../tests/web/browser.mjs';

const out = process.argv[2] || path.resolve(import.meta.dirname, '../docs/screenshots/browser.png');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const server = await serve(path.resolve(import.meta.dirname, '../build/web'));
const browser = await launch();
const page = await browser.newPage();
await page.setViewport({ width: 960, height: 760 });
await page.goto(server.url);
await sleep(2500);
for (const key of [' ', ' ']) {
  await page.keyboard.press(key);
  await sleep(2500);
}
await page.screenshot({ path: out });
await browser.close();
await server.close();
console.log(`wrote ${out}`);
