// Fetching the issue file: beside the page (its name in any case) or named by ?issue=. The
// header comes first by a range: a server that honours ranges gives the issue's size too, and
// the rest comes as the reader needs it (RangedIssue); anything else is read whole. Whatever
// goes wrong is one sentence naming what the reader can do (NotFetched), or a stall.
import { keptIssue } from './offline.js';
import { reader } from './reader.js';
import { showProgress } from './messages.js';
import { validatorOf } from './ranged_issue.js';
import { StallWatch } from './stall_watch.js';
import { retryAfterMs, waitSentence, kMostWaits } from './retry_after.js';

const kHeadGraceMs = 500;

// A server that sends nothing for this long has stalled (a test may shorten it).
export const kStallMs = window.jubStallMs || 20000;

// A stall, with what had arrived of how much (0: not known).
export class Stalled extends Error {
  constructor(address, got = 0, total = 0) {
    super(address);
    this.got = got;
    this.total = total;
  }
}

// Why an issue could not be fetched, in one sentence naming what the reader can do, and the
// technical facts for the detail line.
export class NotFetched extends Error {
  constructor(sentence, detail, canRetry = false) {
    super(sentence);
    this.detail = detail;
    this.canRetry = canRetry;  // the network failed: the same address may work again
  }
}

// A download that broke off (total 0: its size is not known).
export function stoppedArriving(got, total) {
  return `The issue stopped arriving after ${got.toLocaleString('en')} of ${total ? total.toLocaleString('en') : 'its'} bytes; try again.`;
}

// Up to limit bytes of response's body; the count shown names the issue's size when it is known
// (issueSize), else what the answer says it holds. keepRest: the body goes on being read
// elsewhere: the answer is { bytes, body, extra }, with the body's reader and what came beyond
// the limit with its last chunk.
async function readUpTo(response, limit, watch, url, issueSize = 0, { keepRest = false } = {}) {
  const body = response.body.getReader();
  const bytes = new Uint8Array(limit);
  // A compressed answer's Content-Length counts the bytes on the wire, not those it holds.
  const encoded = Boolean(response.headers.get('Content-Encoding'));
  const total = encoded ? 0 : Math.min(limit, Number(response.headers.get('Content-Length')) || 0);
  const shownTotal = issueSize || total;
  let length = 0;
  let extra = new Uint8Array(0);
  showProgress(0, shownTotal);
  while (length < limit) {
    let chunk;
    try {
      chunk = await body.read();
    } catch (err) {
      if (watch.stalled) throw new Stalled(url.href, length, shownTotal);
      throw new NotFetched(stoppedArriving(length, shownTotal), `${url.href}: ${err.message}`, true);
    }
    const { done, value } = chunk;
    if (done) break;
    watch.got(value.length);
    const take = Math.min(value.length, limit - length);
    bytes.set(value.subarray(0, take), length);
    length += take;
    extra = value.subarray(take);
    showProgress(length, shownTotal);
  }
  if (!keepRest) body.cancel().catch(() => {});
  if (total && length < total) {
    throw new NotFetched(stoppedArriving(length, shownTotal), `${url.href}: the connection closed early`, true);
  }
  return keepRest ? { bytes: bytes.subarray(0, length), body, extra } : bytes.subarray(0, length);
}

function refusal(url, status) {
  if (status === 404 || status === 410) return new NotFetched(`No issue file at ${url.href} (the server answered ${status}).`, `HTTP ${status}`);
  return new NotFetched(`The server could not send the issue file at ${url.href} (it answered ${status}); try again later.`, `HTTP ${status}`, true);
}

// Why a fetch that failed did: another site that does not share its files, a redirect to one,
// or the network. A redirect is asked for again without following it, to tell.
async function unreachable(url, err) {
  if (url.origin === location.origin) {
    const redirected = await fetch(url, { redirect: 'manual', method: 'HEAD' }).then((r) => r.type === 'opaqueredirect', () => false);
    // Followed to its end without asking leave to read it: another site answers (an opaque
    // answer), a loop never ends (the browser gives up on it).
    const loops = redirected && await fetch(url, { mode: 'no-cors', method: 'HEAD', cache: 'no-store' }).then(() => false, () => true);
    if (loops) {
      return new NotFetched(`The server sends ${url.href} round in a loop, to itself again and again; the issue cannot be read there.`,
        `${url.href}: a redirect loop`);
    }
    if (redirected) {
      return new NotFetched(`The server sends ${url.href} on to another site, which does not let this page read it; open the issue with "Open an issue file…".`,
        `${url.href}: a redirect to another origin`);
    }
  }
  if (url.origin !== location.origin) {
    // A look that needs no leave to read: it answers when the site is there and only keeps its
    // files to itself, and fails too when the site cannot be reached at all.
    const there = await fetch(url, { mode: 'no-cors', method: 'HEAD', cache: 'no-store' }).then(() => true, () => false);
    if (!there) {
      return new NotFetched(`${url.host} could not be reached; check the connection and try again.`, `${url.href}: ${err.message}`, true);
    }
    return new NotFetched(`${url.host} does not let other pages read its files; download the issue and open it here.`,
      `${url.href}: ${err.message} (no Access-Control-Allow-Origin)`);
  }
  return new NotFetched(`The issue file at ${url.href} could not be fetched: the network failed.`, `${err.message}`, true);
}

// A name or an address as a sentence says it: at most kSaidChars characters, the rest as "…".
const kSaidChars = 100;
export function said(text) {
  const chars = Array.from(text);
  return chars.length > kSaidChars ? chars.slice(0, kSaidChars).join('') + '…' : text;
}

