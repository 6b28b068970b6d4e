// A server that asks the page to wait (429 Too Many Requests, or 503 with a Retry-After) is
// asked again when it says, kMostWaitMs at the most, and at most kMostWaits times in a row:
// never at once and again and again.
export const kMostWaitMs = 30000;
export const kMostWaits = 5;
const kDefaultWaitMs = 2000;  // a 429 that does not say how long

// How long response asks to be left alone, in ms; null when it does not ask.
export function retryAfterMs(response) {
  if (response.status !== 429 && response.status !== 503) return null;
  const said = (response.headers.get('Retry-After') || '').trim();
  if (said === '') return response.status === 429 ? kDefaultWaitMs : null;
  const ms = /^\d+$/.test(said) ? Number(said) * 1000 : Date.parse(said) - Date.now();
  if (Number.isNaN(ms)) return response.status === 429 ? kDefaultWaitMs : null;
  return Math.min(Math.max(ms, 0), kMostWaitMs);
}

// What the page says while it waits.
export function waitSentence(ms) {
  return `the server asked the page to wait ${Math.max(1, Math.round(ms / 1000))} s; it asks again then`;
}
