// Tobrel's service worker: keeps the web app's files for use offline.
//
// Its cache is named by a hash over all the files, made when the app is
// built, so that every new version comes with a new service worker. The
// browser looks for one whenever the page is opened online: a new one
// fetches the new files into a cache of its own, takes over and drops the
// old cache, and the page is the new version from its next opening. Until
// then, and offline, the kept files are served without asking the server.
//
// A version is kept whole or not at all: each file must match the hash the
// build made of it (a server still being uploaded to may give an older
// one), or the install fails, leaves no cache behind, and the old version
// stays. The browser tries the new one again at its next look.
'use strict';

const VERSION = '@TOBREL_WEB_APP_VERSION@';
// Each file and its hash, as a request's integrity.
const FILES = @TOBREL_WEB_APP_FILES@;
// Another copy of the app elsewhere on the same site keeps caches of its own.
const PREFIX = 'tobrel ' + self.registration.scope + ' ';
const CACHE = PREFIX + VERSION;

// Every file of this version, checked, or a rejection. Past the browser's
// HTTP cache, which may hold an older file.
function fetchAll() {
  return Promise.all(Object.keys(FILES).map((file) =>
    fetch(new Request(file, { cache: 'no-store', integrity: FILES[file] })).then((response) => {
      if (!response.ok) throw new TypeError(file + ': HTTP status ' + response.status);
      return [file, response];
    })));
}

// The cache is made only once every file has come; a failure while filling
// it drops it again.
function keep(responses) {
  return caches.open(CACHE)
    .then((cache) => Promise.all(responses.map(([file, response]) => cache.put(file, response))))
    .catch((e) => caches.delete(CACHE).then(() => { throw e; }));
}

self.addEventListener('install', (event) => {
  event.waitUntil(fetchAll().then(keep).then(() => self.skipWaiting()));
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
  // Matched in this version's cache alone, which opening would make.
  event.respondWith(caches.match(key, { cacheName: CACHE, ignoreSearch: true })
    .then((kept) => kept || fetch(request)));
});
