// An issue file read on demand over HTTP: the reader's DOS reads wait for the byte ranges they
// cover, fetched with Range requests, while the rest of the file comes in the background in the
// order the reader will want it (the plan: the header, the title picture and its palette, the
// issue picture, the introduction, the main menu), then everything else from the start. The
// first screen's two parts are asked for at once; the rest only once the first picture is up
// (`firstPictureShown`), so that nothing else shares the line before it. Every byte is kept in
// `bytes`, the page's one copy of the whole file, which the reader's DOS reads read as it fills
// (reader.js putIssue). Every range is pinned to the file first read and checked (fetchRange).
// A range that fails or stalls is asked for again from where it stopped, a few times with a
// growing pause; one that still fails ends the reading if the reader waits for it (the waiting
// reads are refused and onFailure says why, once). The background download giving up does not:
// onBackgroundFailure says so, the reading goes on with the bytes it has, and a read of the
// missing ones asks for them again. A changed file is never asked again.
import { StallWatch, stallSentence } from './stall_watch.js';
import { retryAfterMs } from './retry_after.js';

// The file behind the address is no longer the one the reading began with.
export class IssueChanged extends Error {}

// The validator that pins a file for If-Range: a strong ETag, else Last-Modified; '' for none.
export function validatorOf(headers) {
  const etag = headers.get('ETag');
  if (etag && !etag.startsWith('W/')) return etag;
  return headers.get('Last-Modified') || '';
}

export class RangedIssue {
  // url: the issue's address; size: its length from Content-Range; header: its first bytes;
  // validator: validatorOf the answer they came in; plan: the reader's fetchPlan (its parts in
  // order, and the first screen's).
  constructor({ url, size, header, validator, plan, stallMs, onFailure, onComplete, onBackgroundFailure = () => {} }) {
    this.url = url;
    this.validator = validator;
    this.size = size;
    this.bytes = new Uint8Array(size);
    this.bytes.set(header.subarray(0, size));
    this.received = header.length;
    this.pages = new Uint8Array(Math.ceil(size / RangedIssue.kPageBytes));  // 0 missing, 1 asked for, 2 here
    this.markHere(0, header.length);
    this.plan = plan;
    this.stallMs = stallMs;
    this.onFailure = onFailure;
    this.onComplete = onComplete;
    this.onBackgroundFailure = onBackgroundFailure;
    this.waiters = [];
    this.failed = null;
    this.done = false;
    this.whenDone = new Promise((resolve) => { this.resolveDone = resolve; });
  }

  // Pages wholly inside [offset, end) are here once those bytes are.
  markHere(offset, end) {
    const k = RangedIssue.kPageBytes;
    for (let p = Math.floor(offset / k); p * k < end; p++) {
      if (p * k >= offset && Math.min((p + 1) * k, this.size) <= end) this.pages[p] = 2;
    }
  }

  pageRange(offset, count) {
    const k = RangedIssue.kPageBytes;
    const end = Math.min(this.size, offset + Math.max(count, 1));
    return [Math.floor(offset / k), Math.ceil(end / k)];
  }

  has(offset, count) {
    const [first, last] = this.pageRange(offset, count);
    for (let p = first; p < last; p++) if (this.pages[p] !== 2) return false;
    return true;
  }

  // Resolves once the bytes are here; rejects when the download has failed. exact: ask for
  // just these bytes (a few, ahead of the rest), not the part of the plan or the least ask.
  need(offset, count, exact = false) {
    if (this.failed) return Promise.reject(this.failed);
    if (this.has(offset, count)) return Promise.resolve();
    this.ask(offset, count, exact);
    return new Promise((resolve, reject) => this.waiters.push({ offset, count, resolve, reject }));
  }

  // Asks for the bytes a read waits for. A read inside a part of the plan asks for the whole
  // part: a picture is read a window at a time, and each window would otherwise wait for a
  // round trip of its own.
  ask(offset, count, exact = false) {
    const part = this.plan.inOrder.find(([o, n]) => offset >= o && offset < o + n);
    const [from, length] = exact ? [offset, count]
      : part && offset + count <= part[0] + part[1] ? part : [offset, Math.max(count, RangedIssue.kLeastAskBytes)];
    this.fetchMissing(from, length).catch((err) => this.fail(err));
  }

