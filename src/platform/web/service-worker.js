'use strict';
// Keeps the site's few files so that the game plays without a network after the first visit.
// The cache's name changes with every build, which drops the files of the build before.
const CacheName = 'zeltivor-@BUILD_ID@';
const SiteFiles = ['./', 'index.html', 'site.css', 'site.js', 'zeltivor.js', 'zeltivor.wasm',
                   'speaker-worklet.js', 'speaker.wasm', 'manifest.webmanifest', 'icon.svg'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CacheName).then((cache) => cache.addAll(SiteFiles))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name !== CacheName)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.match(event.request, { ignoreSearch: true })
    .then((cached) => cached || fetch(event.request)));
});
