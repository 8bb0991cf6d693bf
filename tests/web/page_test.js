// The page's own files (web/) under Node, as tables of cases: what each decides without a
// browser, the terminal's size, the keys that reach the page, the bell's timing, a swipe, the
// lines told to screen readers, the page's words for a table and for a run's end, the reading of
// a table file of one's own.
//
// Usage: node page_test.js
"use strict";
const assert = require("node:assert/strict");
const { test } = require("node:test");
const path = require("node:path");

const web = (f) => require(path.join(__dirname, "..", "..", "web", f));
const screen = web("screen.js");
const keys = web("keys.js");
const table = web("table.js");
const above = web("above.js");
const said = web("said.js");
const program = web("program.js");

// A monospace font whose cell is 0.6 by 1.2 of its size, as a terminal's font is near enough.
const mono = (size) => ({ w: 0.6 * size, h: 1.2 * size });

test("the terminal's size for the room there is", () => {
  const rows = [
    // The program's 80 by 25 where they fit, at the reader's font size.
    { base: 16, width: 1000, height: 800, want: { size: 16, cols: 80, rows: 25 } },
    // A wider room gives no more than 80 columns; a taller no more than 25 rows.
    { base: 16, width: 4000, height: 4000, want: { size: 16, cols: 80, rows: 25 } },
    // Fewer columns where 80 do not fit, the font kept while MINCOLS do.
    { base: 16, width: 600, height: 800, want: { size: 16, cols: 62, rows: 25 } },
    // Where MINCOLS do not fit at the reader's size, the largest size at which they do.
    { base: 16, width: 300, height: 800, want: { size: 9.61, cols: 52, rows: 25 } },
    // A shorter room, fewer rows, never fewer than MINROWS.
    { base: 16, width: 1000, height: 300, want: { size: 16, cols: 80, rows: 15 } },
    { base: 16, width: 1000, height: 50, want: { size: 16, cols: 80, rows: screen.MINROWS } },
    { base: 16, width: 1000, height: Infinity, want: { size: 16, cols: 80, rows: 25 } },
    // A larger reader's font: fewer columns first, then a smaller font for MINCOLS.
    { base: 32, width: 1000, height: 2000, want: { size: 32, cols: 52, rows: 25 } },
    { base: 32, width: 900, height: 2000, want: { size: 28.84, cols: 52, rows: 25 } },
    // Never under LEAST of the reader's size: MINCOLS wider than the room, which scrolls.
    { base: 16, width: 200, height: 800, want: { size: 9.6, cols: 52, rows: 25 } },
    { base: 24, width: 352, height: 800, want: { size: 14.4, cols: 52, rows: 25 } },
    { base: 32, width: 352, height: 2000, want: { size: 19.2, cols: 52, rows: 25 } },
    // Just above it, the largest size at which they fit, as ever.
    { base: 16, width: 312, height: 800, want: { size: 10, cols: 52, rows: 25 } },
  ];
  for (const r of rows) {
    const p = screen.plan(r.base, r.width, r.height, mono);
    assert.deepEqual(p, r.want, JSON.stringify(r));
    assert.ok(p.cols * mono(p.size).w <= r.width || p.cols === screen.MINCOLS, JSON.stringify(r));
    assert.ok(p.size >= screen.LEAST * r.base - 0.005, JSON.stringify(r));
  }
});

test("a change of the room refits what changed, and only that", () => {
  // A stand-in terminal that notes what is done to it.
  const made = (size, cols, rows) => {
    const t = { options: { fontSize: size }, cols, rows, did: [] };
    t.resize = (c, r) => {
      t.did.push(`resize ${c}x${r}`);
      t.cols = c;
      t.rows = r;
    };
    return t;
  };
  const rows = [
    { name: "nothing changed", was: [16, 80, 25], plan: { size: 16, cols: 80, rows: 25 }, did: [], size: 16 },
    // A phone's keyboard opening takes the height alone.
    { name: "the height alone", was: [16, 80, 25], plan: { size: 16, cols: 80, rows: 12 }, did: ["resize 80x12"], size: 16 },
    { name: "the width alone", was: [16, 80, 25], plan: { size: 16, cols: 60, rows: 25 }, did: ["resize 60x25"], size: 16 },
    { name: "the font alone", was: [16, 52, 25], plan: { size: 12, cols: 52, rows: 25 }, did: [], size: 12 },
    { name: "all of them", was: [16, 80, 25], plan: { size: 11, cols: 52, rows: 9 }, did: ["resize 52x9"], size: 11 },
  ];
  for (const r of rows) {
    const t = made(...r.was);
    screen.refit(t, r.plan);
    assert.deepEqual(t.did, r.did, r.name);
    assert.equal(t.options.fontSize, r.size, r.name);
    assert.deepEqual([t.cols, t.rows], [r.plan.cols, r.plan.rows], r.name);
  }
});

