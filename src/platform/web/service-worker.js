'use strict';
// Keeps the site's files so that the game plays without a network after the first visit. The
// build writes in its files, each with its SHA-256, and names the cache after them: one cache
// holds one build, whole, and a new build's worker replaces it.
const CacheName = 'zeltivor-@BUILD_ID@';
const SiteFiles = @SITE_FILES@;

function hex(digest) {
  return Array.from(new Uint8Array(digest), (byte) => byte.toString(16).padStart(2, '0')).join('');
}

// The file as this build has it. The browser's HTTP cache may hold it from the page's own
// visit (so that a first visit downloads it once), or hold a file of an older build, which the
// network then replaces. A server with another build fails the install, and the worker
// before, with its whole build, stays.
async function fetchOfThisBuild(name) {
  // The page itself may have been asked for by either name.
  const cachedAs = name === 'index.html' ? ['./', name] : [name];
  const tries = [...cachedAs.map((url) => [url, { cache: 'only-if-cached', mode: 'same-origin' }]),
    [name, { cache: 'reload' }]];
  for (const [url, options] of tries) {
    const response = await fetch(url, options).catch(() => null);
    if (!response?.ok) continue;
    const bytes = await response.arrayBuffer();
    if (hex(await crypto.subtle.digest('SHA-256', bytes)) === SiteFiles[name]) {
      return new Response(bytes, { headers: response.headers });
    }
  }
  throw new Error(`${name} on the server is not the one of ${CacheName}`);
}

async function keepThisBuild() {
  const cache = await caches.open(CacheName);
  await Promise.all(Object.keys(SiteFiles).map(async (name) => {
    const response = await fetchOfThisBuild(name);
    if (name === 'index.html') await cache.put('./', response.clone());
    await cache.put(name, response);
  }));
}

self.addEventListener('install', (event) => {
  event.waitUntil(keepThisBuild().then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name !== CacheName)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// Only this build's cache answers, never another's that is still being filled or emptied.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(CacheName)
    .then((cache) => cache.match(event.request, { ignoreSearch: true }))
    .then((cached) => cached || fetch(event.request)));
});
