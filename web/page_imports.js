// The page's side of the module's imports (src/host/web/page.h): the one object that answers
// what the reader calls in the page, handed to the module as it loads. Each answer updates
// what the page shows and counts (page_state.js).
import { reader, heldIssue } from './reader.js';
import { drawing, allBlack } from './draw.js';
import { followInHistory } from './history.js';
import { showText } from './words.js';
import { remember } from './continue.js';
import { show, hideMessage } from './messages.js';
import { clock } from './clock.js';
import { arrival } from './arrival.js';
import { page, readerSleeps, firstPictureShown } from './page_state.js';

const under = document.getElementById('under');
const notice = document.getElementById('notice');
const resume = document.getElementById('continue');

export const pageImports = {
  now: clock.now,
  clockHeld: clock.held,
  // The reader sleeps until the clock reaches its next retrace.
  sleeping: readerSleeps,
  // The reading ends: its frame's memory goes with it, so the frame handed over is drawn now.
  drawNow() { drawing.flush(); },
  // The reader's reads of the issue file: whether its bytes are here, and a promise of them.
  has(offset, count) { return !arrival.ranged || arrival.ranged.has(offset, count); },
  need(offset, count) {
    const { ranged } = arrival;
    if (!ranged) return Promise.resolve();
    const o = arrival.opening;
    if (o) o.add(count, 0);
    return ranged.need(offset, count).then(() => { if (o) o.add(0, count); });
  },
  present(at, width, height, firstRow, rows) {
    page.presents++;
    if (page.firstPictureAt === null && width === reader.sizes.pictureWidth && !allBlack(at, width * height)) {
      page.firstPictureAt = performance.now();
      page.issueBytesAtFirstPicture = arrival.ranged ? arrival.ranged.received : (heldIssue() || []).length;
      firstPictureShown();
    }
    // The place is open; from the start, the first picture has come (or, all of the issue
    // here, a screen of some other kind: an issue whose first screen is no picture).
    const o = arrival.opening;
    if (o && (!o.untilFirstPicture || page.firstPictureAt !== null || (page.issueComplete && !allBlack(at, width * height)))) {
      arrival.opening = null;
      hideMessage();
    }
    drawing.present(at, width, height, firstRow, rows);
  },
  // The reader's own sentence on an issue it cannot read names the file where the page put it;
  // the page names it as the reader knows it: its address, or the name of the file picked.
  error(sentence) {
    const named = page.source ? sentence.split(reader.issuePath).join(page.source) : sentence;
    const first = /^[a-z]+:\/\//.test(named) ? named.charAt(0) : named.charAt(0).toUpperCase();  // an address stays as it is
    page.sentence = first + named.slice(1) + (/[.!?]$/.test(named) ? '' : '.');
    show(page.sentence, page.source ? 'Issue file: ' + page.source : '', false);
  },
  // The reader names the place on screen: the address follows, and it is kept for later.
  atPlace(place, title, parent, route) {
    if (page.where === null) page.firstPlaceAt = performance.now();
    page.where = place;
    followInHistory(place, parent, route);
    if (place === 'picture-title') return;
    remember(place, title);
    resume.hidden = true;  // the reader has gone on: the offer to continue is past
    under.hidden = !page.notice;
  },
  screen(text) {
    const before = page.text;
    page.text = text;
    showText(text, before);
  },
  tell(sentence) {
    page.notice = sentence;
    notice.textContent = sentence;
    under.hidden = false;
  },
};
