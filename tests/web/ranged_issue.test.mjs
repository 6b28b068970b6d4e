// The issue by ranges, against a server of the test's own making (fetch stood in for): a range
// that breaks is asked for again from where it stopped; a background download that gives up
// lets the reading go on, and a read of the missing bytes asks again and fails only then.
import { test, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { RangedIssue } from '../../web/ranged_issue.js';

const kSize = 64 * 1024;
const file = Uint8Array.from({ length: kSize }, (_, i) => (i * 7 + 3) & 0xFF);
const realFetch = globalThis.fetch;
afterEach(() => { globalThis.fetch = realFetch; });

// A server of ranges: breaks(start, end, attempt) says after how many bytes this answer breaks
// (null: it does not).
function serveRanges(breaks) {
  const asked = [];
  globalThis.fetch = async (url, { headers }) => {
    const [, a, b] = /bytes=(\d+)-(\d+)/.exec(headers.Range);
    const start = Number(a), end = Number(b) + 1;
    const attempt = asked.filter(([s, e]) => e === end && s <= start).length;
    asked.push([start, end]);
    const broken = breaks(start, end, attempt);
    let sent = false;
    const body = new ReadableStream({
      pull(controller) {
        if (sent) {
          controller.error(new TypeError('the connection broke'));
          return;
        }
        sent = true;
        controller.enqueue(file.slice(start, broken === null ? end : start + broken));
        if (broken === null) controller.close();
      },
    });
    return new Response(body, { status: 206, headers: { 'Content-Range': `bytes ${start}-${end - 1}/${kSize}` } });
  };
  return asked;
}

function issue(events) {
  RangedIssue.kRetryMs = 1;
  return new RangedIssue({
    url: 'http://issue.test/JUB.EXE', size: kSize, header: file.slice(0, 512), validator: '', plan: { firstScreen: [], inOrder: [[0, 512]] }, stallMs: 60000,
    onComplete: () => events.push('complete'),
    onFailure: (err) => events.push('failure: ' + err.message), onBackgroundFailure: (err) => events.push('background: ' + err.message),
  });
}

test('a range that breaks once is asked for again from its first missing page, and the bytes are whole', async () => {
  const asked = serveRanges((start, end, attempt) => (attempt === 0 ? 10000 : null));  // the first answer breaks after 10,000 bytes
  const events = [];
  const ranged = issue(events);
  await ranged.need(4096, 30000);
  assert.deepEqual([...ranged.bytes.subarray(4096, 34096)], [...file.subarray(4096, 34096)]);
  assert.ok(asked.length >= 2, 'asked again');
  assert.ok(asked[1][0] > asked[0][0] && asked[1][1] === asked[0][1], `again from where it stopped: ${JSON.stringify(asked)}`);
  assert.deepEqual(events, []);
});

test('a background download that gives up lets the reading go on; a read of the missing bytes fails only then', async () => {
  const asked = serveRanges((start, end) => (end > 32 * 1024 ? Math.max(0, 32 * 1024 - start) : null));  // nothing past the middle, ever
  const events = [];
  const ranged = issue(events);
  await ranged.background(Promise.resolve());
  assert.equal(events.length, 1);
  assert.match(events[0], /^background: /, 'said, and the reading not stopped');
  await ranged.need(1024, 1024);  // bytes that are here
  await assert.rejects(ranged.need(40 * 1024, 1024), 'a read of what cannot arrive fails');
  assert.match(events[1], /^failure: /);
  assert.ok(asked.filter(([, e]) => e > 32 * 1024).length > 2 * RangedIssue.kRetries, 'asked again before giving up, each time');
});
