// The page's service worker, from the page's side: makes the page installable and lets it open
// offline once it has been visited, when it is served over http or https (the manifest named,
// the worker sw.js registered), and says when a new version is ready, which the user takes up
// with a control of the page's (never a restart of a run under their fingers). Opened from disk
// (file://), where neither works, the page stays as it is; it never depends on either.
(function () {
  "use strict";
  if (location.protocol !== "http:" && location.protocol !== "https:") return;
  const link = document.createElement("link");
  link.rel = "manifest";
  link.href = "manifest.webmanifest";
  document.head.appendChild(link);
  if (!("serviceWorker" in navigator)) return;
  const sw = navigator.serviceWorker;

  // A new version waits while this page runs the one before: the page says so, and its control
  // asks the new worker to take over and loads the page again once it has.
  function ready(reg) {
    const notice = document.getElementById("update");
    if (!notice || !sw.controller) return; // a first visit's worker is no new version
    notice.hidden = false;
    notice.querySelector("button").onclick = function () {
      if (!reg.waiting) return;
      sw.addEventListener("controllerchange", function () {
        location.reload();
      });
      reg.waiting.postMessage({ take: true });
    };
  }

  window.addEventListener("load", function () {
    sw.register("sw.js").then(
      function (reg) {
        if (reg.waiting) ready(reg);
        reg.addEventListener("updatefound", function () {
          const w = reg.installing;
          if (!w) return;
          w.addEventListener("statechange", function () {
            if (w.state === "installed") ready(reg);
          });
        });
      },
      function (e) {
        // The page works without it, as from disk.
        console.warn("threadfind: no offline copy: " + e);
      }
    );
  });
})();