test("the bell's flashes: at once, after the gap, or folded into one already due", () => {
  const GAP = screen.FLASHGAP;
  const rows = [
    { now: 1000, last: -Infinity, due: false, want: 0 },
    { now: 1000, last: 1000 - GAP, due: false, want: 0 },
    { now: 1000, last: 1000 - GAP - 1, due: false, want: 0 },
    { now: 1000, last: 1000 - GAP + 1, due: false, want: 1 },
    { now: 1000, last: 1000, due: false, want: GAP },
    { now: 1000, last: 900, due: true, want: null },
  ];
  for (const r of rows) assert.equal(screen.flashwait(r.now, r.last, r.due), r.want, JSON.stringify(r));
});

test("a swipe over the terminal scrolls whole lines, and leaves the page where they end", () => {
  const rows = [
    { rest: 0, h: 20, room: 10, want: { lines: 0, rest: 0, take: true } },
    { rest: 19, h: 20, room: 10, want: { lines: 0, rest: 19, take: true } },
    { rest: 45, h: 20, room: 10, want: { lines: 2, rest: 5, take: true } },
    { rest: -45, h: 20, room: 10, want: { lines: -2, rest: -5, take: true } },
    // No more lines than there are that way: the rest of the move is dropped.
    { rest: 45, h: 20, room: 1, want: { lines: 1, rest: 0, take: true } },
    { rest: -85, h: 20, room: 3, want: { lines: -3, rest: 0, take: true } },
    { rest: -85, h: 20, room: 4, want: { lines: -4, rest: -5, take: true } },
    // No line to scroll that way: the page takes the move, and nothing is kept of it.
    { rest: 45, h: 20, room: 0, want: { lines: 0, rest: 0, take: false } },
  ];
  for (const r of rows) assert.deepEqual(above.swipe(r.rest, r.h, r.room), r.want, JSON.stringify(r));
});

test("one swipe over the screen reaches the first line of the answer above it", () => {
  const rows = [
    // Few above: a line for a row's height under the finger.
    { h: 20, height: 500, above: 0, want: 20 },
    { h: 20, height: 500, above: 18, want: 20 },
    { h: 20, height: 500, above: 375 / 20, want: 20 },
    // More than a swipe over 3/4 of the screen would scroll: that swipe covers them all.
    { h: 20, height: 500, above: 19, want: 375 / 19 },
    { h: 20, height: 500, above: 1000, want: 0.375 },
  ];
  for (const r of rows) {
    const step = above.stride(r.h, r.height, r.above);
    assert.equal(step, r.want, JSON.stringify(r));
    // A swipe down 3/4 of the screen scrolls every line above, or as many as a row's height
    // each gives (swipe's whole lines).
    const lines = -above.swipe(-0.75 * r.height, step, r.above).lines;
    assert.ok(lines >= Math.min(Math.floor(r.above), Math.floor((0.75 * r.height) / r.h)), JSON.stringify(r));
  }
});

test("the lines of the answer above the screen, and their words", () => {
  const rows = [
    // [the screen's top line, the answer's first, the count]
    [0, 0, 0],
    [10, 12, 0],
    [30, 12, 18],
    [30, 29, 1],
    [30, null, 0],
    [30, -1, 0],
  ];
  for (const [top, from, want] of rows) assert.equal(above.count(top, from), want, JSON.stringify([top, from]));
  assert.equal(above.words(1), "\u2191 1 line above");
  assert.equal(above.words(18), "\u2191 18 lines above");
});

