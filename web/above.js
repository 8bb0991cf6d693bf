// The terminal's lines scrolled back: under a finger, as a page is, and after a listing longer
// than the screen, how many lines of the last answer (from the prompt that the program last
// waited at, with the reply typed there, on to its next wait) lie above the screen, told on a
// control over the terminal's top that shows the answer's first line, as Ctrl+Home (screen.js)
// and one swipe do. The program's output is the terminal's as it was. Loaded by the page
// (TF.above) and by its tests under Node (require), which try the parts that need no browser.
/* global module */
(function (root, make) {
  "use strict";
  if (typeof module === "object" && module.exports) module.exports = make();
  else (root.TF = root.TF || {}).above = make();
})(typeof self !== "undefined" ? self : this, function () {
  "use strict";

  // The share of the screen's height that a swipe must cover to reach the first line of the
  // answer above it: most of it, from near its top to near its bottom.
  const REACH = 0.75;

  // The pixels of a finger's move that scroll one line, for rows `h` px high on a screen
  // `height` px high with `above` lines of the last answer above it: a swipe over REACH of the
  // screen reaches the answer's first line, however long it is.
  function stride(h, height, above) {
    return above * h > REACH * height ? (REACH * height) / above : h;
  }

  // A finger's move over the terminal: `rest` px moved and not yet scrolled (down the page is
  // negative), rows `h` px high, and the lines that can scroll that way (`room`). Gives the
  // lines to scroll, what stays unscrolled, and whether the terminal takes the move (else the
  // page scrolls). No more than `room` lines: the rest of the move is dropped.
  function swipe(rest, h, room) {
    if (room <= 0) return { lines: 0, rest: 0, take: false };
    const lines = Math.trunc(rest / h);
    if (Math.abs(lines) > room) return { lines: Math.sign(lines) * room, rest: 0, take: true };
    return { lines: lines, rest: rest - lines * h, take: true };
  }

  // The lines of the answer above the screen, the screen's top being the buffer's line `top`
  // and the answer's first line `from` (null where there is none, or it has left the buffer).
  function count(top, from) {
    return from === null || from < 0 ? 0 : Math.max(0, top - from);
  }

  // The control's words for `n` lines above.
  function words(n) {
    return "\u2191 " + n + (n === 1 ? " line above" : " lines above");
  }

  // ---- On the page ----

  // The terminal's lines scroll under a finger, as a page does, one swipe over the screen
  // reaching the first line of the last answer (above(): its lines above the screen); where
  // they can go no further that way, the page scrolls instead, and a move more sideways than
  // up or down scrolls the room (a terminal wider than it). Heard on the room, so that a swipe
  // that begins on the count of lines above scrolls as well.
  function touchscroll(room, el, term, above) {
    let x0 = null;
    let y0 = null;
    let rest = 0;
    let step = 0;
    let answer = false; // whether the swipe began with lines of the answer above the screen
    room.addEventListener(
      "touchstart",
      function (e) {
        const one = e.touches.length === 1;
        x0 = one ? e.touches[0].clientX : null;
        y0 = one ? e.touches[0].clientY : null;
        rest = 0;
        answer = above() > 0;
        step = stride(el.clientHeight / term.rows, el.clientHeight, above());
      },
      { passive: true }
    );
    room.addEventListener(
      "touchmove",
      function (e) {
        if (y0 === null || e.touches.length !== 1) return;
        const x = e.touches[0].clientX;
        const y = e.touches[0].clientY;
        if (x0 !== null) {
          // The first move decides the way: a sideways one is the room's.
          if (Math.abs(x - x0) > Math.abs(y - y0)) return void (y0 = null);
          x0 = null;
        }
        rest += y0 - y;
        y0 = y;
        const buf = term.buffer.active;
        // A swipe begun below the answer's first line goes no further back than that line.
        const back = answer ? above() : buf.viewportY;
        const s = swipe(rest, step, rest < 0 ? back : buf.baseY - buf.viewportY);
        rest = s.rest;
        if (!s.take) return;
        e.preventDefault();
        if (s.lines !== 0) term.scrollLines(s.lines);
      },
      { passive: false }
    );
  }

  // The count for the terminal `term` in the element `screen`, told on the button `button`,
  // both in the element `room`:
  // tell() at each wait of the program (once what was written before it is drawn: the answer
  // to the reply at the wait before ends there, and the next begins), restart() for a fresh run
  // on a reset terminal; above() gives the count now, totop() shows the answer's first line.
  function teller(term, room, screen, button) {
    let from = null; // the marker of the last answer's first line
    let next = null; // the marker of the line the next answer begins on, the latest wait's
    function first() {
      return from && !from.isDisposed ? from.line : null;
    }
    function above() {
      return count(term.buffer.active.viewportY, first());
    }
    function show() {
      const n = above();
      button.hidden = n === 0;
      if (n > 0) button.textContent = words(n);
    }
    function totop() {
      const f = first();
      if (f !== null) term.scrollToLine(f);
      show();
    }
    touchscroll(room, screen, term, above);
    term.onScroll(show);
    // The terminal's own scrolling (a wheel, its scrollbar, a swipe) moves no buffer line.
    screen.addEventListener("scroll", show, { capture: true, passive: true });
    button.addEventListener("mousedown", function (e) {
      e.preventDefault(); // the focus stays where it is, as for the on-screen keys
    });
    button.addEventListener("click", function () {
      const had = document.activeElement === button;
      totop();
      if (had) term.focus(); // the control is gone: the keys go to the terminal next
    });
    return {
      tell() {
        term.write("", function () {
          if (from) from.dispose();
          from = next;
          next = term.registerMarker(0);
          show();
        });
      },
      restart() {
        if (from) from.dispose();
        if (next) next.dispose();
        from = next = null;
        button.hidden = true;
      },
      above: above,
      totop: totop,
    };
  }

  return { REACH: REACH, stride: stride, swipe: swipe, count: count, words: words, teller: teller };
});
