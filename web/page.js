// threadfind's web page: an xterm.js terminal and the adapter that an instance of the program
// talks to (the terminal's line discipline and its key queue), the on-screen keys, and a table
// of one's own. Each start is a fresh instance with a fresh adapter: nothing of a run is kept.
/* global Terminal, createThreadfind */
(function () {
  "use strict";

  const COLS = 80;
  const ROWS = 25;
  // The font size on a wide screen; a narrow one gets the size at which 80 columns fit.
  const FONTSIZE = 16;
  const MINFONT = 4;
  // Longest line the line discipline edits, as a terminal's takes; the program reads what it
  // needs of it.
  const MAXLINE = 4095;
  // How long the screen stays flashed for a bell: seen, yet over before the next key.
  const FLASHMS = 150;
  // Largest table file read into the page: far above any table (500 records of 80 characters
  // and a preamble), far below what would strain a phone.
  const MAXTABLE = 16 * 1024 * 1024;

  const ESC = 0x1b;
  const CR = 0x0d;
  const LF = 0x0a;
  const BS = 0x08;
  const BEL = 0x07;
  const DEL = 0x7f;
  const CTRLU = 0x15;

  const screen = document.getElementById("screen");
  const status = document.getElementById("status");
  const tablename = document.getElementById("tablename");
  const shipped = document.getElementById("shipped");
  const tableinput = document.getElementById("table");
  const encoder = new TextEncoder();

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

  // The keys of one press or one paste, each as the bytes a terminal would send for it: a
  // cursor or function key's sequence stays whole, text comes apart into its characters.
  function keysof(data) {
    if (data.charCodeAt(0) === ESC) return [encoder.encode(data)];
    const keys = [];
    for (const ch of data) keys.push(encoder.encode(ch));
    return keys;
  }

  // One run's terminal adapter. Keys wait in `typed` until the program asks for input, and are
  // taken in the mode of that moment: in key mode one key goes to the program as it is, without
  // echo; in line mode the keys are edited into a line with echo, and the whole line goes to
  // the program once Enter ends it. So keys typed ahead come out as if typed at each prompt.
  function adapter(onexit) {
    const typed = [];
    const queue = [];
    let line = [];
    let waiter = null;
    let out = [];
    let live = true;

    function write(b) {
      if (b === LF) out.push(CR); // a terminal's output processing: a line end starts a line
      out.push(b);
    }

    function flush() {
      if (out.length === 0) return;
      term.write(Uint8Array.from(out));
      out = [];
    }

    function echo(bytes) {
      for (const b of bytes) write(b);
    }

    // One key in line mode; true once it has ended the line.
    function edit(key) {
      const b = key[0];
      if (b === CR || b === LF) {
        echo([LF]);
        for (const c of line) queue.push(c);
        queue.push(LF);
        line = [];
        return true;
      }
      if (b === DEL || b === BS) {
        if (line.length > 0) {
          // A character of several bytes goes whole.
          let n = 1;
          while (n < line.length && (line[line.length - n] & 0xc0) === 0x80) ++n;
          line.length -= n;
          echo([BS, 0x20, BS]);
        }
        return false;
      }
      if (b === CTRLU) {
        for (const c of line) if ((c & 0xc0) !== 0x80) echo([BS, 0x20, BS]);
        line = [];
        return false;
      }
      // Cursor and function keys and other control keys are no part of a reply.
      if (b < 0x20 || b === ESC) return false;
      if (line.length + key.length > MAXLINE) {
        echo([BEL]); // the line is full: the bell, as a terminal rings it
        return false;
      }
      for (const c of key) line.push(c);
      echo(key);
      return false;
    }

    function ready(keymode) {
      if (keymode) {
        if (queue.length === 0 && typed.length > 0) {
          const key = typed.shift();
          // Enter gives a line feed, as a terminal's input processing makes of it.
          if (key.length === 1 && key[0] === CR) queue.push(LF);
          else for (const c of key) queue.push(c);
        }
        return queue.length > 0;
      }
      if (queue.includes(LF)) return true;
      while (typed.length > 0) if (edit(typed.shift())) return true;
      return false;
    }

    function serve() {
      if (!waiter || !live) return;
      const ok = ready(waiter.keymode);
      flush();
      if (!ok) return;
      const w = waiter;
      waiter = null;
      w.resolve();
    }

    const tfterm = {
      output(b) {
        if (live) write(b & 0xff);
      },
      input() {
        if (!live || queue.length === 0) return null;
        return queue.shift();
      },
      wait(keymode) {
        flush();
        return new Promise(function (resolve) {
          if (!live) return; // a run left behind never goes on
          waiter = { keymode: keymode, resolve: resolve };
          // A reply prompt brings up the number keys where the system has them.
          if (term.textarea)
            term.textarea.setAttribute("inputmode", keymode ? "text" : "decimal");
          serve();
        });
      },
      exit(code) {
        if (!live) return;
        flush();
        live = false;
        onexit(code);
      },
    };

    return {
      tfterm: tfterm,
      key(data) {
        if (!live) return;
        for (const k of keysof(data)) typed.push(k);
        serve();
      },
      drop() {
        live = false;
        waiter = null;
      },
      get live() {
        return live;
      },
    };
  }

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
    const mine = adapter(function (code) {
      if (run === mine) ended(code);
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
    if (file.size > MAXTABLE) {
      say(file.name + " is too large for a table (" + file.size + " bytes).");
      return;
    }
    file.arrayBuffer().then(
      function (buf) {
        usetable({ name: file.name, bytes: new Uint8Array(buf) });
      },
      function (e) {
        say(file.name + " could not be read: " + e + ".");
      }
    );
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
