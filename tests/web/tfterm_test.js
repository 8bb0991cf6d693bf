// The browser build's program on a page's terminal adapter, played here by a scripted one under
// Node: the screen's bytes are the Linux build's piped bytes after the screen set-up, key waits
// come at the menu prompt and line waits at the value prompts, each after the prompt is out,
// typed-ahead input runs in order, cursor and function keys are one invalid key each, the
// user's table wins over the shipped one, and each instance starts afresh.
//
// Usage: node tfterm_test.js THREADFIND-JS HOST-THREADFIND DATA-DIR
"use strict";
const assert = require("node:assert/strict");
const { test } = require("node:test");
const { execFileSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");

const [program, host, data] = process.argv.slice(2).map((p) => path.resolve(p));
const createThreadfind = require(program);
// Each instance on Node adds its own process listeners.
process.setMaxListeners(0);

const SCREEN = "\x1b[33;93;42m\x1b[2J\x1b[H";
const texts = require(path.join(__dirname, "..", "common", "texts.js"));
const MENUPROMPT = texts.PROMPT;
const shipped = fs.readFileSync(path.join(data, "BOLTSPEC.DAT"));

// A terminal adapter that hands over the next piece of its script whenever the program waits
// for more than its queue holds, and resolves the wait later, as a person's key would come.
function scripted(pieces) {
  const t = { out: [], queue: [], waits: [], exits: [], rest: pieces.map((p) => Buffer.from(p, "latin1")) };
  t.ended = new Promise((resolve) => { t.done = resolve; });
  t.output = (b) => { t.out.push(b); };
  t.input = () => (t.queue.length ? t.queue.shift() : null);
  t.wait = (keymode) => {
    t.waits.push({ keymode, shown: Buffer.from(t.out).toString("latin1") });
    const ready = () => (keymode ? t.queue.length > 0 : t.queue.includes(10));
    while (!ready() && t.rest.length) t.queue.push(...t.rest.shift());
    return new Promise((resolve) => setTimeout(resolve, 0));
  };
  t.exit = (code) => { t.exits.push(code); t.done(); };
  return t;
}

async function onpage(pieces, tftable = null) {
  const t = scripted(pieces);
  createThreadfind({ tfterm: t, tftable });
  let timer;
  // A guard against a program that never ends; it measures nothing.
  const stuck = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error("the program did not end")), 20000);
  });
  await Promise.race([t.ended, stuck]);
  clearTimeout(timer);
  // The instance's last bytes go out as it ends; let them land.
  await new Promise((resolve) => setTimeout(resolve, 0));
  return { out: Buffer.from(t.out).toString("latin1"), waits: t.waits, exits: t.exits };
}

// The Linux build's piped run in a directory holding the given table.
function linux(stdin, table = shipped) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "threadfind-tfterm-"));
  try {
    fs.writeFileSync(path.join(dir, "BOLTSPEC.DAT"), table);
    let out;
    let code = 0;
    try {
      out = execFileSync(host, { cwd: dir, input: Buffer.from(stdin, "latin1") });
    } catch (e) {
      out = e.stdout;
      code = e.status;
    }
    return { out: out.toString("latin1"), code };
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

const OWNTABLE = Buffer.from("STARTOFDATA\n" + texts.recordLine("MINE 1/4", 0.25, 6.35, 20, 1.27) +
                             texts.recordLine("MINE M6", 0.2362, 6, 25.4, 1) + "ENDOFDATA\n", "latin1");

// pieces: the input as the page hands it over, one piece per wait; stdin: the same keys and
// replies for the Linux build.
const SESSIONS = [
  { name: "every option with its defaults, one key or line per wait",
    pieces: ["a", "\n", "\n", "b", "\n", "\n", "c", "\n", "\n", "d", "\n", "\n", "q"],
    stdin: "a\n\nb\n\nc\n\nd\n\nq" },
  { name: "typed values", pieces: ["a", "0.25\n", "\n", "B", "6\n", "0.5\n", "m", "Q"],
    stdin: "a0.25\n\nB6\n0.5\nmQ" },
  { name: "typed ahead and pasted in one burst", pieces: ["a0.25\n\nb6\n50\nc20\n\nq"],
    stdin: "a0.25\n\nb6\n50\nc20\n\nq" },
  { name: "invalid keys and odd replies", pieces: ["x", "1", " ", "\x80", "a", "abc\n", "1e+\n", "q"],
    stdin: "x1 \x80aabc\n1e+\nq" },
  { name: "cursor and function keys are one invalid key each",
    pieces: ["\x1b[A", "\x1bOP", "\x1b[15~", "\x1b[1;5C", "\x1bx", "\x1b\x1b[B", "q"],
    stdin: "zzzzzzq" },
  { name: "a lone Escape quits", pieces: ["\x1b"], stdin: "\x1b" },
  { name: "end of input inside a prompt", pieces: ["c", "28"], stdin: "c28" },
  { name: "the user's table wins", pieces: ["a", "0.25\n", "\n", "q"], stdin: "a0.25\n\nq",
    table: OWNTABLE },
  { name: "an empty table", pieces: ["a", "\n", "\n", "q"], stdin: "a\n\nq", table: Buffer.alloc(0) },
  { name: "a file that is no table", pieces: ["a", "\n", "\n", "q"], stdin: "a\n\nq",
    table: Buffer.from("\x00\xff GIF89a\n", "latin1") },
];

for (const s of SESSIONS) {
  test(s.name, async () => {
    const page = await onpage(s.pieces, s.table ? new Uint8Array(s.table) : null);
    const want = linux(s.stdin, s.table || shipped);
    assert.equal(page.out, SCREEN + want.out);
    assert.deepEqual(page.exits, [want.code]);
    assert.ok(page.waits.length > 0);
    // Every wait comes after its prompt is out: a key wait at the menu's prompt, a line wait
    // at a value prompt.
    for (const w of page.waits) {
      if (w.keymode) assert.ok(w.shown.endsWith(MENUPROMPT), JSON.stringify(w.shown.slice(-60)));
      else assert.match(w.shown, /\] \? $/);
    }
  });
}

test("each instance starts afresh: a table, then none", async () => {
  const first = await onpage(["a", "0.25\n", "\n", "q"], new Uint8Array(OWNTABLE));
  // The record line as written is read back whole: the listing shows its figures.
  assert.ok(first.out.includes(texts.listedLine(0, "MINE 1/4    ", 0.25, 6.35, 20, 1.27)), first.out);
  const second = await onpage(["a", "0.25\n", "\n", "q"]);
  assert.equal(second.out, SCREEN + linux("a0.25\n\nq").out);
  assert.doesNotMatch(second.out, /MINE/);
});

test("a wait that fails is the end of input", async () => {
  const t = scripted(["a", "0.25\n"]);
  const wait = t.wait;
  // Once the script and the queue are used up, the adapter's waits fail.
  t.wait = (keymode) =>
    t.queue.length || t.rest.length ? wait(keymode) : Promise.reject(new Error("gone"));
  createThreadfind({ tfterm: t, tftable: null });
  await t.ended;
  await new Promise((resolve) => setTimeout(resolve, 0));
  assert.equal(Buffer.from(t.out).toString("latin1"), SCREEN + linux("a0.25\n").out);
  assert.deepEqual(t.exits, [0]);
});
