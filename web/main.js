// The page around the reader: fetches or takes the issue file, runs the reader (jub.js) on it
// and ties the page's parts together: drawing (draw.js), keys (keys.js), touch (touch.js),
// history and the address (history.js), the screen in words (words.js), the last place read
// (continue.js), loading (loading.js, ranged_issue.js) and the sentences in place of the
// picture (messages.js). Places: index.html#PLACE opens the issue at that place (a block's
// stem, optionally @LINE). window.jubPage is what the page shows, for people and for the tests
// that drive it.
import { reader, loadReader, wake } from './reader.js';
import { drawing, allBlack } from './draw.js';
import { releaseAll } from './keys.js';
import { installTouch } from './touch.js';
import { trail, followInHistory, installHistory, tookHistoryMove } from './history.js';
import { showText } from './words.js';
import { installCopy } from './copy.js';
import { installOffline, keepForOffline } from './offline.js';
import { keepPlacesFor, remember, remembered, placeInAddress } from './continue.js';
import { fetchIssue, kStallMs, NotFetched, Stalled, stoppedArriving } from './loading.js';
import { IssueChanged, RangedIssue, StreamedIssue } from './ranged_issue.js';
import { stallSentence } from './stall_watch.js';
import { show, showProgress, hideMessage } from './messages.js';
import { clock, advanceHeld } from './clock.js';

const stage = document.getElementById('stage');
const again = document.getElementById('again');
const under = document.getElementById('under');
const notice = document.getElementById('notice');
const resume = document.getElementById('continue');
const retry = document.getElementById('retry');

let ranged = null;     // the issue as it arrives by ranges (RangedIssue), or null when whole
let reading = null;    // the promise of the reading in progress
let firstPictureShown = () => {};
const firstPicture = new Promise((resolve) => { firstPictureShown = resolve; });
// The first picture, or 10 s from now if it never comes: what waits for it waits no longer.
const firstPictureOrAWhile = () => Promise.race([firstPicture, new Promise((r) => setTimeout(r, 10000))]);

let sleepers = [];     // held clock: what waits for the reader to have caught up