  // Fetches the runs of pages in [offset, offset + count) that nobody has asked for yet; the
  // pages of a run that could not be had are nobody's again.
  async fetchMissing(offset, count) {
    const [first, last] = this.pageRange(offset, count);
    const runs = [];
    for (let p = first; p < last; p++) {
      if (this.pages[p] !== 0) continue;
      if (runs.length && runs[runs.length - 1][1] === p) runs[runs.length - 1][1] = p + 1;
      else runs.push([p, p + 1]);
    }
    for (const [a, b] of runs) this.pages.fill(1, a, b);
    const k = RangedIssue.kPageBytes;
    await Promise.all(runs.map(([a, b]) => this.fetchRetrying(a * k, Math.min(b * k, this.size)).catch((err) => {
      for (let p = a; p < b; p++) if (this.pages[p] === 1) this.pages[p] = 0;
      throw err;
    })));
  }

  // A range, asked for again from its first page still missing after a failure, up to
  // kRetries times, after kRetryMs, then twice as long each time.
  async fetchRetrying(start, end) {
    const k = RangedIssue.kPageBytes;
    for (let attempt = 0; ; attempt++) {
      let from = start;
      while (from < end && this.pages[Math.floor(from / k)] === 2) from += k;
      if (from >= end) return;
      try {
        await this.fetchRange(from, end);
        return;
      } catch (err) {
        if (err instanceof IssueChanged || this.failed || attempt >= RangedIssue.kRetries) throw err;
        // As long as the server asked (retry_after.js), else twice as long each time.
        await new Promise((r) => setTimeout(r, err.waitMs ?? RangedIssue.kRetryMs * 2 ** attempt));
      }
    }
  }

