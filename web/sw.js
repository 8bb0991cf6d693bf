// The page's service worker: on the first visit over http(s) it keeps every file of the page's
// folder in a cache named after their content, and from then on answers from that cache first,
// so the page opens and searches with the network gone. A page load uses one version's files
// alone: a new version's worker fills a cache of its own with every file whole, or takes over
// nothing, and then waits: the page offers it (offline.js), and the next load of a page that is
// the only one open takes it up before anything of it has run; it deletes the older caches.
"use strict";
// The build writes these in (web/swfiles.cmake): the folder's files with the SHA-256 of each,
// and the cache's name from the digest of them all.
const CACHE = "threadfind-@PAGE_DIGEST@";
const FILES = JSON.parse('[@PAGE_FILES@]');
// The address a page is opened at holds the folder's index.html.
const INDEX = "index.html";

function hex(buf) {
  return Array.from(new Uint8Array(buf), function (b) {
    return b.toString(16).padStart(2, "0");
  }).join("");
}

// A file of this version fetched past the browser's HTTP cache, refused unless it is whole.
function whole(name, sum) {
  return fetch(new Request(name, { cache: "reload" })).then(function (r) {
    if (!r.ok) throw new Error(name + ": " + r.status);
    return r
      .clone()
      .arrayBuffer()
      .then(function (b) {
        return crypto.subtle.digest("SHA-256", b);
      })
      .then(function (d) {
        if (hex(d) !== sum) throw new Error(name + " has not come whole");
        return r;
      });
  });
}

// Every file fetched first, and only then kept: a version that cannot be had whole leaves no
// cache behind, and its worker is not installed.
self.addEventListener("install", function (e) {
  e.waitUntil(
    Promise.all(
      FILES.map(function (f) {
        return whole(f[0], f[1]);
      })
    )
      .then(function (got) {
        const index = FILES.findIndex(function (f) {
          return f[0] === INDEX;
        });
        const folder = got[index].clone();
        return caches.open(CACHE).then(function (cache) {
          const puts = got.map(function (r, i) {
            return cache.put(FILES[i][0], r);
          });
          puts.push(cache.put("./", folder));
          return Promise.all(puts);
        });
      })
      .catch(function (why) {
        return caches.delete(CACHE).then(function () {
          throw why;
        });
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
        return Promise.all(
          old.map(function (k) {
            return caches.delete(k);
          })
        );
      })
      .then(function () {
        return self.clients.claim();
      })
  );
});

// The page asks a waiting worker to take over when its user chooses to (offline.js).
self.addEventListener("message", function (e) {
  if (e.data && e.data.take) self.skipWaiting();
});

// A load of the page while a new version waits and no other page of this one is open: the new
// version takes over, and the load starts again under it, before any file of this one is used.
function handover(e) {
  return self.clients.matchAll({ type: "window" }).then(function (open) {
    const waiting = self.registration.waiting;
    if (!waiting || open.length > 1) return answer(e.request);
    waiting.postMessage({ take: true });
    return new Response('<!DOCTYPE html><meta http-equiv="refresh" content="0">', {
      headers: { "Content-Type": "text/html; charset=utf-8", "Cache-Control": "no-store" },
    });
  });
}

// From this version's cache, whatever the address's query (a home screen's start address
// carries one); what it does not hold comes from the network.
function answer(request) {
  return caches
    .open(CACHE)
    .then(function (cache) {
      return cache.match(request, { ignoreSearch: true });
    })
    .then(function (hit) {
      return hit || fetch(request);
    });
}

self.addEventListener("fetch", function (e) {
  if (e.request.method !== "GET") return;
  if (e.request.mode === "navigate" && self.registration.waiting) e.respondWith(handover(e));
  else e.respondWith(answer(e.request));
});