test("a tap on a key that has just appeared in the place of the one tapped is not taken", () => {
  const S = keys.SETTLE;
  const rows = [
    // [the tap's time, the set's change, a key of one set only, taken]
    // A double or bounced tap: 80, 150 and 250 ms after the first, which changed the set.
    [1080, 1000, true, false],
    [1150, 1000, true, false],
    [1250, 1000, true, false],
    [1000 + S - 1, 1000, true, false],
    // Aimed before the change, at the key there then.
    [990, 1000, true, false],
    // At a reader's pace, and Enter or Escape, in their places in both sets, at once.
    [1000 + S, 1000, true, true],
    [1900, 1000, true, true],
    [1080, 1000, false, true],
    // No change yet.
    [50, -Infinity, true, true],
  ];
  for (const [at, changed, fresh, want] of rows) assert.equal(keys.taken(at, changed, fresh), want, JSON.stringify([at, changed, fresh]));
});

// A key event as the browser gives it.
const key = (k, mods = {}) => ({ key: k, altKey: false, ctrlKey: false, metaKey: false, isComposing: false, ...mods });

test("the bytes of a key typed on the page", () => {
  const rows = [
    [key("a"), "a"],
    [key("A"), "A"],
    [key("."), "."],
    [key("\u00e9"), "\u00e9"],
    [key("\u{1f600}"), "\u{1f600}"],
    [key("Enter"), "\r"],
    [key("Backspace"), "\x7f"],
    [key("Escape"), "\x1b"],
    [key("Tab"), null],
    [key("ArrowUp"), null],
    [key("Shift"), null],
    [key("a", { ctrlKey: true }), null],
    [key("a", { altKey: true }), null],
    [key("a", { metaKey: true }), null],
    [key("a", { isComposing: true }), null],
  ];
  for (const [e, want] of rows) assert.equal(keys.keybytes(e), want, JSON.stringify(e));
});

test("what a key that reaches the page does, by where it was typed and whether a run is on", () => {
  const rows = [
    // The terminal's own keys and a control's are theirs, run or no run.
    [key("a"), "terminal", true, null],
    [key("a"), "terminal", false, null],
    [key("Enter"), "control", true, null],
    [key("x"), "control", false, null],
    // Outside the terminal and the controls, a run's keys reach it as the terminal's would.
    [key("a"), "page", true, { key: "a" }],
    [key("Enter"), "page", true, { key: "\r" }],
    [key("Tab"), "page", true, null],
    [key("c", { ctrlKey: true }), "page", true, null],
    // After the end, a key starts afresh; Tab and Shift move the focus and start nothing.
    [key("x"), "page", false, "start"],
    [key("Enter"), "page", false, "start"],
    [key("ArrowUp"), "page", false, "start"],
    [key("Tab"), "page", false, null],
    [key("Shift"), "page", false, null],
    [key("r", { ctrlKey: true }), "page", false, null],
    [key("Tab", { altKey: true }), "page", false, null],
  ];
  for (const [e, on, live, want] of rows) assert.deepEqual(keys.action(e, on, live), want, JSON.stringify([e.key, on, live]));
});

test("the on-screen keys for what the program waits for", () => {
  assert.equal(keys.mode(true), "menu");
  assert.equal(keys.mode(false), "value");
});

const bytes = (text) => Uint8Array.from(text, (c) => c.charCodeAt(0));

