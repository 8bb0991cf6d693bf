// threadfind's web page: an xterm.js terminal, the on-screen keys, and a table of one's own.
// Each start is a fresh instance of the program with a fresh terminal adapter (termline.js,
// which also says what passes between the page and the program): nothing of a run is kept.
/* global Terminal, TermLine, createThreadfind */
(function () {
  "use strict";

  const COLS = 80;
  const ROWS = 25;
  // The font size on a wide screen; a narrow one gets the size at which 80 columns fit.
  const FONTSIZE = 16;
  const MINFONT = 4;
  // How long the screen stays flashed for a bell: seen, yet over before the next key.
  const FLASHMS = 150;

  const screen = document.getElementById("screen");
  const status = document.getElementById("status");
  const tablename = document.getElementById("tablename");
  const shipped = document.getElementById("shipped");
  const tableinput = document.getElementById("table");

  const term = new Terminal({
    cols: COLS,
    rows: ROWS,
    fontSize: FONTSIZE,
    fontFamily: '"DejaVu Sans Mono", "Liberation Mono", Menlo, Consolas, monospace',
    screenReaderMode: true,
    cursorBlink: true,
    scrollback: 1000,
    // The PC text screen's colours: the program asks for bright yellow on green.
    theme: {
      foreground: "#aaaaaa",
      background: "#000000",
      cursor: "#ffff55",
      black: "#000000",
      red: "#aa0000",
      green: "#00aa00",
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
  term.open(screen);

  let run = null;
  let early = null; // keys typed while the program's file loads, or null once it has
  let table = null; // { name, bytes } of the user's own table, or null for the shipped one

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

  function start() {
    if (early) return; // the program's file has not loaded yet: it starts once it has
    if (run) run.drop();
    say("");
    term.reset();
    if (term.textarea) term.textarea.setAttribute("inputmode", "text");
    const mine = TermLine.adapter({
      draw: function (bytes) {
        term.write(bytes);
      },
      // A reply prompt brings up the number keys where the system has them.
      mode: function (keymode) {
        if (term.textarea) term.textarea.setAttribute("inputmode", keymode ? "text" : "decimal");
      },
      exit: function (code) {
        if (run === mine) ended(code);
      },
    });
    run = mine;
    const bytes = table ? table.bytes.slice() : null;
    Promise.resolve()
      .then(function () {
        return createThreadfind({ tfterm: mine.tfterm, tftable: bytes });
      })
      .catch(function (e) {
        if (run !== mine || !mine.live) return;
        mine.drop();
        say("threadfind stopped: " + e + ". Press any key or tap the screen to start it again.");
      });
    term.focus();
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

  // Ctrl-C over a selection copies it, as in the rest of the browser, instead of reaching the
  // program as a key (Ctrl-V pastes already).
  term.attachCustomKeyEventHandler(function (e) {
    const copy = e.ctrlKey && !e.altKey && !e.metaKey && e.key.toLowerCase() === "c";
    return !(copy && term.hasSelection());
  });

  term.onData(press);
  term.onBell(function () {
    screen.classList.add("flash");
    setTimeout(function () {
      screen.classList.remove("flash");
    }, FLASHMS);
  });
  screen.addEventListener("click", function () {
    if (!run || !run.live) start();
  });
  document.addEventListener("keydown", function (e) {
    // Keys that reach the page outside the terminal start an ended program too, but not the
    // keys that move between the page's controls.
    if (e.target === term.textarea || (run && run.live)) return;
    if (e.key === "Tab" || e.key === "Shift" || e.altKey || e.ctrlKey || e.metaKey) return;
    if (e.target !== document.body) return;
    e.preventDefault();
    start();
  });

  for (const b of document.querySelectorAll("#keys button")) {
    // The terminal keeps the focus, so a phone's keyboard stays as it is.
    b.addEventListener("mousedown", function (e) {
      e.preventDefault();
    });
    b.addEventListener("click", function () {
      press(b.dataset.key);
      term.focus();
    });
  }

  function usetable(t) {
    table = t;
    tablename.textContent = t ? "Table: " + t.name + " (yours)." : "Table: the shipped one.";
    shipped.hidden = !t;
    start();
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

  // 80 columns in the width there is: the largest font size up to FONTSIZE at which the
  // terminal is no wider than its place.
  function fit() {
    const room = screen.parentElement.clientWidth - 4; // the screen's border
    let size = FONTSIZE;
    for (let i = 0; i < 4; ++i) {
      term.options.fontSize = size;
      const el = screen.querySelector(".xterm-screen");
      const width = el ? el.getBoundingClientRect().width : 0;
      if (width <= room || width === 0) break;
      size = Math.max(MINFONT, Math.floor(((size * room) / width) * 4) / 4);
    }
  }

  fit();
  window.addEventListener("resize", fit);
  term.focus();

  // The terminal takes keys at once; the program starts once its file has loaded (the
  // keys typed meanwhile wait for it, as keys typed ahead do).
  const program = document.getElementById("program");
  if (typeof createThreadfind === "function") {
    start();
  } else {
    say("Loading threadfind\u2026");
    early = [];
    program.addEventListener("load", function () {
      const typed = early;
      early = null;
      start();
      for (const d of typed) press(d);
    });
    program.addEventListener("error", function () {
      say("threadfind.js could not be loaded: the page's folder is incomplete.");
    });
  }
})();
