// The terminal between threadfind's page and an instance of the program: what a terminal and
// its line discipline do for the program on Linux, done here for a page. Loaded by the page
// (window.TermLine) and by the tests under Node (require). The contract, whole:
//
// The program's side (the instance's glue, platform/web/pre.js and platform/console_web.cpp,
// reaches it as the factory's `tfterm`):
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
  // Largest table file handed to the program: far above any table (500 records of 80
  // characters and a preamble), far below what would strain a phone.
  const MAXTABLE = 16 * 1024 * 1024;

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

  // A run split across two threads: the program in a worker of its own, so that its start takes
  // nothing from the page's, and the adapter on the page's thread. Two ends joined by messages,
  // each end anything with postMessage and onmessage (a Worker, the worker's global scope, a
  // MessagePort):
  // - worker to page: { started } once its end is there; { out, wait } the program's output
  //   since its last message (bytes, or none) and its wait, for a key (true) or a line (false),
  //   for more than its end holds; { out, exit } its end and exit code; { fail } the text of
  //   why it could not start.
  // - page to worker: { run: { table, program } } once, to start it: the table's bytes, the
  //   name of a shipped table's folder, or null (the standard table),
  //   and the source text of the program's factory (a function expression, evaluated where its
  //   glue finds no folder of its own script, `_scriptDir`, which a worker has no need of), or
  //   null for the factory that the worker's end was made with; { give } the whole of the
  //   adapter's queue once the wait has resolved.
  // The worker's end then holds the queue and answers the program's reads, and the waits that
  // what it holds already meets (the next bytes of a line), itself. The page's end sees the
  // program's waits as the adapter's program side would, each after the output before it; the
  // output before a wait that the worker's end answers goes out with the next wait it sends.

  // The worker's end, around the program's factory, or the one that the run brings as text.
  // Written to stand alone: the page sends its source text to the worker.
  function workerside(end, factory) {
    "use strict";
    let held = [];
    let next = 0;
    let out = [];
    let wake = null;
    function sent(what) {
      what.out = out.length > 0 ? Uint8Array.from(out) : null;
      out = [];
      end.postMessage(what);
    }
    const tfterm = {
      output: function (b) {
        out.push(b & 0xff);
      },
      input: function () {
        return next < held.length ? held[next++] : null;
      },
      wait: function (keymode) {
        if (keymode ? next < held.length : held.indexOf(0x0a, next) >= 0) return Promise.resolve();
        return new Promise(function (resolve) {
          wake = resolve;
          sent({ wait: keymode });
        });
      },
      exit: function (code) {
        sent({ exit: code });
      },
    };
    end.onmessage = function (e) {
      const m = e.data;
      if (m.give) {
        held = held.slice(next).concat(Array.from(m.give));
        next = 0;
        const w = wake;
        wake = null;
        if (w) w();
      } else if (m.run) {
        Promise.resolve()
          .then(function () {
            const make = m.run.program
              ? new Function("var _scriptDir;\nreturn " + m.run.program + ";")()
              : factory;
            return make({ tfterm: tfterm, tftable: m.run.table });
          })
          .catch(function (e) {
            end.postMessage({ fail: String(e) });
          });
      }
    };
    end.postMessage({ started: true });
  }

  // The page's end: starts the program (`program`, the source text of its factory, or null: see
  // run above) at the worker's end on the adapter's program side `tfterm`. Returns { heard,
  // started, failed }: heard is true once the worker has sent anything; started and failed,
  // where the page sets them, are called when the worker's end is there and with the text of a
  // program that could not start.
  function inworker(end, tfterm, table, program) {
    const run = { heard: false, started: null, failed: null };
    end.onmessage = function (e) {
      const m = e.data;
      run.heard = true;
      if (m.started && run.started) run.started();
      if (m.out) for (const b of m.out) tfterm.output(b);
      if (m.wait !== undefined) {
        tfterm.wait(m.wait).then(function () {
          const give = [];
          for (let b = tfterm.input(); b !== null; b = tfterm.input()) give.push(b);
          end.postMessage({ give: Uint8Array.from(give) });
        });
      } else if (m.exit !== undefined) {
        tfterm.exit(m.exit);
      } else if (m.fail !== undefined && run.failed) {
        run.failed(m.fail);
      }
    };
    end.postMessage({ run: { table: table, program: program || null } });
    return run;
  }

  // A table file of one's own (a File, or anything with name, size and arrayBuffer()), read
  // for the program: a promise of { name, bytes }, refused with the page's message when it is
  // too large (without reading it) or cannot be read.
  function readtable(file) {
    if (file.size > MAXTABLE)
      return Promise.reject(file.name + " is too large for a table (" + file.size + " bytes).");
    return Promise.resolve()
      .then(function () {
        return file.arrayBuffer();
      })
      .then(
        function (buf) {
          return { name: file.name, bytes: new Uint8Array(buf) };
        },
        function (e) {
          throw file.name + " could not be read: " + e + ".";
        }
      );
  }

  return {
    MAXLINE: MAXLINE,
    MAXTABLE: MAXTABLE,
    keysof: keysof,
    adapter: adapter,
    readtable: readtable,
    workerside: workerside,
    inworker: inworker,
  };
});