test("a file that holds no record, as the loader reads it, is refused and says why", () => {
  const rec = "OWN M6      0.2362    6.000  25.40  1.000";
  const none = "it holds no line STARTOFDATA, after which the records come";
  const follows = "no record follows its line STARTOFDATA";
  const rows = [
    // [what, the file's text, the records counted up to 5, the reason where none]
    ["one record", `STARTOFDATA\n${rec}\n`, 1, null],
    ["CR LF and the end line", `words\r\nSTARTOFDATA\r\n${rec}\r\n${rec}\r\nENDOFDATA\r\n${rec}\r\n`, 2, null],
    ["the last line without its line end", `STARTOFDATA\n; c\n  ${rec}`, 1, null],
    ["the marker within a line", `-- STARTOFDATA --\n${rec}\n`, 1, null],
    ["the records counted no further than asked", `STARTOFDATA\n${`${rec}\n`.repeat(9)}`, 5, null],
    ["empty", "", 0, "it is empty"],
    ["a text without the marker", `No start line here.\n${rec}\n`, 0, none],
    ["binary", "\x7fELF\x02\x01\x01\0\0\0\xff\xfe\x03\0", 0, none],
    // The loader reads a line up to its first NUL.
    ["the marker after a NUL", `words\0STARTOFDATA\n${rec}\n`, 0, none],
    ["a record after a NUL", `STARTOFDATA\n\0${rec}\n`, 0, follows],
    // A line longer than a piece: the marker in its second piece counts, as in the loader.
    ["the marker past a piece", `${"x".repeat(table.PIECELEN)}STARTOFDATA\n${rec}\n`, 1, null],
    ["the marker across two pieces", `${"x".repeat(table.PIECELEN - 5)}STARTOFDATA\n${rec}\n`, 0, none],
    ["Ctrl-Z before the records", `STARTOFDATA\n\x1a${rec}\n`, 0, follows],
    ["only comments and blank lines", "STARTOFDATA\n; a comment\n\n   \t\n", 0, follows],
    ["the end line first", `STARTOFDATA\nENDOFDATA\n${rec}\n`, 0, follows],
    // Control characters in a record are the program's to show ("?"): a record still.
    ["control characters", `STARTOFDATA\nOWN\x01M6\x07    0.2362    6.000  25.40  1.000\n`, 1, null],
  ];
  for (const [what, text, n, why] of rows) {
    assert.equal(table.scan(bytes(text), 5).records, n, what);
    const said = table.refusal("t.dat", bytes(text));
    if (why === null) assert.equal(said, null, what);
    else assert.equal(said, `t.dat was not opened as a table: ${why}. The table in use is kept.`, what);
  }
});

test("the table in use, as the page names it, and the file of a drop", () => {
  assert.equal(table.named({ shipped: "standard" }), "Table: Standard series.");
  assert.equal(table.named({ shipped: "everyday" }), "Table: Everyday threads.");
  assert.equal(table.SHIPPED.standard.folder, "");
  assert.equal(table.SHIPPED.everyday.folder, "everyday");
  assert.equal(table.named({ name: "BOLTSPEC.DAT", bytes: new Uint8Array(1) }), "Table: BOLTSPEC.DAT (yours).");
  const f = { name: "a.dat" };
  assert.equal(table.dropped({ dataTransfer: { files: [f, { name: "b.dat" }] } }), f);
  assert.equal(table.dropped({ dataTransfer: { files: [] } }), null);
  assert.equal(table.dropped({ dataTransfer: null }), null);
});

// The table file of one's own: a File's few members, and whether its bytes were asked for.
function file(name, size, buf) {
  const f = { name, size, asked: 0 };
  f.arrayBuffer = () => {
    ++f.asked;
    return buf instanceof Error ? Promise.reject(buf) : Promise.resolve(buf);
  };
  return f;
}
const TABLES = [
  { name: "the largest table read", file: file("big.dat", table.MAXTABLE, new Uint8Array([65, 10]).buffer),
    bytes: [65, 10], asked: 1 },
  { name: "a byte more refused unread", file: file("huge.dat", 16 * 1024 * 1024 + 1, new ArrayBuffer(1)),
    error: "huge.dat is too large for a table (16777217 bytes).", asked: 0 },
  { name: "a read that fails", file: file("gone.dat", 10, new Error("NotReadableError")),
    error: "gone.dat could not be read: Error: NotReadableError.", asked: 1 },
];
for (const row of TABLES) {
  test("table file: " + row.name, async () => {
    let got;
    try {
      const t = await table.readtable(row.file);
      got = { name: t.name, bytes: [...t.bytes] };
    } catch (e) {
      got = { error: e };
    }
    assert.deepEqual(got, row.error ? { error: row.error } : { name: row.file.name, bytes: row.bytes });
    assert.equal(row.file.asked, row.asked);
  });
}

// A terminal buffer of rows, each a string, with "+" before the text of a row that wraps on
// from the one above.
function buffer(rowsof) {
  return {
    getLine(y) {
      if (y < 0 || y >= rowsof.length) return undefined;
      const wrapped = rowsof[y].startsWith("+");
      const text = wrapped ? rowsof[y].slice(1) : rowsof[y];
      return { isWrapped: wrapped, translateToString: (trim, from) => (trim ? text.trimEnd() : text).slice(from) };
    },
  };
}

