// What the page is doing, as people and the tests that drive it see it (window.jubPage): its
// state, the reading's counts and places, the moments it measures, and for a held clock the
// means to move the reader on. The reading in progress and the first picture's promise live
// here too, since the imports (page_imports.js) and the wiring (main.js) both wait on them.
import { wake } from './reader.js';
import { drawing } from './draw.js';
import { clock, advanceHeld } from './clock.js';

// The reading in progress (the promise of its exit code), or null.
export const session = { reading: null };

let firstPictureShown = () => {};
const firstPicture = new Promise((resolve) => { firstPictureShown = resolve; });
export { firstPictureShown };
// The first picture, or 10 s from now if it never comes: what waits for it waits no longer.
export const firstPictureOrAWhile = () => Promise.race([firstPicture, new Promise((r) => setTimeout(r, 10000))]);

let sleepers = [];  // held clock: what waits for the reader to have caught up

// The reader has run up to the page's clock and sleeps (or the reading is over, or no reading
// will start: the issue could not be read).
function caughtUp() {
  if (!session.reading && page.state !== 'loading') return Promise.resolve();
  return new Promise((resolve) => {
    sleepers.push(resolve);
    wake();
  });
}
function nextTask() {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => resolve();
    channel.port2.postMessage(0);
  });
}
// Whatever waits for the reader to catch up goes on: it sleeps, or the reading is over.
export function sleptOrEnded() {
  const waiting = sleepers;
  sleepers = [];
  for (const resolve of waiting) resolve();
}
export function readerSleeps() {
  if (sleepers.length > 0) queueMicrotask(sleptOrEnded);
}

let state = 'loading';
export const page = {
  // loading, running, ended, error, stalled
  get state() { return state; },
  set state(now) {
    state = now;
    if (now !== 'loading' && now !== 'running') sleptOrEnded();
  },
  // The reader's clock (clock.js): the wall clock, or for a test one held still.
  now: clock.now,
  // Held clock only: moves it on by ms and resolves once the reader has run up to it, with its
  // newest frame drawn.
  async advance(ms) {
    if (!clock.held) throw new Error('the clock is not held (a test holds it with window.jubHeldClock)');
    await advanceHeld(ms, caughtUp);
    drawing.flush();
    await nextTask();  // what the browser does meanwhile (history, events) gets its turn
  },
  presents: 0,       // frames the reader handed over
  get draws() { return drawing.draws; },
  get rowsDrawn() { return drawing.rowsDrawn; },
  native: drawing.native,
  exitCode: null,
  sentence: null,    // the sentence in place of the picture, if any
  source: null,      // the issue as the reader knows it: its address, or the name of the file picked
  firstPictureAt: null,  // when the first picture (not all black) came
  issueBytesAtFirstPicture: 0,
  issueBytesAtStart: 0,
  offlineFrom: null,  // when the service worker was asked to keep the page's files
  startedAt: null,    // when the reading in progress started
  where: null,        // the place on screen, as the address names it
  firstPlaceAt: null,
  text: null,         // the screen in words, as the reader last told it
  notice: null,       // the sentence under the picture, if any
  backgroundFailure: null,
  // (arrival.js adds issueComplete and waitingReads: whether all of the issue is here, and how
  // many of the reader's reads wait for bytes.)
};
window.jubPage = page;
