// The issue as it arrives over the network, and the table of places learnt before all of it is
// here: the issue by ranges (RangedIssue) or streamed as one answer (StreamedIssue), the
// ranges the module's table of places still reads fetched ahead of the rest, and the count of
// the bytes a reading that opens at a place waits for.
import { reader, placesNeed } from './reader.js';
import { kStallMs } from './loading.js';
import { RangedIssue, StreamedIssue } from './ranged_issue.js';
import { keepForOffline } from './offline.js';
import { showProgress } from './messages.js';
import { page } from './page_state.js';

export const arrival = {
  ranged: null,   // the issue as it arrives (RangedIssue or StreamedIssue), or null when whole
  opening: null,  // the count of a reading opening at a place, until its first frame
};

Object.defineProperties(page, {
  issueComplete: { get: () => !arrival.ranged || arrival.ranged.done, enumerable: true },
  waitingReads: { get: () => (arrival.ranged ? arrival.ranged.waiters.length : 0), enumerable: true },
});

// The issue of the answer fetchIssue gave ({ url, size, header, validator, streamed }), as it
// arrives; failed(err, issue) and backgroundFailed(err, issue) are told when it stops arriving
// while it is still the page's.
export function arrivingIssue({ url, size, header, validator, streamed }, { failed, backgroundFailed }) {
  const Kind = streamed ? StreamedIssue : RangedIssue;
  const issue = new Kind({
    url: url.href, size, header, validator, streamed, plan: reader.fetchPlan, stallMs: kStallMs,
    onComplete: () => keepForOffline(url.href, issue.bytes),
    onBackgroundFailure: (err) => { if (arrival.ranged === issue) backgroundFailed(err, issue); },
    onFailure: (err) => { if (arrival.ranged === issue) failed(err, issue); },
  });
  return issue;
}

// The table of places, while the issue arrives: the module says which bytes it reads that are
// not here yet (menu screens, the tops of documents); they are fetched ahead of the rest, a
// round at a time, until it has made the table and the reading in progress uses it. False
// when the issue stopped arriving or another took its place. counted(asked, got) is told the
// bytes of each round asked for, and then of each range come.
export async function learnPlaces(issue, counted = () => {}) {
  for (;;) {
    if (arrival.ranged !== issue || page.state === 'error') return false;
    const needed = placesNeed();
    if (needed.length === 0) return true;
    const ranges = mergedRanges(needed);
    counted(ranges.reduce((sum, [, n]) => sum + n, 0), 0);
    try {
      await Promise.all(ranges.map(([o, n]) => issue.need(o, n, true).then(() => counted(0, n))));
    } catch {
      return false;
    }
  }
}

// Once the first screen's bytes are here (nothing shares the line with them), or streamed as
// they come: the table of places, for a reading begun before it was made.
export function learnPlacesAfterFirstScreen(issue) {
  const firstScreen = issue instanceof StreamedIssue ? [] : reader.fetchPlan.firstScreen;
  Promise.all(firstScreen.map(([o, n]) => issue.need(o, n))).then(() => learnPlaces(issue), () => {});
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

// While a reading from the start waits for the first picture's bytes: the issue's bytes as they
// come, of its size (one total, a count that only grows), until the first picture is up, so
// that the page never stands black and silent.
const kStartCountEveryMs = 250;
export function countStart(issue) {
  const o = { untilFirstPicture: true, add: () => {} };
  o.show = () => showProgress(issue.received, issue.size);
  const timer = setInterval(() => {
    if (arrival.opening === o && page.state === 'running') o.show();
    else clearInterval(timer);  // the picture came, or the reading ended with its sentence
  }, kStartCountEveryMs);
  o.show();
  return o;
}

// While a reading opens at a place before the whole issue is here: the count of the bytes it
// waits for (the table's, then those its walk reads on the way), until its first frame.
export function countOpening(place, issueSize) {
  const o = { place, asked: 0, got: 0 };
  o.show = () => showProgress(o.got, o.asked, `to open ${place} (the issue has ${issueSize.toLocaleString('en-US')})`);
  o.add = (asked, got) => {
    o.asked += asked;
    o.got += got;
    if (arrival.opening === o) o.show();
  };
  o.show();
  return o;
}