// The reader has run up to the page's clock and sleeps (or the reading is over, or no reading
// will start: the issue could not be read).
function caughtUp() {
  if (!reading && page.state !== 'loading') return Promise.resolve();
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
function sleptOrEnded() {
  const waiting = sleepers;
  sleepers = [];
  for (const resolve of waiting) resolve();
}

let state = 'loading';
const page = {
  // loading, running, ended, error, stalled
  get state() { return state; },
  set state(now) {
    state = now;
    if (now !== 'loading' && now !== 'running') sleptOrEnded();
  },
  // The reader's clock (clock.js): the wall clock, or for a test one held still.
  now: clock.now,
  clockHeld: clock.held,
  // The reader sleeps until the clock reaches its next retrace.
  sleeping() { if (sleepers.length > 0) queueMicrotask(sleptOrEnded); },
  // Held clock only: moves it on by ms and resolves once the reader has run up to it, with its
  // newest frame drawn.
  async advance(ms) {
    if (!clock.held) throw new Error('the clock is not held (?clock=held)');
    await advanceHeld(ms, caughtUp);
    drawing.flush();
    await nextTask();  // what the browser does meanwhile (history, events) gets its turn
  },
  // The reading ends: its frame's memory goes with it, so the frame handed over is drawn now.
  drawNow() { drawing.flush(); },
  presents: 0,       // frames the reader handed over
  get draws() { return drawing.draws; },
  get rowsDrawn() { return drawing.rowsDrawn; },
  exitCode: null,
  sentence: null,
  firstPictureAt: null,  // when the first picture (not all black) came
  issueBytesAtFirstPicture: 0,
  offlineFrom: null,  // when the service worker was asked to keep the page's files
  // The reader's reads of the issue file: whether its bytes are here, and a promise of them.
  has(offset, count) { return !ranged || ranged.has(offset, count); },
  need(offset, count) {
    if (!ranged) return Promise.resolve();
    const o = opening;
    if (o) o.add(count, 0);
    return ranged.need(offset, count).then(() => { if (o) o.add(0, count); });
  },
  get waitingReads() { return ranged ? ranged.waiters.length : 0; },
  get issueComplete() { return !ranged || ranged.done; },
  native: drawing.native,
  present(at, width, height, firstRow, rows) {
    page.presents++;
    if (page.firstPictureAt === null && width === reader.sizes.pictureWidth && !allBlack(at, width * height)) {
      page.firstPictureAt = performance.now();
      page.issueBytesAtFirstPicture = ranged ? ranged.received : (issueBytes() || []).length;
      firstPictureShown();
    }
    if (opening) {
      opening = null;  // the place is open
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
  where: null,  // the place on screen, as the address names it
  // The reader names the place on screen: the address follows, and it is kept for later.
  atPlace(place, title, parent) {
    if (page.where === null) page.firstPlaceAt = performance.now();
    page.where = place;
    followInHistory(place, parent);
    if (place === 'picture-title') return;
    remember(place, title);
    resume.hidden = true;  // the reader has gone on: the offer to continue is past
    under.hidden = !page.notice;
  },
  text: null,  // the screen in words, as the reader last told it
  screen(text) {
    const before = page.text;
    page.text = text;
    showText(text, before);
  },
  notice: null,  // the sentence under the picture, if any
  tell(sentence) {
    page.notice = sentence;
    notice.textContent = sentence;
    under.hidden = false;
  },
};
window.jubPage = page;

installTouch(page);
installCopy(page);
// The service worker's copy of the page's files waits for the first picture, so that on a slow
// line nothing shares the connection with the bytes it needs.
firstPictureOrAWhile().then(() => {
  page.offlineFrom = performance.now();
  installOffline();
});
installHistory(() => reader.jub !== null && page.state === 'running');

document.addEventListener('visibilitychange', () => {
  if (!reader.jub) return;
  if (document.hidden) {
    releaseAll();
    drawing.flush();  // no display refresh comes while hidden: the last frame now
  }
  reader.jub._jub_set_hidden(document.hidden ? 1 : 0);
  wake();
});

function offerToContinue() {
  const kept = remembered();
  if (!kept) return;
  resume.textContent = 'Continue at ' + kept.title;
  resume.hidden = false;
  under.hidden = false;
  resume.onclick = () => play(issueBytes(), page.source, kept.place);
}

function issueBytes() {
  if (ranged) return ranged.bytes;
  const FS = reader.jub.FS;
  return FS.analyzePath(reader.issuePath).exists ? FS.readFile(reader.issuePath) : null;
}

// A place typed into the address, or a link within the page: the reading goes there.
window.addEventListener('hashchange', () => {
  if (tookHistoryMove()) return;
  const place = placeInAddress();
  if (reader.jub && place && place !== page.where) play(issueBytes(), page.source, place);
});

function writeIssueAt(at, chunk) {
  const FS = reader.jub.FS;
  if (!FS.analyzePath(reader.issuePath).exists) return;
  const stream = FS.open(reader.issuePath, 'r+');
  FS.write(stream, chunk, 0, chunk.length, at);
  FS.close(stream);
}

// The issue as it arrives: by ranges, or (streamed) as one answer of the whole file.
function arrivingIssue({ url, size, header, validator, streamed }) {
  const Kind = streamed ? StreamedIssue : RangedIssue;
  const issue = new Kind({
    url: url.href, size, header, validator, streamed, plan: reader.fetchPlan, stallMs: kStallMs,
    writeAt: (at, chunk) => { if (ranged === issue) writeIssueAt(at, chunk); },
    onComplete: () => keepForOffline(url.href, issue.bytes),
    onBackgroundFailure: (err) => {
      if (ranged !== issue) return;
      page.backgroundFailure = err.message;
      page.tell(`The rest of the issue stopped arriving after ${issue.received.toLocaleString('en-US')} of ${size.toLocaleString('en-US')} bytes; ` +
        'the reading goes on, and a screen whose bytes are missing will ask for them again.');
    },
    onFailure: (err) => {
      if (ranged !== issue) return;
      page.state = 'error';
      const changed = err instanceof IssueChanged;
      const stopped = stoppedArriving(issue.received, size);
      page.sentence = changed ? `The issue at ${url.href} changed while it was being read; read it again.`
        : err.stalled ? stopped.replace('; try again.', `: ${err.message}; try again.`) : stopped;
      if (reading) {
        reader.jub._jub_stop();
        wake();
      }
      show(page.sentence, `${url.href}: ${err.message}`, false);
      retry.textContent = changed ? 'Read it again' : 'Try again';
      retry.hidden = false;
      retry.onclick = () => location.reload();
      retry.focus();
    },
  });
  return issue;
}

async function stopReading() {
  if (!reading) return;
  reader.jub._jub_stop();
  wake();
  await reading;
}

// The table of places, while the issue arrives: the module says which bytes it reads that are
// not here yet (menu screens, the tops of documents: jub_places_need); they are fetched ahead
// of the rest, a round at a time, until it has made the table and the reading in progress
// uses it. False when the issue stopped arriving or another took its place. counted(asked,
// got) is told the bytes of each round asked for, and then of each range come.
async function learnPlaces(issue, counted = () => {}) {
  for (;;) {
    if (ranged !== issue || page.state === 'error') return false;
    const lines = reader.jub.UTF8ToString(reader.jub._jub_places_need());
    if (!lines) return true;
    const ranges = mergedRanges(lines.trim().split('\n').map((line) => line.split(' ').map(Number)));
    counted(ranges.reduce((sum, [, n]) => sum + n, 0), 0);
    try {
      await Promise.all(ranges.map(([o, n]) => issue.need(o, n, true).then(() => counted(0, n))));
    } catch {
      return false;
    }
  }
}

// Ranges [offset, length] in the file's order, those less than kMergeGapBytes apart made one:
// a request costs a round trip, a few bytes between two cost nearly nothing.
const kMergeGapBytes = 2048;
function mergedRanges(ranges) {
  const merged = [];
  for (const [o, n] of [...ranges].sort((a, b) => a[0] - b[0])) {
    const last = merged[merged.length - 1];
    if (last && o <= last[0] + last[1] + kMergeGapBytes) last[1] = Math.max(last[1], o + n - last[0]);
    else merged.push([o, n]);
  }
  return merged;
}

// While a reading opens at a place before the whole issue is here: the count of the bytes it
// waits for (the table's, then those its walk reads on the way), until its first frame.
let opening = null;
function countOpening(place, issueSize) {
  const o = { place, asked: 0, got: 0 };
  o.show = () => showProgress(o.got, o.asked, `to open ${place} (the issue has ${issueSize.toLocaleString('en-US')})`);
  o.add = (asked, got) => {
    o.asked += asked;
    o.got += got;
    if (opening === o) o.show();
  };
  o.show();
  return o;
}

let plays = 0;  // readings started: a later one takes the place of one still opening

// Reads bytes as the issue and plays it until it ends, from the place named (none: the start).
async function play(bytes, source, place) {
  const mine = ++plays;
  under.hidden = true;
  resume.hidden = true;
  page.notice = null;
  await stopReading();
  releaseAll();
  const FS = reader.jub.FS;
  for (const name of FS.readdir(reader.issueFolder)) {
    if (name !== '.' && name !== '..') FS.unlink(reader.issueFolder + '/' + name);
  }
  if (bytes) FS.writeFile(reader.issuePath, bytes);
  opening = null;
  if (place && ranged && !ranged.done) {
    // The walk to a place needs the table of places first; its bytes come ahead of the rest.
    const o = countOpening(place, ranged.size);
    opening = o;
    if (!await learnPlaces(ranged, o.add) || mine !== plays) return;
  }
  page.source = source;
  page.sentence = null;
  page.exitCode = null;
  page.state = 'running';
  page.where = null;
  page.text = null;
  trail.clear();
  page.startedAt = performance.now();
  if (!opening) hideMessage();
  stage.focus();
  reading = Promise.resolve(reader.jub.ccall('jub_run', 'number', ['string'], [place || ''], { async: true }));
  reader.jub._jub_set_hidden(document.hidden ? 1 : 0);
  // A reading begun before the table was made learns it while it runs: by ranges once the
  // first screen's bytes are here (nothing shares the line with them), streamed as they come.
  if (ranged && !opening) {
    const issue = ranged;
    const firstScreen = issue instanceof StreamedIssue ? [] : reader.fetchPlan.slice(1, 3);
    Promise.all(firstScreen.map(([o, n]) => issue.need(o, n))).then(() => learnPlaces(issue), () => {});
  }
  const code = await reading;
  reading = null;
  sleptOrEnded();
  if (code === -1) return;  // stopped for another issue
  page.exitCode = code;
  if (code === 0) {
    page.state = 'ended';
    show('The issue has ended.', 'Thank you for reading.', true);
    again.focus();
  } else {
    page.state = 'error';
  }
}

function playFile(file) {
  file.slice(0, reader.issueBytes).arrayBuffer().then((buffer) => {
    keepPlacesFor('file ' + file.name + ' ' + file.size);
    ranged = null;
    const start = play(new Uint8Array(buffer), file.name);
    offerToContinue();
    return start;
  });
}

again.addEventListener('click', () => play(issueBytes(), page.source));
document.getElementById('open').addEventListener('click', () => document.getElementById('pick').click());
document.getElementById('pick').addEventListener('change', (e) => {
  if (e.target.files.length > 0) playFile(e.target.files[0]);
  e.target.value = '';
});
document.addEventListener('dragover', (e) => {
  e.preventDefault();
  document.body.classList.add('dragging');
});
document.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
// A drop reads its first item that is a file; folders are passed over.
document.addEventListener('drop', (e) => {
  e.preventDefault();
  document.body.classList.remove('dragging');
  const items = [...e.dataTransfer.items].filter((item) => item.kind === 'file');
  const file = items.map((item) => {
    const entry = item.webkitGetAsEntry ? item.webkitGetAsEntry() : null;
    return entry && !entry.isFile ? null : item.getAsFile();
  }).find((f) => f);
  if (file) {
    playFile(file);
  } else if (items.length > 0) {
    page.sentence = 'Drop an issue file (JUB.EXE), not a folder.';
    // Where a sentence stands in place of the picture, this one takes its place there.
    if (!document.getElementById('message').hidden) show(page.sentence, '', false);
    else page.tell(page.sentence);
  }
});

// --- start ------------------------------------------------------------------------------------

stage.focus();
loadReader(page).then(async () => {
  document.getElementById('version').textContent = reader.version;
  let issue;
  for (;;) {
    try {
      issue = await fetchIssue((address) => { page.source = address; });
      break;
    } catch (err) {
      if (err instanceof Stalled) {
        page.state = 'stalled';
        page.sentence = err.got > 0 ? stoppedArriving(err.got, err.total).replace('; try again.', `: ${stallSentence(kStallMs)}; try again.`)
          : `The server has sent nothing for ${Math.round(kStallMs / 1000)} seconds; the issue did not arrive.`;
        show(page.sentence, 'Issue file: ' + err.message, false);
      } else if (err instanceof NotFetched) {
        page.state = 'error';
        page.sentence = err.message;
        show(err.message, err.detail, false);
        if (!err.canRetry) return;
      } else {
        throw err;
      }
      retry.hidden = false;
      retry.focus();
      await new Promise((resolve) => { retry.onclick = resolve; });
      retry.hidden = true;
      page.state = 'loading';
    }
  }
  keepPlacesFor(issue.source);
  if (issue.bytes && issue.url) keepForOffline(issue.url.href, issue.bytes);
  ranged = issue.header ? arrivingIssue(issue) : null;
  const place = placeInAddress();
  page.issueBytesAtStart = ranged ? ranged.received : issue.bytes.length;  // what the reading begins on
  const start = play(ranged ? ranged.bytes : issue.bytes, issue.source, place);
  // The rest of the issue after the first picture, or after a while if it never comes; at
  // once for a place, whose walk reads its way there.
  if (ranged) ranged.background(place ? Promise.resolve() : firstPictureOrAWhile());
  if (!place) offerToContinue();
  await start;
});
