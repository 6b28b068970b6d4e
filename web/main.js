// The page around the reader, wired together and started: the reader (reader.js, the only
// caller of the module) answered by page_imports.js, drawing (draw.js), keys (keys.js), touch
// (touch.js), history and the address (history.js), the screen in words (words.js), copy and
// share (copy.js), the last place read (continue.js), the offline copy (offline.js), fetching
// the issue (loading.js) and its arrival (arrival.js, ranged_issue.js), and the sentences in
// place of the picture (messages.js). Places: index.html#PLACE opens the issue at that place (a
// block's stem, optionally @LINE). window.jubPage (page_state.js) is what the page shows, for
// people and for the tests that drive it.
import { reader, loadReader, putIssue, heldIssue, run, stop, setHidden, screenNow } from './reader.js';
import { drawing } from './draw.js';
import { releaseAll } from './keys.js';
import { installTouch } from './touch.js';
import { trail, installHistory, tookHistoryMove } from './history.js';
import { installCopy } from './copy.js';
import { installOffline, keepForOffline } from './offline.js';
import { keepPlacesFor, remembered, placeInAddress } from './continue.js';
import { fetchIssue, kStallMs, NotFetched, Stalled, stoppedArriving } from './loading.js';
import { IssueChanged } from './ranged_issue.js';
import { stallSentence } from './stall_watch.js';
import { show, hideMessage } from './messages.js';
import { arrival, arrivingIssue, learnPlaces, learnPlacesAfterFirstScreen, countOpening, countStart } from './arrival.js';
import { page, session, sleptOrEnded, firstPictureOrAWhile } from './page_state.js';
import { pageImports } from './page_imports.js';

const stage = document.getElementById('stage');
const again = document.getElementById('again');
const under = document.getElementById('under');
const resume = document.getElementById('continue');
const retry = document.getElementById('retry');

installTouch(page);
installCopy(page, pageImports.tell, screenNow);
// The service worker's copy of the page's files waits for the first picture, so that on a slow
// line nothing shares the connection with the bytes it needs.
firstPictureOrAWhile().then(() => {
  page.offlineFrom = performance.now();
  installOffline();
});
installHistory(() => reader.loaded && page.state === 'running');

document.addEventListener('visibilitychange', () => {
  if (!reader.loaded) return;
  if (document.hidden) {
    releaseAll();
    drawing.flush();  // no display refresh comes while hidden: the last frame now
  }
  setHidden(document.hidden);
});

function offerToContinue() {
  const kept = remembered();
  if (!kept) return;
  resume.textContent = 'Continue at ' + kept.title;
  resume.hidden = false;
  under.hidden = false;
  resume.onclick = () => play(heldIssue(), page.source, kept.place);
}

// A place typed into the address, or a link within the page: the reading goes there.
window.addEventListener('hashchange', () => {
  if (tookHistoryMove()) return;
  const place = placeInAddress();
  if (reader.loaded && place && place !== page.where) play(heldIssue(), page.source, place);
});

// The issue stopped arriving while a reading waited for it: the reading ends with the sentence.
function issueFailed(err, issue) {
  const url = issue.url;
  page.state = 'error';
  const changed = err instanceof IssueChanged;
  const stopped = stoppedArriving(issue.received, issue.size);
  page.sentence = changed ? `The issue at ${url} changed while it was being read; read it again.`
    : err.stalled ? stopped.replace('; try again.', `: ${err.message}; try again.`) : stopped;
  if (session.reading) stop();
  show(page.sentence, `${url}: ${err.message}`, false);
  retry.textContent = changed ? 'Read it again' : 'Try again';
  retry.hidden = false;
  retry.onclick = () => location.reload();
  retry.focus();
}

// The rest of the issue stopped arriving in the background: the reading goes on.
function backgroundFailed(err, issue) {
  page.backgroundFailure = err.message;
  pageImports.tell(`The rest of the issue stopped arriving after ${issue.received.toLocaleString('en-US')} of ${issue.size.toLocaleString('en-US')} bytes; ` +
    'the reading goes on, and a screen whose bytes are missing will ask for them again.');
}

async function stopReading() {
  if (!session.reading) return;
  stop();
  await session.reading;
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
  putIssue(bytes);
  arrival.opening = null;
  const { ranged } = arrival;
  if (place && ranged && !ranged.done) {
    // The walk to a place needs the table of places first; its bytes come ahead of the rest.
    const o = countOpening(place, ranged.size);
    arrival.opening = o;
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
  const opensAtPlace = arrival.opening !== null;
  // From the start with the issue still on its way: the count stays until the first light.
  if (!opensAtPlace && ranged && !ranged.done) arrival.opening = countStart(ranged);
  if (!arrival.opening) hideMessage();
  stage.focus();
  session.reading = run(place);
  setHidden(document.hidden);
  // A reading begun before the table was made learns it while it runs.
  if (ranged && !opensAtPlace) learnPlacesAfterFirstScreen(ranged);
  const code = await session.reading;
  session.reading = null;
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
    arrival.ranged = null;
    const start = play(new Uint8Array(buffer), file.name);
    offerToContinue();
    return start;
  });
}

again.addEventListener('click', () => play(heldIssue(), page.source));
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
    else pageImports.tell(page.sentence);
  }
});

// --- start ------------------------------------------------------------------------------------

stage.focus();
loadReader(pageImports).then(async () => {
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
  const ranged = issue.header ? arrivingIssue(issue, { failed: issueFailed, backgroundFailed }) : null;
  arrival.ranged = ranged;
  const place = placeInAddress();
  page.issueBytesAtStart = ranged ? ranged.received : issue.bytes.length;  // what the reading begins on
  const start = play(ranged ? ranged.bytes : issue.bytes, issue.source, place);
  // The rest of the issue after the first picture, or after a while if it never comes; at
  // once for a place, whose walk reads its way there.
  if (ranged) ranged.background(place ? Promise.resolve() : firstPictureOrAWhile());
  if (!place) offerToContinue();
  await start;
});
