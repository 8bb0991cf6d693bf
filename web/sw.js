// The page's service worker: on the first visit over http(s) it keeps every file of the page's
// folder in a cache named after the version, and from then on answers from that cache first,
// so the page opens and searches with the network gone. A new version's worker fills a cache
// of its own and, once it takes over, deletes the caches of older ones. The build writes the
// version and the folder's files in (web/CMakeLists.txt).
"use strict";
const CACHE = "threadfind-@PROJECT_VERSION@";
const FILES = ["./"].concat("@page_names@".split(";"));

self.addEventListener("install", function (e) {
  e.waitUntil(
    caches
      .open(CACHE)
      .then(function (cache) {
        return cache.addAll(FILES);
      })
      .then(function () {
        return self.skipWaiting();
      })
  );
});

self.addEventListener("activate", function (e) {
  e.waitUntil(
    caches
      .keys()
      .then(function (keys) {
        const old = keys.filter(function (k) {
          return k.startsWith("threadfind-") && k !== CACHE;
        });
        return Promise.all(old.map(function (k) {
          return caches.delete(k);
        }));
      })
      .then(function () {
        return self.clients.claim();
      })
  );
});

self.addEventListener("fetch", function (e) {
  if (e.request.method !== "GET") return;
  e.respondWith(
    caches.match(e.request, { cacheName: CACHE, ignoreSearch: true }).then(function (hit) {
      return hit || fetch(e.request);
    })
  );
});
