// Makes the page installable and lets it open offline once it has been visited, when it is
// served over http(s): the manifest is named and the service worker (sw.js) registered. Opened
// from disk (file://), where neither works, the page stays as it is; it never depends on either.
(function () {
  "use strict";
  if (location.protocol !== "http:" && location.protocol !== "https:") return;
  const link = document.createElement("link");
  link.rel = "manifest";
  link.href = "manifest.webmanifest";
  document.head.appendChild(link);
  if (!("serviceWorker" in navigator)) return;
  window.addEventListener("load", function () {
    navigator.serviceWorker.register("sw.js").catch(function (e) {
      // The page works without it, as from disk.
      console.warn("threadfind: no offline copy: " + e);
    });
  });
})();
