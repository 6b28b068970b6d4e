// The page's service worker: the page's own files go to the network first, as if it were not
// here, and come from the copy kept at install when the network fails. A new build (a new
// version below) keeps its own copy and removes the old one, so the next visit has the new page.
const kVersion = '@BUILD@';
const kPageCache = `jub-page-${kVersion}`;
const kPageFiles = ['./', 'index.html', 'style.css', 'jub.js', 'jub.wasm', 'manifest.webmanifest', 'icon-32.png', 'icon-192.png', 'icon-512.png',
  /* the page's scripts: */ /* @PAGE_SCRIPTS@ */];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kPageCache).then((cache) => cache.addAll(kPageFiles)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('jub-page-') && n !== kPageCache).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  url.search = '';
  url.hash = '';
  // The page's own files only; the issue goes to the network as if this were not here (the
  // page reads its kept copy itself when the network fails).
  const own = request.mode === 'navigate' || kPageFiles.some((file) => new URL(file, self.registration.scope).href === url.href);
  if (request.method !== 'GET' || url.origin !== location.origin || !own) return;
  event.respondWith(fetch(request).catch(async (failure) => {
    const kept = await (await caches.open(kPageCache)).match(url.href);
    if (!kept) throw failure;
    return kept;
  }));
});
