// threadfind's web page, its start-up: the page's parts (the terminal's screen, the keys, the
// user's table, the screen reader's log, the program's runs: a file each, TF.*) joined here, and
// the order in which they start, written once at the end of this file. The page's service
// worker is offline.js's, apart from this.
/* global TF, createThreadfind */
(function () {
  "use strict";

  // The longest the terminal library waits for the program's worker (see loadterm).
  const XTERMWAIT = 300;
  // How long the program's file may take to load before the page says it is loading: a
  // shorter load is not told, as the word would come and go at once and move what lies under
  // it twice.
  const LOADINGWAIT = 500;

  const el = {
    room: document.getElementById("room"),
    screen: document.getElementById("screen"),
    said: document.getElementById("said"),
    above: document.getElementById("above"),
    keypad: document.getElementById("keys"),
    status: document.getElementById("status"),
    tablename: document.getElementById("tablename"),
    shipped: { standard: document.getElementById("standard"), everyday: document.getElementById("everyday") },
    tableinput: document.getElementById("table"),
  };
  const program = document.getElementById("program");

  let term = null; // the terminal, once its library is here (see setup)
  let log = null; // the screen reader's log of the terminal (said.js)
  let lines = null; // the count of the answer's lines above the screen (above.js)
  let later = []; // what the runs did before the terminal was there, done in order once it is
  let early = null; // keys typed while the program's file loads, or null once it has
  let held = null; // keys typed while a table is read, or null
  let table = { shipped: "standard" }; // the table in use, as table.js gives it
  let begun = false; // whether a run has been started, whose screen a new one resets
  let termasked = false; // whether the terminal library has been asked for (see loadterm)

  function say(text) {
    el.status.textContent = text;
  }

  function whenterm(f) {
    if (later) later.push(f);
    else f();
  }

  // What the runs show (program.js): the output, each wait (the keys that fit it, and the
  // screen reader's telling), the end.
  const runs = TF.program.runner({
    el: el,
    draw: function (bytes) {
      whenterm(function () {
        term.write(bytes);
      });
    },
    waits: function (keymode) {
      whenterm(function () {
        log.ready();
        TF.keys.offer(page, keymode);
        log.tell();
        lines.tell();
      });
    },
    over: function (text) {
      whenterm(function () {
        log.ready();
        TF.keys.offer(page, true);
        log.tell();
        lines.tell();
      });
      say(text);
    },
    ready: loadterm,
  });

  function start() {
    if (early) return; // the program's file has not loaded yet: it starts once it has
    say("");
    const again = begun;
    begun = true;
    whenterm(function () {
      if (again) term.reset(); // a fresh terminal needs none
      log.restart();
      lines.restart();
    });
    TF.keys.offer(page, true);
    // What the program is given of it (bridge.js): the user's bytes, a shipped table's
    // folder, or nothing for the standard table, which lies in the program's own folder.
    runs.start(table.bytes ? table.bytes.slice() : TF.table.SHIPPED[table.shipped].folder || null);
  }

  function press(data) {
    if (early) early.push(data);
    else if (held) held.push(data);
    else if (runs.live()) runs.key(data);
    else start();
  }

  // The keys typed while a table was read go to the run in use after it: the one on that
  // table, or the one before where it could not be read.
  function release() {
    const typed = held || [];
    held = null;
    for (const d of typed) press(d);
  }

  // What the page's parts are given of each other.
  const page = {
    el: el,
    get term() {
      return term;
    },
    say: say,
    start: start,
    press: press,
    live: function () {
      return early !== null || held !== null || runs.live();
    },
    read: function (file) {
      if (!held) held = [];
      return TF.table.readtable(file);
    },
    use: function (t) {
      table = t;
      start();
      if (term) term.focus(); // the button pressed may be gone: the keys go to the terminal next
    },
    release: release,
    // The lines of the last answer above the screen, and its first line shown (above.js).
    above: function () {
      return lines ? lines.above() : 0;
    },
    totop: function () {
      if (lines) lines.totop();
    },
  };

  // The terminal, once its library is here (see loadterm), with what the runs did meanwhile.
  function setup() {
    if (term) return;
    term = TF.screen.make(page, press);
    log = TF.said.teller(term, el.said);
    lines = TF.above.teller(term, el.room, el.screen, el.above);
    const done = later;
    later = null;
    for (const f of done) f();
    TF.screen.show(page, term, function () {
      term.focus();
    });
  }

  // The terminal library's script is run from here (its file is fetched from the start: the
  // page's head preloads it), once the program has started: running the library keeps the
  // page's thread busy for a while, and a worker's start needs a turn of that thread. So it
  // runs when the worker has said it is there and has the program, when the program runs on
  // the page's thread, when the program's file cannot be loaded, or XTERMWAIT after the page's
  // scripts at the latest, whichever comes first (keys typed meanwhile are kept: keys.js).
  function loadterm() {
    if (termasked) return;
    termasked = true;
    const lib = document.createElement("script");
    lib.src = "xterm.js";
    // Set up in a job of its own: what the program's worker sent meanwhile is taken first, so
    // that the terminal is opened with its first screen.
    lib.addEventListener("load", function () {
      setTimeout(setup, 0);
    });
    lib.addEventListener("error", function () {
      say("xterm.js could not be loaded: the page's folder is incomplete.");
    });
    document.body.appendChild(lib);
  }

  // ---- The start-up, in its order ----

  // 1. The program. Where its file is here already, its run starts before the terminal, so
  // that its WebAssembly compiles while the terminal is set up (it writes nothing before the
  // compile is done, which is after these scripts have run). Else a worker is made for it
  // now, and the keys typed until it is here wait for it, as keys typed ahead do.
  const loaded = typeof createThreadfind === "function";
  if (loaded) {
    start();
  } else {
    runs.ahead();
    early = [];
    setTimeout(function () {
      if (early && el.status.textContent === "") say("Loading threadfind\u2026");
    }, LOADINGWAIT);
    program.addEventListener("load", function () {
      const typed = early;
      early = null;
      start();
      for (const d of typed) press(d);
    });
    const missing = function () {
      say("threadfind.js could not be loaded: the page's folder is incomplete.");
      runs.unused();
      loadterm();
    };
    // Its load may have failed before this script ran (index.html marks the tag then).
    if ("failed" in program.dataset) missing();
    else program.addEventListener("error", missing);
  }
  // 2. The keys, the user's table and the Identify view (from the address): they are taken
  // from now on.
  TF.keys.start(page);
  TF.table.start(page);
  TF.identify.start();
  el.screen.addEventListener("click", function () {
    if (!page.live()) start();
  });
  // 3. The terminal (its library, then the screen and the screen reader's log): at once where
  // the program is on the page's thread, else once the program's worker has started it.
  if (loaded && !runs.worker) loadterm();
  setTimeout(loadterm, XTERMWAIT);
})();
