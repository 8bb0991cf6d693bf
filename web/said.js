// The screen reader's log: what the program wrote since it last waited, read off the terminal
// once it is drawn and added to the page's log (#said) as a block of whole lines, which the next
// key leaves as it is; and the terminal's own rows for screen readers, made once its first
// screen is there. Loaded by the page (TF.said) and by its tests under Node (require).
/* global module */
(function (root, make) {
  "use strict";
  if (typeof module === "object" && module.exports) module.exports = make();
  else (root.TF = root.TF || {}).said = make();
})(typeof self !== "undefined" ? self : this, function () {
  "use strict";

  // Listings and prompts kept for screen readers: the latest few, older ones leave the log.
  const BLOCKS = 12;

  // The lines of a terminal's buffer `buf` (the terminal library's, or anything with
  // getLine(y) giving { isWrapped, translateToString(trim, from) }) from row `from`, column
  // `x`, to row `last`: a row that wraps on from the one above joins it, and blank lines are
  // left out.
  function lines(buf, from, x, last) {
    const got = [];
    for (let y = from; y <= last; ++y, x = 0) {
      const l = buf.getLine(y);
      if (!l) continue;
      const text = l.translateToString(true, x);
      if (l.isWrapped && got.length > 0) got[got.length - 1] += text;
      else got.push(text);
    }
    return got.filter(function (t) {
      return t.trim() !== "";
    });
  }

  // The page's log for the terminal `term`, kept in the element `log`: tell() adds what the
  // program wrote since the last telling, once the terminal has drawn it; restart() forgets
  // where the last telling ended, for a fresh run on a reset terminal; ready() makes the
  // terminal's own rows for screen readers, once, after what is written now is drawn.
  function teller(term, log) {
    let told = null; // { marker, x }: where the next telling starts
    let readied = false;
    return {
      tell() {
        term.write("", function () {
          const buf = term.buffer.active;
          const kept = told && !told.marker.isDisposed;
          const got = lines(buf, kept ? told.marker.line : 0, kept ? told.x : 0, buf.baseY + buf.cursorY);
          if (told) told.marker.dispose();
          told = { marker: term.registerMarker(0), x: buf.cursorX };
          if (got.length === 0) return;
          const block = document.createElement("div");
          for (const t of got) {
            const d = document.createElement("div");
            d.textContent = t;
            block.appendChild(d);
          }
          log.appendChild(block);
          while (log.childElementCount > BLOCKS) log.firstElementChild.remove();
        });
      },
      restart() {
        if (told) told.marker.dispose();
        told = null;
      },
      ready() {
        if (readied) return;
        readied = true;
        // After the first screen is drawn, so that the screen is not kept waiting for them.
        term.write("", function () {
          requestAnimationFrame(function () {
            setTimeout(function () {
              term.options.screenReaderMode = true;
              // Listings reach screen readers whole through the page's own log; the
              // terminal's own announcements stop at 20 lines and are wiped by the next key,
              // so they are kept quiet.
              for (const r of document.querySelectorAll("#screen .live-region")) r.setAttribute("aria-live", "off");
            }, 0);
          });
        });
      },
    };
  }

  return { BLOCKS: BLOCKS, lines: lines, teller: teller };
});
