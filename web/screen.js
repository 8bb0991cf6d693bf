// The terminal's screen and its size: the xterm.js terminal made as large as the room there is
// lets it be, up to the program's 80 by 25, refitted when the room changes, and the bell shown
// on it. Loaded by the page (TF.screen) and by its tests
// under Node (require), which try the parts that need no browser.
/* global module, Terminal */
(function (root, make) {
  "use strict";
  if (typeof module === "object" && module.exports) module.exports = make();
  else (root.TF = root.TF || {}).screen = make();
})(typeof self !== "undefined" ? self : this, function () {
  "use strict";

  // The terminal's size where it fits, as the program's screen is; fewer columns and rows
  // where it does not, but never fewer columns than the longest line of the menu and of a
  // listing of the shipped table, and never fewer rows than the menu and its prompt take.
  const COLS = 80;
  const ROWS = 25;
  const MINCOLS = 52;
  const MINROWS = 9;
  // The least font of the terminal, as a share of the reader's font size: where MINCOLS do not
  // fit at it, the terminal keeps it and its room scrolls sideways (page.css), so that a larger
  // text or a zoom enlarges the terminal's text too (9.6 px at the default 16 px, at which
  // MINCOLS still fit a phone 320 px wide).
  const LEAST = 0.6;
  // The width of the terminal's scrollbar, in CSS px, kept free at the right of its columns:
  // the scrollbar lies over the right edge of the terminal's frame, and would cover the last
  // column there. Thinner than the terminal library's own (14 px), as a phone's scrollbars
  // are, so that the longest line still fits at 11 px or more on a screen 360 px wide; page.css
  // gives the scrollbar this width.
  const BAR = 5;
  // The frame's border, left and right or top and bottom, in CSS px (page.css).
  const BORDER = 2;
  const FONTFAMILY = '"DejaVu Sans Mono", "Liberation Mono", Menlo, Consolas, monospace';
  // How long the screen stays flashed for a bell: seen, yet over before the next key.
  const FLASHMS = 150;
  // The least time from one flash's start to the next: never more than 3 flashes in a second.
  const FLASHGAP = 400;
  // How long the frame stays lit for a bell where the reader asked for less motion.
  const BELLMS = 600;

  // The terminal's font size, columns and rows for a room `width` by `height` CSS px (the
  // frame's border and the scrollbar taken off already) and the reader's font size `base`:
  // `base` where MINCOLS columns fit, else the largest size at which they do, but never under
  // LEAST of `base`; then as many columns and rows as fit, up to COLS by ROWS, never fewer
  // than MINCOLS by MINROWS. cellof(size) gives a cell's { w, h }.
  function plan(base, width, height, cellof) {
    let size = base;
    let c = cellof(size);
    if (MINCOLS * c.w > width) {
      size = Math.floor(((base * width) / (MINCOLS * c.w)) * 100) / 100;
      c = cellof(size);
      while (MINCOLS * c.w > width && size > 1) c = cellof((size -= 0.05));
      const least = Math.round(LEAST * base * 100) / 100;
      if (size < least) c = cellof((size = least));
    }
    return {
      size: size,
      cols: Math.max(MINCOLS, Math.min(COLS, Math.floor(width / c.w))),
      rows: Math.max(MINROWS, Math.min(ROWS, Math.floor(height / c.h))),
    };
  }

  // The terminal `term` made to `p`, a plan: the font, and the columns and rows, each only
  // where it differs (a change of either alone, such as a phone's keyboard taking the height,
  // refits it).
  function refit(term, p) {
    if (p.size !== term.options.fontSize) term.options.fontSize = p.size;
    if (p.cols !== term.cols || p.rows !== term.rows) term.resize(p.cols, p.rows);
  }

  // When a bell at `now` flashes the screen: at once (0), after a wait (ms), or never (null,
  // a flash is due already and stands for it), given the start of the last flash.
  function flashwait(now, lastflash, due) {
    if (due) return null;
    return Math.max(0, lastflash + FLASHGAP - now);
  }

  // ---- On the page ----

  // A cell of the terminal at a font size, as the terminal library measures it: the advance of
  // "W" and the font's ascent and descent, the height rounded up to whole device pixels.
  let measurer = null;
  function cell(size) {
    if (!measurer) measurer = document.createElement("canvas").getContext("2d");
    measurer.font = size + "px " + FONTFAMILY;
    const m = measurer.measureText("W");
    const dpr = window.devicePixelRatio || 1;
    const h = m.fontBoundingBoxAscent + m.fontBoundingBoxDescent || size * 1.17;
    return { w: m.width, h: Math.ceil(h * dpr) / dpr };
  }

  // The plan for the page's room now: its width, and the height that page.css leaves it.
  function planroom(room) {
    const base = parseFloat(getComputedStyle(document.documentElement).fontSize) || 16;
    const width = room.clientWidth - BORDER - BAR;
    const height = (parseFloat(getComputedStyle(room).maxHeight) || Infinity) - BORDER;
    return plan(base, width, height, cell);
  }

  // The frame takes the terminal's size exactly, and the scrollbar's width beside it; where
  // that is wider than its room (a larger text or zoom on a narrow screen), the room scrolls
  // sideways, the page not (page.css).
  function frame(el, room) {
    const shown = el.querySelector(".xterm-screen");
    if (!shown) return;
    // Every size read before any is set: one layout, not one more for each read after a set.
    const w = shown.offsetWidth + BAR;
    const h = shown.offsetHeight;
    const wide = w + BORDER > room.clientWidth;
    el.style.maxWidth = "none";
    el.style.width = w + "px";
    el.style.height = h + "px";
    room.classList.toggle("wide", wide);
  }

  // The bell flashes the screen, no sooner than FLASHGAP after the last flash began (a bell
  // meanwhile gives one flash at that time); where the reader asked for less motion the
  // frame lights up instead, and stays lit while bells follow each other.
  function beller(el, calm) {
    let lastflash = -Infinity;
    let due = false;
    let lit = 0;
    function flash() {
      due = false;
      lastflash = performance.now();
      el.classList.add("flash");
      setTimeout(function () {
        el.classList.remove("flash");
      }, FLASHMS);
    }
    return function () {
      if (calm.matches) {
        el.classList.add("bell");
        clearTimeout(lit);
        lit = setTimeout(function () {
          el.classList.remove("bell");
        }, BELLMS);
        return;
      }
      const wait = flashwait(performance.now(), lastflash, due);
      if (wait === null) return;
      if (wait === 0) return flash();
      due = true;
      setTimeout(flash, wait);
    };
  }

  // The terminal, made for the page's room, its keys going to `keys` (a function of the text
  // of a key or a paste). It is not on the page yet: see show.
  function make(page, keys) {
    const el = page.el.screen;
    const calm = window.matchMedia("(prefers-reduced-motion: reduce)");
    const first = planroom(page.el.room);
    const term = new Terminal({
      cols: first.cols,
      rows: first.rows,
      fontSize: first.size,
      fontFamily: FONTFAMILY,
      // The screen reader's rows of the terminal come once its first screen is drawn (said.js):
      // they take about as long to make as the screen itself.
      screenReaderMode: false,
      cursorBlink: !calm.matches,
      scrollback: 1000,
      // The PC text screen's colours, the program's bright yellow on a darker green than the
      // PC's, which makes the text's contrast 5.2:1 (the PC's green gives 2.9:1).
      theme: {
        foreground: "#aaaaaa",
        // The program's green, so that what a resize adds matches what the program cleared.
        background: "#007a00",
        cursor: "#ffff55",
        black: "#000000",
        red: "#aa0000",
        green: "#007a00",
        yellow: "#aa5500",
        blue: "#0000aa",
        magenta: "#aa00aa",
        cyan: "#00aaaa",
        white: "#aaaaaa",
        brightBlack: "#555555",
        brightRed: "#ff5555",
        brightGreen: "#55ff55",
        brightYellow: "#ffff55",
        brightBlue: "#5555ff",
        brightMagenta: "#ff55ff",
        brightCyan: "#55ffff",
        brightWhite: "#ffffff",
      },
    });
    // Tab and Shift+Tab move between the page's controls, out of the terminal too, as in the
    // rest of the browser; Ctrl-C over a selection copies it instead of reaching the program as
    // a key (Ctrl-V pastes already); Ctrl+Home goes to the first line of the last listing, as
    // to a document's start (page.totop), and Ctrl+End back to the end.
    term.attachCustomKeyEventHandler(function (e) {
      if (e.key === "Tab" && !e.ctrlKey && !e.altKey && !e.metaKey) return false;
      if ((e.key === "Home" || e.key === "End") && e.ctrlKey && !e.altKey && !e.metaKey) {
        if (e.type === "keydown") {
          if (e.key === "Home") page.totop();
          else term.scrollToBottom();
        }
        return false;
      }
      const copy = e.ctrlKey && !e.altKey && !e.metaKey && e.key.toLowerCase() === "c";
      return !(copy && term.hasSelection());
    });
    term.onData(keys);
    term.onBell(beller(el, calm));
    calm.addEventListener("change", function () {
      term.options.cursorBlink = !calm.matches;
    });
    return term;
  }

  // The terminal put on the page, once what was written to it meanwhile (the program's first
  // screen) is in it: it draws its rows once, with that screen, not first empty and then
  // again. Refitted from then on at a resize or a rotation, as a terminal window is; the
  // program reads no size, so it goes on as it was. done() once it is there.
  function show(page, term, done) {
    term.write("", function () {
      term.open(page.el.screen);
      frame(page.el.screen, page.el.room);
      window.addEventListener("resize", function () {
        refit(term, planroom(page.el.room));
        frame(page.el.screen, page.el.room);
      });
      done();
    });
  }

  return {
    COLS: COLS,
    ROWS: ROWS,
    MINCOLS: MINCOLS,
    MINROWS: MINROWS,
    LEAST: LEAST,
    FLASHGAP: FLASHGAP,
    plan: plan,
    refit: refit,
    flashwait: flashwait,
    make: make,
    show: show,
  };
});
