// Tobrel's service worker: keeps the web app's files for use offline.
//
// Its cache is named by a hash over all the files, made when the app is
// built, so that every new version comes with a new service worker. The
// browser looks for one whenever the page is opened online: a new one
// fetches the new files into a cache of its own, takes over and drops the
// old cache, and the page is the new version from its next opening. Until
// then, and offline, the kept files are served without asking the server.
'use strict';

const VERSION = '@TOBREL_WEB_APP_VERSION@';
const FILES = @TOBREL_WEB_APP_FILES@;
// Another copy of the app elsewhere on the same site keeps caches of its own.
const PREFIX = 'tobrel ' + self.registration.scope + ' ';
const CACHE = PREFIX + VERSION;

self.addEventListener('install', (event) => {
  // Past the browser's HTTP cache: an older file from there would be kept
  // as this version's.
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((file) => new Request(file, { cache: 'reload' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith(PREFIX) && name !== CACHE)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  // The folder's own address, with a query or without, is its index.html.
  const scope = self.registration.scope;
  const url = new URL(request.url);
  url.search = url.hash = '';
  const key = url.href === scope ? new URL('index.html', scope).href : request;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(key, { ignoreSearch: true }))
    .then((kept) => kept || fetch(request)));
});
