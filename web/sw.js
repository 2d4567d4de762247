// The service worker: keeps the game's files in a cache named for their build, and serves them
// from it first, so that an installed game starts without the network and a start asks the
// server for nothing but this file.
//
// The build writes BUILD (a hash over every file below, and this script) and FILES (each file's
// own SHA-256) in place of the two marks (tools/web-worker.mjs). A new build is a new worker:
// the browser finds it when the page is opened, and it downloads the whole new set into a cache
// of its own while the old build plays on. A file that does not arrive, or arrives other than
// the build wrote it, fails the install and drops the new cache; the old build stays. A worker
// whose set is complete waits until the page's next start asks it to take over (page.js):
// a game that is running never changes build under it.
'use strict';

var BUILD = '@BUILD@';
var FILES = '@FILES@';

var PREFIX = 'tollivar ' + self.registration.scope + ' ';
var CACHE = PREFIX + BUILD;

/** The file of FILES that a same-scope URL names ('' is the page), or null. */
function fileOf(url) {
  var scope = self.registration.scope;
  if (url.origin !== self.location.origin) return null;
  var path = url.href.slice(0, url.href.length - url.search.length - url.hash.length);
  if (path.indexOf(scope) !== 0) return null;
  var name = path.slice(scope.length) || 'index.html';
  return Object.prototype.hasOwnProperty.call(FILES, name) ? name : null;
}

function hex(buffer) {
  return Array.prototype.map.call(new Uint8Array(buffer), function (b) {
    return (b < 16 ? '0' : '') + b.toString(16);
  }).join('');
}

/** Downloads one file past the browser's cache, checks it against its hash and keeps it. */
function precache(cache, name) {
  return fetch(new Request(name, { cache: 'no-cache' })).then(function (response) {
    if (!response.ok) throw new Error(name + ': the server answered ' + response.status);
    var type = response.headers.get('Content-Type') || 'application/octet-stream';
    return response.arrayBuffer().then(function (bytes) {
      return crypto.subtle.digest('SHA-256', bytes).then(function (digest) {
        if (hex(digest) !== FILES[name]) throw new Error(name + ' is not the one of build ' + BUILD);
        return cache.put(name, new Response(bytes, { headers: { 'Content-Type': type } }));
      });
    });
  });
}

// Every download is let finish before a failed set is dropped (a cache deleted while files are
// still going into it can leave the install hanging).
self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    var failure = null;
    return Promise.all(Object.keys(FILES).map(function (name) {
      return precache(cache, name).catch(function (e) { failure = failure || e; });
    })).then(function () {
      if (!failure) return undefined;
      return caches.delete(CACHE).then(function () { throw failure; });
    });
  }));
});

/** Drops the caches of the builds before this one (of this scope only). */
function dropOlder() {
  return caches.keys().then(function (keys) {
    return Promise.all(keys.filter(function (k) {
      return k.indexOf(PREFIX) === 0 && k !== CACHE;
    }).map(function (k) { return caches.delete(k); }));
  });
}

// The build that takes over drops the older caches, but does not wait for it: WebKit deletes a
// cache only once the worker that served from it has gone, which is after this activation.
self.addEventListener('activate', function () {
  dropOlder().catch(function () {});
});

// 'take over': the page starts and this build waits (page.js). 'build?': which build this is,
// answered on the port sent along.
self.addEventListener('message', function (event) {
  if (event.data === 'take over') self.skipWaiting();
  else if (event.data === 'build?' && event.ports[0]) event.ports[0].postMessage(BUILD);
});

// The build's own files come from its cache (the page whatever its query); anything else, and a
// file somehow missing from the cache, from the network as without a worker.
self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET') return;
  var name = fileOf(new URL(request.url));
  if (!name) return;
  // caches.match, not an open Cache held: WebKit does not delete a cache while a worker still
  // holds it open, and the next build's activation waits for that deletion.
  event.respondWith(caches.match(name, { cacheName: CACHE }).then(function (kept) {
    return kept || fetch(request);
  }));
});
