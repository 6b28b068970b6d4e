// Offline and installable: a service worker (sw.js) keeps the page's own files, and the page
// keeps the issue itself in Cache Storage once the whole of it has arrived, and reads it from
// there when the network fails, so that a second visit reads with no network; the manifest lets a phone add the page to its home screen. Nothing here calls
// another site, and it works from any sub-path of a static host. Pages opened from disk, and
// browsers without service workers, simply go without.
export const kIssueCache = 'jub-issue';

export function installOffline() {
  if (!('serviceWorker' in navigator) || location.protocol === 'file:') return;
  navigator.serviceWorker.register('sw.js').catch(() => {});  // a private window may refuse: online only then
}

// The issue kept from url, or null.
export async function keptIssue(url) {
  if (!('caches' in window)) return null;
  try {
    const kept = await (await caches.open(kIssueCache)).match(url);
    return kept ? new Uint8Array(await kept.arrayBuffer()) : null;
  } catch (err) {
    return null;
  }
}

// The whole issue, read from url, kept for a visit without the network (one issue an address).
export function keepForOffline(url, bytes) {
  if (!('caches' in window) || !/^https?:$/.test(new URL(url).protocol)) return;
  const body = new Response(bytes, { headers: { 'Content-Type': 'application/octet-stream', 'Content-Length': String(bytes.length) } });
  caches.open(kIssueCache).then((cache) => cache.put(url, body)).catch(() => {});  // a full disk: online only then
}