  // One range, pinned to the file first read (If-Range with its validator): every answer must
  // be 206 with exactly the bytes asked for, of a file of the same size and validator; a
  // changed file is IssueChanged, anything else another error.
  async fetchRange(start, end) {
    const controller = new AbortController();
    const watch = new StallWatch(controller, this.stallMs);
    try {
      const headers = { Range: `bytes=${start}-${end - 1}` };
      if (this.validator) headers['If-Range'] = this.validator;
      // Not through the HTTP cache: it lets one request of an address run at a time, and the
      // ranges of the table of places are asked for side by side (the page keeps the whole issue
      // itself: offline.js).
      const response = await fetch(this.url, { headers, signal: controller.signal, cache: 'no-store' });
      const wait = retryAfterMs(response);
      if (wait !== null) throw Object.assign(new Error(`the server answered ${response.status}: wait ${Math.round(wait / 1000)} s`), { waitMs: wait });
      if (response.status === 200 && this.validator) throw new IssueChanged('the server sent the whole file again: it is another one now');
      if (response.status !== 206) throw new Error(`the server answered ${response.status} to a range of the issue`);
      const validator = validatorOf(response.headers);
      const range = /^bytes (\d+)-(\d+)\/(\d+|\*)$/.exec(response.headers.get('Content-Range') || '');
      if (!range) throw new Error('the server sent a range without saying which (no Content-Range)');
      if ((range[3] !== '*' && Number(range[3]) !== this.size) || (this.validator && validator && validator !== this.validator)) {
        throw new IssueChanged(`the file is now ${range[3]} bytes long, or another version (${validator || 'no validator'})`);
      }
      if (Number(range[1]) !== start || Number(range[2]) !== end - 1) {
        throw new Error(`the server sent bytes ${range[1]}-${range[2]} when asked for ${start}-${end - 1}`);
      }
      const reader = response.body.getReader();
      let at = start;
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        watch.got(value.length);
        if (at + value.length > end) throw new Error(`the server sent more than the ${end - start} bytes of the range ${start}-${end - 1}`);
        this.arrived(start, at, value);
        at += value.length;
      }
      if (at < end) throw new Error(`the range ${start}-${end - 1} ended after ${at - start} bytes`);
    } catch (err) {
      throw watch.stalled ? new Error(stallSentence(this.stallMs)) : err;
    } finally {
      watch.stop();
    }
  }

  // A chunk of the range that began at start: the pages it has completed are here.
  arrived(start, at, chunk) {
    if (this.failed) return;
    this.bytes.set(chunk, at);
    this.received = Math.min(this.size, this.received + chunk.length);  // (a range asked again may bring a part of a page twice)
    this.markHere(start, at + chunk.length);
    this.waiters = this.waiters.filter((w) => {
      if (!this.has(w.offset, w.count)) return true;
      w.resolve();
      return false;
    });
    if (!this.done && this.pages.every((p) => p === 2)) {
      this.done = true;
      this.resolveDone();
      this.onComplete();
    }
  }

  fail(err) {
    if (this.failed) return;
    this.failed = err;
    for (const w of this.waiters.splice(0)) w.reject(err);
    this.onFailure(err);
  }

  // The first screen's parts at once; after the first picture
  // the plan's other parts one after another, then the rest of the file from its start.
  async background(firstPictureShown) {
    try {
      await Promise.all(this.plan.firstScreen.map(([offset, length]) => this.fetchMissing(offset, length)));
      await firstPictureShown;
      for (const [offset, length] of this.plan.inOrder) await this.fetchMissing(offset, length);
      for (let at = 0; at < this.size && !this.failed; at += RangedIssue.kBackgroundBytes) {
        await this.fetchMissing(at, Math.min(RangedIssue.kBackgroundBytes, this.size - at));
      }
      await this.whenDone;
    } catch (err) {
      if (err instanceof IssueChanged) {
        this.fail(err);
        return;
      }
      // The reading goes on with what it has; reads that waited on what the background was
      // fetching ask for it themselves now.
      if (this.failed) return;
      this.onBackgroundFailure(err);
      for (const w of this.waiters) this.ask(w.offset, w.count);
    }
  }
}
RangedIssue.kPageBytes = 512;
RangedIssue.kLeastAskBytes = 64 * 1024;
RangedIssue.kBackgroundBytes = 256 * 1024;
RangedIssue.kRetries = 3;
RangedIssue.kRetryMs = 500;

// An issue file read from one answer of the whole file (a server without ranges, or one that
// compresses it): its bytes arrive in order after the header, and the reader's reads wait for
// theirs; nothing is ever asked for. The answer breaking or stalling ends the reading.
export class StreamedIssue extends RangedIssue {
  // streamed: the answer's body reader, the bytes that came after the header with it, and the
  // fetch's AbortController.
  constructor({ streamed, ...rest }) {
    super({ ...rest, plan: [], validator: '' });
    this.streamed = streamed;
  }

  ask() {}  // the bytes come in order by themselves

  // The rest of the answer, from where the header ended, at once: there is nothing to wait for.
  // Once every byte of the issue is here the answer is let go, whether it would have ended, stayed
  // open or sent more: the issue is whole.
  async background() {
    const { body, extra, controller } = this.streamed;
    const watch = new StallWatch(controller, this.stallMs);
    let at = this.received;
    try {
      const take = (chunk) => {  // what lies past the issue's end is not its
        const part = chunk.subarray(0, this.size - at);
        this.arrived(0, at, part);
        at += part.length;
      };
      const whole = () => at >= this.size;
      if (extra.length) take(extra);
      while (!whole()) {
        const { done, value } = await body.read();
        if (done) break;
        watch.got(value.length);
        take(value);
      }
      if (whole()) body.cancel().catch(() => {});
      if (at < this.size) throw new Error(`the answer ended after ${at} bytes`);
    } catch (err) {
      const stalled = watch.stalled;
      const failure = stalled ? new Error(stallSentence(this.stallMs)) : err;
      failure.stalled = stalled;
      this.fail(failure);
    } finally {
      watch.stop();
    }
  }
}
