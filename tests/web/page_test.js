// The page's own files (web/) under Node, as tables of cases: what each decides without a
// browser, the terminal's size, the keys that reach the page, the bell's timing, a swipe, the
// lines told to screen readers, the page's words for a table and for a run's end.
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
  ];
  for (const r of rows) {
    const p = screen.plan(r.base, r.width, r.height, mono);
    assert.deepEqual(p, r.want, JSON.stringify(r));
    assert.ok(p.cols * mono(p.size).w <= r.width || p.cols === screen.MINCOLS, JSON.stringify(r));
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
    // No line to scroll that way: the page takes the move, and nothing is kept of it.
    { rest: 45, h: 20, room: 0, want: { lines: 0, rest: 0, take: false } },
  ];
  for (const r of rows) assert.deepEqual(screen.swipe(r.rest, r.h, r.room), r.want, JSON.stringify(r));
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

test("the table in use, as the page names it, and the file of a drop", () => {
  assert.equal(table.named(null), "Table: the shipped one.");
  assert.equal(table.named({ name: "BOLTSPEC.DAT", bytes: new Uint8Array(1) }), "Table: BOLTSPEC.DAT (yours).");
  const f = { name: "a.dat" };
  assert.equal(table.dropped({ dataTransfer: { files: [f, { name: "b.dat" }] } }), f);
  assert.equal(table.dropped({ dataTransfer: { files: [] } }), null);
  assert.equal(table.dropped({ dataTransfer: null }), null);
});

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

test("the worker's script runs the worker's end of the adapter, and says it is there", () => {
  const vm = require("node:vm");
  const TermLine = web("termline.js");
  const url = program.workerscript(TermLine.workerside);
  const prefix = "data:text/javascript,";
  assert.ok(url.startsWith(prefix));
  const said = [];
  const self = { postMessage: (m) => said.push(m), onmessage: null };
  vm.runInNewContext(decodeURIComponent(url.slice(prefix.length)), { self, Promise, Uint8Array, Array });
  assert.equal(JSON.stringify(said), JSON.stringify([{ started: true }]));
  assert.equal(typeof self.onmessage, "function");
});
