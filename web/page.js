// threadfind's web page: an xterm.js terminal, the on-screen keys, and a table of one's own.
// Each start is a fresh instance of the program with a fresh terminal adapter (termline.js,
// which also says what passes between the page and the program): nothing of a run is kept.
/* global Terminal, TermLine, createThreadfind */
(function () {
  "use strict";

  // The terminal's size where it fits, as the program's screen is; fewer columns and rows
  // where it does not, but never fewer columns than the longest line of the menu and of a
  // listing of the shipped table, and never fewer rows than the menu and its prompt take.
  const COLS = 80;
  const ROWS = 25;
  const MINCOLS = 52;
  const MINROWS = 9;
  // The width of the terminal's scrollbar, in CSS px, kept free at the right of its columns:
  // the scrollbar lies over the right edge of the terminal's frame, and would cover the last
  // column there. Thinner than the terminal library's own (14 px), as a phone's scrollbars
  // are, so that the longest line still fits at 11 px or more on a screen 360 px wide; page.css
  // gives the scrollbar this width.
  const BAR = 5;
  const FONTFAMILY = '"DejaVu Sans Mono", "Liberation Mono", Menlo, Consolas, monospace';
  // How long the screen stays flashed for a bell: seen, yet over before the next key.
  const FLASHMS = 150;
  // The least time from one flash's start to the next: never more than 3 flashes in a second.
  const FLASHGAP = 400;
  // How long the frame stays lit for a bell where the reader asked for less motion.
  const BELLMS = 600;
  // Listings and prompts kept for screen readers: the latest few, older ones leave the log.
  const SAIDBLOCKS = 12;

  const room = document.getElementById("room");
  const screen = document.getElementById("screen");
  const said = document.getElementById("said");
  const keypad = document.getElementById("keys");
  const status = document.getElementById("status");
  const tablename = document.getElementById("tablename");
  const shipped = document.getElementById("shipped");
  const tableinput = document.getElementById("table");
  const calm = window.matchMedia("(prefers-reduced-motion: reduce)");

  // A cell of the terminal at a font size, as the terminal library measures it: the advance of
  // "W" and the font's ascent and descent, the height rounded up to whole device pixels.
  const measurer = document.createElement("canvas").getContext("2d");
  function cell(size) {
    measurer.font = size + "px " + FONTFAMILY;
    const m = measurer.measureText("W");
    const dpr = window.devicePixelRatio || 1;
    const h = m.fontBoundingBoxAscent + m.fontBoundingBoxDescent || size * 1.17;
    return { w: m.width, h: Math.ceil(h * dpr) / dpr };
  }

  // The terminal for the room there is, less the scrollbar's: the root font size (the
  // reader's own, 1rem) where MINCOLS columns fit in it, else the largest size at which they
  // do; then as many columns and rows as fit, up to COLS by ROWS.
  function plan() {
    const base = parseFloat(getComputedStyle(document.documentElement).fontSize) || 16;
    const width = room.clientWidth - 2 - BAR; // the frame's border, the scrollbar
    const height = (parseFloat(getComputedStyle(room).maxHeight) || Infinity) - 2;
    let size = base;
    let c = cell(size);
    if (MINCOLS * c.w > width) {
      size = Math.floor(((base * width) / (MINCOLS * c.w)) * 100) / 100;
      c = cell(size);
      while (MINCOLS * c.w > width && size > 1) c = cell((size -= 0.05));
    }
    return {
      size: size,
      cols: Math.max(MINCOLS, Math.min(COLS, Math.floor(width / c.w))),
      rows: Math.max(MINROWS, Math.min(ROWS, Math.floor(height / c.h))),
    };
  }

  let run = null;
  let early = null; // keys typed while the program's file loads, or null once it has
  let table = null; // { name, bytes } of the user's own table, or null for the shipped one
  let told = null; // { marker, x }: where the next telling for screen readers starts
  let term = null;
  let later = []; // see whenterm
  let workerurl = null; // the script of the program's workers (see spawn), made once
  let worker = null; // the current run's worker, or null
  let spare = null; // a worker made before the program's file had loaded (see spawn), or null
  let termasked = false; // whether the terminal library has been asked for (see loadterm)
  let opened = false; // whether the terminal is open on the page (see setup)

  // The longest the terminal library waits for the program's worker (see loadterm).
  const XTERMWAIT = 300;

  // Where the program's file is here already, its instance is made before the terminal, so
  // that its WebAssembly compiles while the terminal is set up: it writes nothing before the
  // compile is done, which is after this script has run.
  const program = document.getElementById("program");
  const loaded = typeof createThreadfind === "function";
  if (loaded) start();
  else spare = spawn();



  // The frame takes the terminal's size exactly, and the scrollbar's width beside it.
  function frame() {
    const el = screen.querySelector(".xterm-screen");
    if (!el) return;
    screen.style.width = el.offsetWidth + BAR + "px";
    screen.style.height = el.offsetHeight + "px";
  }

  // Re-fitted on a resize or a rotation, as a terminal window is; the program reads no size,
  // so it goes on as it was.
  function fit() {
    const p = plan();
    if (p.size !== term.options.fontSize) term.options.fontSize = p.size;
    if (p.cols !== term.cols || p.rows !== term.rows) term.resize(p.cols, p.rows);
    frame();
  }

  function say(text) {
    status.textContent = text;
  }

  function ended(code) {
    say(
      "threadfind has ended" +
        (code ? " (exit code " + code + ")" : "") +
        ". Press any key or tap the screen to start it again."
    );
  }

  // The keys that fit what the program waits for: the menu's, or the number pad for a value
  // (the system's own keyboard stays as it is: text, whose "." every locale has).
  function offer(keymode) {
    const mode = keymode ? "menu" : "value";
    if (keypad.dataset.mode === mode) return;
    keypad.dataset.mode = mode;
    // A key pressed from the keyboard may have gone with its set: the focus goes to the new set.
    const f = document.activeElement;
    if (f && keypad.contains(f) && f.offsetParent === null)
      keypad.querySelector('[data-in="' + mode + '"]').focus();
  }

  // What the program wrote since it last waited, for screen readers: read off the terminal
  // once it has drawn it, from where the last telling ended to the cursor, and added to the
  // page's log as a block of lines, which the next key leaves as it is.
  function tell() {
    term.write("", function () {
      const buf = term.buffer.active;
      const from = told && !told.marker.isDisposed ? told.marker.line : 0;
      let x = told && !told.marker.isDisposed ? told.x : 0;
      const lines = [];
      for (let y = from; y <= buf.baseY + buf.cursorY; ++y, x = 0) {
        const l = buf.getLine(y);
        if (!l) continue;
        const text = l.translateToString(true, x);
        if (l.isWrapped && lines.length > 0) lines[lines.length - 1] += text;
        else lines.push(text);
      }
      if (told) told.marker.dispose();
      told = { marker: term.registerMarker(0), x: buf.cursorX };
      const shown = lines.filter(function (l) {
        return l.trim() !== "";
      });
      if (shown.length === 0) return;
      const block = document.createElement("div");
      for (const l of shown) {
        const d = document.createElement("div");
        d.textContent = l;
        block.appendChild(d);
      }
      said.appendChild(block);
      while (said.childElementCount > SAIDBLOCKS) said.firstElementChild.remove();
    });
  }

  // The terminal's rows for screen readers, made once, after the first screen that the program
  // has written is drawn, so that the screen is not kept waiting for them.
  let readied = false;
  function readable() {
    if (readied) return;
    readied = true;
    term.write("", function () {
      requestAnimationFrame(function () {
        setTimeout(function () {
          term.options.screenReaderMode = true;
          // Listings reach screen readers whole through the page's own log (see tell); the
          // terminal's own announcements stop at 20 lines and are wiped by the next key, so they
          // are kept quiet.
          for (const r of screen.querySelectorAll(".live-region")) r.setAttribute("aria-live", "off");
        }, 0);
      });
    });
  }

  // What a run does before the terminal is there (its first output, when the program's file
  // came first) is done in its order once it is.
  function whenterm(f) {
    if (later) later.push(f);
    else f();
  }

  function start() {
    if (early) return; // the program's file has not loaded yet: it starts once it has
    if (run) run.drop();
    say("");
    if (run && term) term.reset(); // a fresh terminal needs none
    if (told) told.marker.dispose();
    told = null;
    offer(true);
    const mine = TermLine.adapter({
      draw: function (bytes) {
        whenterm(function () {
          term.write(bytes);
        });
      },
      mode: function (keymode) {
        whenterm(function () {
          if (run !== mine) return;
          readable();
          offer(keymode);
          tell();
        });
      },
      exit: function (code) {
        whenterm(function () {
          if (run !== mine) return;
          readable();
          offer(true);
          tell();
          ended(code);
        });
      },
    });
    run = mine;
    launch(mine, table ? table.bytes.slice() : null);
  }

  function stopped(mine, why) {
    if (run !== mine || !mine.live) return;
    mine.drop();
    whenterm(readable);
    say("threadfind stopped: " + why + ". Press any key or tap the screen to start it again.");
  }

  // The program on the page's own thread, and the terminal library at once (see loadterm).
  function onthepage(mine, bytes) {
    screen.dataset.program = "page";
    let made;
    try {
      made = Promise.resolve(createThreadfind({ tfterm: mine.tfterm, tftable: bytes }));
    } catch (e) {
      made = Promise.reject(e);
    }
    made.catch(function (e) {
      stopped(mine, e);
    });
    loadterm();
  }

  // The program runs in a worker of its own where the browser gives one, so that its start
  // (its WebAssembly, its files, its first screen) takes nothing from the page's thread while
  // the terminal is set up. A page opened from disk may fetch no second file, so the worker's
  // script is made here, the worker's end of the adapter (termline.js), and the program comes
  // to it as its factory's own source text (which refers to nothing outside itself but the
  // folder of its script, which a worker has no need of). Where no worker can be had, or one
  // fails before it is heard from, the program runs on the page's thread.
  function workerscript() {
    if (workerurl !== null) return workerurl;
    const text =
      // The program's end, as on the page (see the page's own handler below).
      'self.addEventListener("unhandledrejection", function (e) {\n' +
      '  if (e.reason && e.reason.name === "ExitStatus") e.preventDefault();\n});\n' +
      "(" + TermLine.workerside.toString() + ")(self, null);\n";
    // A data: URL, which costs the page's thread nothing to make (a Blob URL is registered
    // with the browser first).
    workerurl = "data:text/javascript," + encodeURIComponent(text);
    return workerurl;
  }

  // A worker for a run, or null where none can be had: { worker, started, broken, failed }.
  // A worker's start takes a few turns of the page's thread, so the first is made as this
  // script runs, while the program's file may still be loading: it has started by the time
  // the program is there for it. What it says before its run is taken (started) or what goes
  // wrong with it (broken, then failed(e) once the run has it) is kept here.
  function spawn() {
    const url = typeof Worker === "function" ? workerscript() : "";
    let w = null;
    try {
      if (url) w = new Worker(url);
    } catch (e) {
      w = null;
    }
    if (!w) return null;
    const s = { worker: w, started: false, broken: null, failed: null };
    w.onmessage = function (e) {
      if (e.data && e.data.started) s.started = true;
    };
    w.addEventListener("error", function (e) {
      e.preventDefault();
      w.terminate();
      if (s.failed) s.failed(e);
      else s.broken = e;
    });
    return s;
  }

  function launch(mine, bytes) {
    if (worker) worker.terminate();
    worker = null;
    const s = spare || spawn();
    spare = null;
    if (!s || s.broken) {
      onthepage(mine, bytes);
      return;
    }
    const w = s.worker;
    screen.dataset.program = "worker";
    worker = w;
    const end = TermLine.inworker(w, mine.tfterm, bytes, createThreadfind.toString());
    end.started = loadterm;
    end.failed = function (why) {
      stopped(mine, why);
    };
    s.failed = function (e) {
      if (worker === w) worker = null;
      if (run !== mine) return;
      if (end.heard || s.started) {
        stopped(mine, e.message || "its worker failed");
        return;
      }
      onthepage(mine, bytes);
    };
    if (s.started) loadterm();
  }

  function press(data) {
    if (early) early.push(data);
    else if (run && run.live) run.key(data);
    else start();
  }

  // The program's end comes back out of its last awaited read as an ExitStatus, once
  // tfterm.exit has had its say: the normal way out, no fault of the page.
  window.addEventListener("unhandledrejection", function (e) {
    if (e.reason && e.reason.name === "ExitStatus") e.preventDefault();
  });

  // The bell flashes the screen, no sooner than FLASHGAP after the last flash began (a bell
  // meanwhile gives one flash at that time); where the reader asked for less motion the
  // frame lights up instead, and stays lit while bells follow each other.
  let lastflash = -Infinity;
  let flashdue = false;
  let belltimer = 0;
  function flash() {
    lastflash = performance.now();
    screen.classList.add("flash");
    setTimeout(function () {
      screen.classList.remove("flash");
    }, FLASHMS);
  }
  function bell() {
    if (calm.matches) {
      screen.classList.add("bell");
      clearTimeout(belltimer);
      belltimer = setTimeout(function () {
        screen.classList.remove("bell");
      }, BELLMS);
      return;
    }
    if (flashdue) return;
    const wait = lastflash + FLASHGAP - performance.now();
    if (wait <= 0) {
      flash();
      return;
    }
    flashdue = true;
    setTimeout(function () {
      flashdue = false;
      flash();
    }, wait);
  }
  calm.addEventListener("change", function () {
    if (term) term.options.cursorBlink = !calm.matches;
  });

  screen.addEventListener("click", function () {
    if (!run || !run.live) start();
  });
  // The bytes the terminal would send for a key pressed on the page: a character, Enter,
  // Backspace or Escape; null for any other key, or one held with Ctrl, Alt or Meta.
  function keybytes(e) {
    if (e.altKey || e.ctrlKey || e.metaKey || e.isComposing) return null;
    if ([...e.key].length === 1) return e.key;
    return { Enter: "\r", Backspace: "\x7f", Escape: "\x1b" }[e.key] || null;
  }

  document.addEventListener("keydown", function (e) {
    // Keys typed before the terminal is there (its library runs a moment after this script,
    // and it opens after that) go where the terminal's would, in their order.
    if (!opened) {
      const k = e.target === document.body ? keybytes(e) : null;
      if (k === null) return;
      e.preventDefault();
      press(k);
      return;
    }
    // Keys that reach the page outside the terminal start an ended program too, but not the
    // keys that move between the page's controls.
    if (e.target === term.textarea || (run && run.live)) return;
    if (e.key === "Tab" || e.key === "Shift" || e.altKey || e.ctrlKey || e.metaKey) return;
    if (e.target !== document.body) return;
    e.preventDefault();
    start();
    term.focus();
  });

  // The terminal's lines scroll under a finger, as a page does; where they can go no further
  // that way, the page scrolls instead.
  let touchy = null;
  let touchrest = 0;
  screen.addEventListener(
    "touchstart",
    function (e) {
      touchy = e.touches.length === 1 ? e.touches[0].clientY : null;
      touchrest = 0;
    },
    { passive: true }
  );
  screen.addEventListener(
    "touchmove",
    function (e) {
      if (!term || touchy === null || e.touches.length !== 1) return;
      const y = e.touches[0].clientY;
      touchrest += touchy - y;
      touchy = y;
      const buf = term.buffer.active;
      const h = screen.clientHeight / term.rows;
      const lines = Math.trunc(touchrest / h);
      const room = touchrest < 0 ? buf.viewportY : buf.baseY - buf.viewportY;
      if (room <= 0) {
        touchrest = 0;
        return;
      }
      e.preventDefault();
      if (lines === 0) return;
      term.scrollLines(lines);
      touchrest -= lines * h;
    },
    { passive: false }
  );

  for (const b of document.querySelectorAll("#keys button")) {
    // The focus stays where it is, so a phone's keyboard stays as it is: up where the
    // terminal has it, down where the page's own keys are used alone.
    b.addEventListener("mousedown", function (e) {
      e.preventDefault();
    });
    b.addEventListener("click", function () {
      press(b.dataset.key);
    });
  }

  function usetable(t) {
    table = t;
    tablename.textContent = t ? "Table: " + t.name + " (yours)." : "Table: the shipped one.";
    shipped.hidden = !t;
    start();
    if (term) term.focus(); // the button pressed may be gone: the keys go to the terminal next
  }

  function load(file) {
    if (!file) return;
    TermLine.readtable(file).then(usetable, say);
  }

  tableinput.addEventListener("change", function () {
    load(tableinput.files[0]);
    tableinput.value = ""; // the same file again is a fresh choice
  });
  shipped.addEventListener("click", function () {
    usetable(null);
  });
  document.addEventListener("dragover", function (e) {
    e.preventDefault();
    document.body.classList.add("dropping");
  });
  document.addEventListener("dragleave", function () {
    document.body.classList.remove("dropping");
  });
  document.addEventListener("drop", function (e) {
    e.preventDefault();
    document.body.classList.remove("dropping");
    if (e.dataTransfer && e.dataTransfer.files.length > 0) load(e.dataTransfer.files[0]);
  });

  // The terminal, once its library is here (see loadterm).
  function setup() {
    if (term) return;
    const first = plan();
    term = new Terminal({
      cols: first.cols,
      rows: first.rows,
      fontSize: first.size,
      fontFamily: FONTFAMILY,
      // The screen reader's rows of the terminal come once its first screen is drawn (see
      // readable): they take about as long to make as the screen itself.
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
    // a key (Ctrl-V pastes already).
    term.attachCustomKeyEventHandler(function (e) {
      if (e.key === "Tab" && !e.ctrlKey && !e.altKey && !e.metaKey) return false;
      const copy = e.ctrlKey && !e.altKey && !e.metaKey && e.key.toLowerCase() === "c";
      return !(copy && term.hasSelection());
    });

    term.onData(press);
    term.onBell(bell);
    for (const f of later) f();
    later = null;
    // The terminal is opened on the page once what the program wrote meanwhile (its first
    // screen) is in it: it draws its rows once, with that screen, not first empty and then again.
    term.write("", function () {
      term.open(screen);
      opened = true;
      frame();
      window.addEventListener("resize", fit);
      term.focus();
    });
  }

  // The terminal library's script is run from here (its file is fetched from the start: the
  // page's head preloads it), once the program's worker has started: running the library keeps
  // the page's thread busy for a while, and a worker's start needs a turn of that thread. So it
  // runs when the worker has said it is there and has the program (see launch), when no worker
  // is to be had, when the program's file cannot be loaded, or XTERMWAIT after this script at
  // the latest, whichever comes first (keys typed meanwhile are kept: see the keydown handler).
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
  setTimeout(loadterm, XTERMWAIT);
  if (loaded && !worker) loadterm(); // the program is on the page's thread

  // The terminal takes keys at once; the program starts once its file has loaded (the
  // keys typed meanwhile wait for it, as keys typed ahead do).
  if (!loaded) {
    say("Loading threadfind\u2026");
    early = [];
    program.addEventListener("load", function () {
      const typed = early;
      early = null;
      start();
      for (const d of typed) press(d);
    });
    const missing = function () {
      say("threadfind.js could not be loaded: the page's folder is incomplete.");
      if (spare) spare.worker.terminate();
      spare = null;
      loadterm();
    };
    // Its load may have failed before this script ran (index.html marks the tag then).
    if ("failed" in program.dataset) missing();
    else program.addEventListener("error", missing);
  }
})();
