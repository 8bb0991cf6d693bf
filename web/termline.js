// The terminal between threadfind's page and an instance of the program: what a terminal and
// its line discipline do for the program on Linux, done here for a page. Loaded by the page
// (window.TermLine) and by the tests under Node (require). The contract, whole:
//
// The program's side (the instance's glue, platform/web/pre.js and platform/console_web.cpp,
// reaches it as the factory's `tfterm`, directly on the page's thread or, from a worker, across
// the bridge of bridge.js):
// - output(byte): a byte of standard output or standard error, ECMA-48 as to a terminal. A
//   line feed becomes carriage return and line feed (a terminal's output processing). Output
//   is gathered and drawn in one piece when the program starts to wait and when it ends.
// - wait(keymode): a promise, asked for before a read that would block. It resolves once the
//   queue holds what the read needs: in key mode (true, the menu's key) one key, as the bytes a
//   terminal sends for it; in line mode (false, a value's reply) one edited line and its line
//   feed. Everything written before the wait is on the screen before the wait starts. A run
//   that has ended or been dropped never resolves its wait again.
// - input(): the queue's next byte, or null when it is empty; never waits. The program takes
//   the rest of a key (an escape sequence) or of a line from here after its wait.
// - exit(code): the program has ended; its last output is drawn and the page is told once.
//   Nothing of the run is drawn or taken after it.
//
// The page's side (TermLine.adapter({ draw, mode, exit })):
// - key(data): the text of one press or one paste, as the terminal library gives it. A cursor
//   or function key's sequence (starting with ESC) stays one key; other text comes apart into
//   its characters, each a key of its UTF-8 bytes. Tab is no key of the program's (the page
//   keeps it for moving between its controls) and is dropped. Keys wait until the program asks
//   for input and are taken in the mode of that moment, so keys typed ahead come out as if
//   typed at each prompt, in their order.
// - draw(bytes): the bytes for the screen (the program's output and the echo).
// - mode(keymode): called each time the program starts to wait, true for a menu key and false
//   for a reply line, after what it wrote is drawn: the page can offer the keys that fit.
// - exit(code): called once, when the program ends.
// - drop(): the run is left behind (a new one starts): its waits never resolve.
//
// Key mode: the key goes to the program as it is, without echo; Enter (carriage return) gives
// a line feed, as a terminal's input processing makes of it.
// Line mode, with echo: a printable character joins the line unless the line would pass
// MAXLINE bytes, which rings the bell instead; Backspace or DEL erases the last character
// (all of its UTF-8 bytes), Ctrl-U the whole line, each erased character echoed as backspace,
// space, backspace; Enter or a line feed ends the line (echoed as a line end) and hands it
// over with a line feed; other control keys and escape sequences are no part of a reply.
/* global module */
(function (root, make) {
  "use strict";
  if (typeof module === "object" && module.exports) module.exports = make();
  else root.TermLine = make();
})(typeof self !== "undefined" ? self : this, function () {
  "use strict";

  // Longest line the line discipline edits, as a terminal's takes (4095 bytes and the line
  // end); the program reads what it needs of it.
  const MAXLINE = 4095;

  const ESC = 0x1b;
  const CR = 0x0d;
  const LF = 0x0a;
  const BS = 0x08;
  const TAB = 0x09;
  const BEL = 0x07;
  const DEL = 0x7f;
  const CTRLU = 0x15;
  const ERASE = [BS, 0x20, BS];

  const encoder = new TextEncoder();

  // The keys of one press or one paste, each as the bytes a terminal would send for it.
  function keysof(data) {
    if (data.charCodeAt(0) === ESC) return [encoder.encode(data)];
    const keys = [];
    for (const ch of data) if (ch.charCodeAt(0) !== TAB) keys.push(encoder.encode(ch));
    return keys;
  }

  // A byte that continues a UTF-8 character rather than starting one.
  function continues(b) {
    return (b & 0xc0) === 0x80;
  }

  // One run's adapter; see the top of this file.
  function adapter(page) {
    const typed = []; // keys not yet taken by the program
    const queue = []; // bytes handed over, read by input()
    let line = []; // the reply being edited
    let waiter = null;
    let out = [];
    let live = true;

    function write(b) {
      if (b === LF) out.push(CR);
      out.push(b);
    }

    function flush() {
      if (out.length === 0) return;
      const bytes = Uint8Array.from(out);
      out = [];
      page.draw(bytes);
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
          let n = 1;
          while (n < line.length && continues(line[line.length - n])) ++n;
          line.length -= n;
          echo(ERASE);
        }
        return false;
      }
      if (b === CTRLU) {
        for (const c of line) if (!continues(c)) echo(ERASE);
        line = [];
        return false;
      }
      if (b < 0x20 || b === ESC) return false;
      if (line.length + key.length > MAXLINE) {
        echo([BEL]);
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
          if (!live) return;
          waiter = { keymode: keymode, resolve: resolve };
          if (page.mode) page.mode(keymode);
          serve();
        });
      },
      exit(code) {
        if (!live) return;
        flush();
        live = false;
        waiter = null;
        page.exit(code);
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

  return {
    MAXLINE: MAXLINE,
    keysof: keysof,
    adapter: adapter,
  };
});