// The issue: { source, bytes } read whole, or { source, url, size, header, validator } from a
// server that honours ranges. onSource(address) names each address as it is tried.
export async function fetchIssue(onSource) {
  const named = new URLSearchParams(location.search).get('issue');
  if (named !== null && named.trim() === '') {
    throw new NotFetched('The address names no issue file: add ?issue= and the address of a JUB.EXE.', location.href);
  }
  const names = named !== null ? [named] : ['JUB.EXE', 'jub.exe', 'Jub.exe'];
  let failure = null;
  for (const name of names) {
    let url;
    try {
      url = new URL(name, location.href);
    } catch (err) {
      url = null;
    }
    if (url && url.protocol === 'file:') {
      throw new NotFetched(`${said(name)} is a file on this computer, which a web page may not read by its address; open it with "Open an issue file…" or drop it here.`, said(name));
    }
    if (!url || !['http:', 'https:'].includes(url.protocol)) {
      throw new NotFetched(`${said(name)} is not the address of an issue file: ?issue= takes a web address of a JUB.EXE.`, said(name));
    }
    // A user name or a password in the address: a browser sends neither with a page's fetch,
    // and neither is ever shown.
    if (url.username || url.password) {
      url.username = '';
      url.password = '';
      throw new NotFetched(`The address of the issue holds a user name or a password, which a browser does not send with a page's request; give the address of ${said(url.href)} without them.`,
        said(url.href));
    }
    if (url.href.length > 2048) {
      throw new NotFetched(`The address of the issue, ${said(url.href)}, is too long to be asked for (${url.href.length.toLocaleString('en')} characters).`, said(url.href));
    }
    onSource(url.href);
    const controller = new AbortController();
    const watch = new StallWatch(controller, kStallMs);
    try {
      showProgress(0, 0);
      // Past the browser's HTTP cache, as every range after it is: a range the cache cut from a
      // whole answer it kept would say the server honours ranges when it does not (the next
      // range then brought the whole file, as if another), and offline that the server is
      // there (the kept copy was never read).
      const get = async (headers) => {
        for (let waits = 0; ; waits++) {
          let response;
          try {
            response = await fetch(url, { signal: controller.signal, headers, cache: 'no-store' });
          } catch (err) {
            if (watch.stalled) throw new Stalled(url.href);
            throw await unreachable(url, err);
          }
          const wait = waits < kMostWaits ? retryAfterMs(response) : null;
          if (wait === null) return response;
          response.body?.cancel().catch(() => {});
          showProgress(0, 0, waitSentence(wait));
          await new Promise((resolve) => setTimeout(resolve, wait));
          watch.answered();  // a server that answers has not stalled
        }
      };
      const headerBytes = reader.fetchPlan.header[1];
      // A HEAD beside the first range says whether the server compresses the issue: the browser
      // asks for a range uncompressed, and the issue compressed is an eighth of its bytes, worth
      // more on a slow line than ranges are. (Another site's answer may hide the header: ranges.)
      const compressed = fetch(url, { method: 'HEAD', signal: controller.signal })
        .then((r) => r.ok && Boolean(r.headers.get('Content-Encoding')), () => false);
      let response;
      try {
        response = await get({ Range: `bytes=0-${headerBytes - 1}` });
      } catch (err) {
        // A range the browser could not take (a host that compresses it, though none was asked
        // for) leaves the file asked for whole, once, and read as one answer.
        response = err instanceof NotFetched ? await get({}).catch(() => null) : null;
        if (!response) {
          // No network: the issue as a visit before kept it, whole, if one did.
          const kept = err instanceof NotFetched ? await keptIssue(url.href) : null;
          if (kept) return { source: url.href, url, bytes: kept };
          throw err;
        }
      }
      if (!response.ok) {
        failure = failure || refusal(url, response.status);
        continue;
      }
      // A HEAD that has not answered kHeadGraceMs after the range is taken for a no.
      const late = new Promise((resolve) => setTimeout(() => resolve(false), kHeadGraceMs));
      const compressing = () => Promise.race([compressed, late]);
      if (response.status === 206) {
        const total = Number((/\/(\d+)$/.exec(response.headers.get('Content-Range') || '') || [])[1]);
        if (total === reader.issueBytes && !(await compressing())) {
          const header = await readUpTo(response, headerBytes, watch, url, total);
          return { source: url.href, url, size: total, header, validator: validatorOf(response.headers) };
        }
      }
      // Asked again without a range: a range of a file that is no issue's size, or of one the
      // host compresses; or the whole file as it stands from a host without ranges that
      // compresses (a range is never asked compressed; asked without one, it comes so).
      if (response.status === 206 || (!response.headers.get('Content-Encoding') && await compressing())) {
        response.body.cancel().catch(() => {});
        response = await get({});
        if (!response.ok) throw refusal(url, response.status);
      }
      // The whole file in one answer (a server without ranges, or one that compresses it): read
      // as it comes, the reading starting once the header is here, unless its length says it is
      // no issue (then the reader says what it is).
      const length = Number(response.headers.get('Content-Length')) || 0;
      if (response.headers.get('Content-Encoding') || !length || length === reader.issueBytes) {
        const head = await readUpTo(response, headerBytes, watch, url, reader.issueBytes, { keepRest: true });
        if (head.bytes.length === headerBytes) {
          return { source: url.href, url, size: reader.issueBytes, header: head.bytes, streamed: { body: head.body, extra: head.extra, controller } };
        }
        // The answer ended, whole, before an issue's header would (a broken one throws above):
        // it is all the server has there, and the reader says what it is.
        return { source: url.href, url, bytes: head.bytes };
      }
      return { source: url.href, url, bytes: await readUpTo(response, reader.issueBytes, watch, url) };
    } finally {
      watch.stop();
    }
  }
  if (named === null) failure.detail = 'Put an issue beside the page as JUB.EXE, or open one with "Open an issue file…".';
  throw failure;
}
