// The page's offline copy. Every file of one build is cached together, under a name made from the build's
// files (filled in by the build), so a page is never put together from two builds: a new build's worker
// fills its own cache while the old one still serves, takes over only when the page says its game has
// started (web/loader.js), and the next load is the new build's. Anything else (a playtest script, another
// site) goes to the network as it would without a worker.
'use strict';
const CACHE = 'flingdom-@FL_PAGE_VERSION@';
const FILES = [@FL_PAGE_FILES@];

self.addEventListener('install', (event) => {
  // 'no-cache' asks the server again for each file (a cheap answer when unchanged), so the HTTP cache
  // cannot hand the new cache an older file.
  event.waitUntil(caches.open(CACHE).then((cache) =>
    cache.addAll(FILES.map((f) => new Request(f, {cache: 'no-cache'})))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
                      .then((names) => Promise.all(names.filter((n) => n.startsWith('flingdom-') && n !== CACHE)
                                                       .map((n) => caches.delete(n))))
                      .then(() => self.clients.claim()));
});

self.addEventListener('message', (event) => {
  if (event.data === 'take over') self.skipWaiting();
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== location.origin) return;
  const scope = new URL(self.registration.scope);
  let name = url.pathname.startsWith(scope.pathname) ? url.pathname.slice(scope.pathname.length) : null;
  if (name === '') name = 'index.html';
  if (name === null || !FILES.includes(name)) return;
  // The page's address carries its options (?scene=, ?quality=): one cached page serves them all.
  event.respondWith(caches.open(CACHE)
                        .then((cache) => cache.match(name))
                        .then((hit) => hit || fetch(request)));
});