test("the lines told to screen readers: from where the last telling ended, wrapped rows joined", () => {
  const rows = [
    { name: "all the rows", buf: ["A - one", "B - two", "(A,B) ? "], from: 0, x: 0, last: 2, want: ["A - one", "B - two", "(A,B) ?"] },
    { name: "from a column of the first row", buf: ["(A,B) ? a", "Thread ? "], from: 0, x: 8, last: 1, want: ["a", "Thread ?"] },
    { name: "blank rows left out", buf: ["one", "   ", "", "two"], from: 0, x: 0, last: 3, want: ["one", "two"] },
    { name: "a wrapped row joins the one above", buf: ["12345", "+678", "next"], from: 0, x: 0, last: 2, want: ["12345678", "next"] },
    { name: "a wrapped first row stands alone", buf: ["+tail", "next"], from: 0, x: 0, last: 1, want: ["tail", "next"] },
    { name: "up to the last row asked for", buf: ["one", "two", "three"], from: 1, x: 0, last: 1, want: ["two"] },
    { name: "rows past the buffer", buf: ["one"], from: 0, x: 0, last: 4, want: ["one"] },
    { name: "nothing new", buf: ["(A,B) ? "], from: 0, x: 8, last: 0, want: [] },
  ];
  for (const r of rows) assert.deepEqual(said.lines(buffer(r.buf), r.from, r.x, r.last), r.want, r.name);
});

test("what the page says at a run's end or stop", () => {
  const rows = [
    [program.ended(0), "threadfind has ended. Press any key or tap the screen to start it again."],
    [program.ended(1), "threadfind has ended (exit code 1). Press any key or tap the screen to start it again."],
    [program.ended(2), "threadfind has ended (exit code 2). Press any key or tap the screen to start it again."],
    [program.stopped("its worker failed"), "threadfind stopped: its worker failed. Press any key or tap the screen to start it again."],
  ];
  for (const [got, want] of rows) assert.equal(got, want);
});

test("the worker's script runs the worker's end of the bridge, and says it is there", () => {
  const vm = require("node:vm");
  const url = program.workerscript(web("bridge.js").workerside);
  const prefix = "data:text/javascript,";
  assert.ok(url.startsWith(prefix));
  const said = [];
  const self = { postMessage: (m) => said.push(m), onmessage: null };
  vm.runInNewContext(decodeURIComponent(url.slice(prefix.length)), { self, Promise, Uint8Array, Array });
  assert.equal(JSON.stringify(said), JSON.stringify([{ started: true }]));
  assert.equal(typeof self.onmessage, "function");
});

// offline.js run as the page runs it, on a stand-in of the page at an address of `protocol`:
// whether it names the manifest and registers the worker.
function offlinerun(protocol, withworker) {
  const vm = require("node:vm");
  const fs = require("node:fs");
  const head = [];
  const registered = [];
  const onload = [];
  const navigator = {};
  if (withworker)
    navigator.serviceWorker = {
      controller: null,
      register: (url) => {
        registered.push(url);
        return new Promise(() => {});
      },
      addEventListener: () => {},
    };
  const context = {
    location: { protocol },
    navigator,
    console,
    document: {
      createElement: () => ({}),
      head: { appendChild: (e) => head.push(e) },
      getElementById: () => null,
    },
    window: { addEventListener: (what, f) => what === "load" && onload.push(f) },
  };
  vm.runInNewContext(fs.readFileSync(path.join(__dirname, "..", "..", "web", "offline.js"), "utf8"), context);
  for (const f of onload) f();
  return {
    manifest: head.some((e) => e.rel === "manifest" && e.href === "manifest.webmanifest"),
    registered: registered.join(" "),
  };
}

test("installable and offline where the page is served, over http and https alike", () => {
  const rows = [
    { protocol: "http:", worker: true, want: { manifest: true, registered: "sw.js" } },
    { protocol: "https:", worker: true, want: { manifest: true, registered: "sw.js" } },
    // A browser without service workers: installable still, no worker.
    { protocol: "https:", worker: false, want: { manifest: true, registered: "" } },
    // From disk, and anywhere else, neither.
    { protocol: "file:", worker: true, want: { manifest: false, registered: "" } },
    { protocol: "blob:", worker: true, want: { manifest: false, registered: "" } },
    { protocol: "data:", worker: true, want: { manifest: false, registered: "" } },
  ];
  for (const r of rows) assert.deepEqual(offlinerun(r.protocol, r.worker), r.want, JSON.stringify(r));
});
