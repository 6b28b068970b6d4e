// The web edition opened at a place: the time from navigation to the place's first frame in
// headless Chromium (the walk there runs unpaced and undrawn), beside the time to the title
// picture's first frame, which needs no walk; and the part of it from the start of the reading
// to the place's block (the table of places and the walk). Each the median of five loads.
// usage: node bench/web_place.mjs   (after `scripts/build web`)
import path from 'node:path';
import { serve, launch } from '../tests/web/browser.mjs';

const web = path.resolve(import.meta.dirname, '../build/web');
const places = ['', '02-reviews/03-sixteen-inks', '04-strategies/04-guide-b/01-keeping-files@135', '05-screenshots/picture-07-plasma'];

const server = await serve(web);
const browser = await launch();
try {
  for (const place of places) {
    const times = [];
    const walks = [];
    for (let i = 0; i < 5; i++) {
      const page = await browser.newPage();
      const start = performance.now();
      await page.goto(server.url + (place ? '#' + place : ''));
      await page.waitForFunction((p) => window.jubPage.where === (p || 'picture-title') && window.jubPage.presents > 0,
        { polling: 5, timeout: 30000 }, place);
      times.push(performance.now() - start);
      walks.push(await page.evaluate(() => window.jubPage.firstPlaceAt - window.jubPage.startedAt));
      await page.close();
    }
    times.sort((a, b) => a - b);
    walks.sort((a, b) => a - b);
    console.log(`${(place || '(the start)').padEnd(48)} first frame after ${times[2].toFixed(0)} ms, ` +
      `${walks[2].toFixed(0)} ms of it from the reading's start to the place's block`);
  }
} finally {
  await browser.close();
  await server.close();
}
