// The keys and the number pad: keys typed on the page outside the terminal, and the on-screen
// keys under it, which are the menu's while the program waits for a menu key and a number pad
// while it waits for a value. Loaded by the page (TF.keys) and by its tests under Node
// (require), which try the parts that need no browser.
/* global module */
(function (root, make) {
  "use strict";
  if (typeof module === "object" && module.exports) module.exports = make();
  else (root.TF = root.TF || {}).keys = make();
})(typeof self !== "undefined" ? self : this, function () {
  "use strict";

  // The bytes the terminal would send for a key pressed on the page: a character, Enter,
  // Backspace or Escape; null for any other key, or one held with Ctrl, Alt or Meta.
  function keybytes(e) {
    if (e.altKey || e.ctrlKey || e.metaKey || e.isComposing) return null;
    if ([...e.key].length === 1) return e.key;
    return { Enter: "\r", Backspace: "\x7f", Escape: "\x1b" }[e.key] || null;
  }

  // What a key that reaches the page does, given where it was typed (`on`: "terminal", the
  // terminal's own; "page", no control of the page's; "control", a button, a link or the
  // file input, whose key it is) and the run (`live`: false once the program has ended):
  // { key: bytes } for the program, "start" for a fresh run, or null (the key is another's).
  // Keys typed outside the terminal reach the program as the terminal's would, in their order,
  // wherever the focus was left; after the end any such key starts afresh, but not the keys
  // that move between the page's controls.
  function action(e, on, live) {
    if (on !== "page") return null;
    if (live) {
      const k = keybytes(e);
      return k === null ? null : { key: k };
    }
    if (e.key === "Tab" || e.key === "Shift" || e.altKey || e.ctrlKey || e.metaKey) return null;
    return "start";
  }

  // How long after the on-screen keys change their set a tap on a key of the new set is not
  // taken: a second tap of a double tap, or a bounced one, lands 80 to 250 ms after the first,
  // on the key that has just taken the place of the one tapped (A's place is 1's). Shorter
  // than a reader takes to find a key of a set that has just appeared. The keys cannot keep
  // their places instead: the menu's 6 and the number pad's 14 do not fit at once at 44 px on
  // a phone upright (3 rows of 6), nor in the fewer columns of a larger text.
  const SETTLE = 400;

  // Whether a tap at `at` (ms) is taken, given when the set last changed (`changed`) and
  // whether the key tapped is of one set only (`fresh`: Enter and Escape are in both, in their
  // places). A tap before the change is no tap of the key under it now either: it was aimed at
  // the key there before.
  function taken(at, changed, fresh) {
    return !fresh || at - changed >= SETTLE;
  }

  // The set of on-screen keys for what the program waits for: the menu's, or the number pad for
  // a value (the system's own keyboard stays as it is: text, whose "." every locale has).
  function mode(keymode) {
    return keymode ? "menu" : "value";
  }

  // ---- On the page ----

  let changed = -Infinity; // when the on-screen keys last changed their set (performance.now)

  // The on-screen keys that fit what the program waits for (keymode as termline.js gives it).
  function offer(page, keymode) {
    const pad = page.el.keypad;
    const m = mode(keymode);
    if (pad.dataset.mode === m) return;
    pad.dataset.mode = m;
    changed = performance.now();
    // A key pressed from the keyboard may have gone with its set: the focus goes to the new set.
    const f = document.activeElement;
    if (f && pad.contains(f) && f.offsetParent === null) pad.querySelector('[data-in="' + m + '"]').focus();
  }

  // Keys typed on the page and the on-screen keys go to page.press (a key for the program)
  // or page.start (a fresh run); page.live() says whether a run is on, page.term is the
  // terminal once it is there.
  function start(page) {
    document.addEventListener("keydown", function (e) {
      const term = page.term;
      let on = "control";
      if (term && e.target === term.textarea) on = "terminal";
      else if (e.target === document.body || e.target === document.documentElement) on = "page";
      const a = action(e, on, page.live());
      if (a === null) return;
      e.preventDefault();
      if (a === "start") page.start();
      else page.press(a.key);
      // The keys after it go to the terminal directly.
      if (term && term.element) term.focus();
    });
    for (const b of page.el.keypad.querySelectorAll("button")) {
      // The focus stays where it is, so a phone's keyboard stays as it is: up where the
      // terminal has it, down where the page's own keys are used alone.
      b.addEventListener("mousedown", function (e) {
        e.preventDefault();
      });
      b.addEventListener("click", function (e) {
        if (taken(e.timeStamp, changed, b.dataset.in !== undefined)) page.press(b.dataset.key);
      });
    }
  }

  return {
    SETTLE: SETTLE,
    keybytes: keybytes,
    action: action,
    taken: taken,
    mode: mode,
    offer: offer,
    start: start,
  };
});
