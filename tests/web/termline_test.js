// The page's terminal adapter (web/termline.js) under Node, as tables of cases: the line
// discipline and the key and line waits with a small stand-in for the program, the property that
// keys typed ahead and keys typed one at a time give the same reads and screen, then the real
// browser build on the adapter, directly and across the bridge to a worker (web/bridge.js),
// whose reads and output are compared with the Linux build's piped run.
//
// Usage: node termline_test.js THREADFIND-JS HOST-THREADFIND DATA-DIR
"use strict";
const assert = require("node:assert/strict");
const { test } = require("node:test");
const { execFileSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");

const TermLine = require(path.join(__dirname, "..", "..", "web", "termline.js"));
const bridge = require(path.join(__dirname, "..", "..", "web", "bridge.js"));
const [program, host, data] = process.argv.slice(2).map((p) => path.resolve(p));
process.setMaxListeners(0); // each instance on Node adds its own process listeners

const LF = 0x0a;
const ERASE = "\b \b";
const BEL = "\x07";
const SCREEN = "\x1b[33;93;42m\x1b[2J\x1b[H";
const FULL = TermLine.MAXLINE;

// True once the promise has settled: every step of the adapter runs in promise jobs, which are
// all done before the next turn of the event loop.
function settled(p) {
  let done = false;
  p.then(() => { done = true; }, () => { done = true; });
  return new Promise((resolve) => setImmediate(() => resolve(done)));
}

// An adapter whose page types the presses of `at[i]` (each a separate key() call) when the
// program starts its i-th wait, after `ahead` was typed before the program asked for anything.
function typist(ahead, at) {
  const page = { screen: [], modes: [], exits: [] };
  const decode = () => Buffer.from(page.screen).toString("utf8");
  let waits = 0;
  const a = TermLine.adapter({
    draw: (bytes) => { page.screen.push(...bytes); },
    mode: (keymode) => {
      page.modes.push({ keymode, shown: decode() });
      const presses = [].concat(at[waits++] || []);
      queueMicrotask(() => { for (const p of presses) a.key(p); });
    },
    exit: (code) => { page.exits.push(code); told(); },
  });
  let told;
  page.ended = new Promise((resolve) => { told = resolve; });
  for (const p of [].concat(ahead || [])) a.key(p);
  page.adapter = a;
  page.text = decode;
  return page;
}

// How the program reaches the adapter: directly, as on the page's thread, or from the other
// end of the two-thread bridge (workerside and inworker) over a MessageChannel, whose messages
// cross as between a page and its worker. Runs factory({ tfterm, tftable }) on the adapter's
// program side `tfterm` and resolves once the promise it returns has, and `ended` if given.
// Across the bridge the factory may come as `text`, its source, as the page sends it: the run
// then resolves once `ended` has. Refused with the worker's reason where the program could not
// start.
const WAYS = ["on the page's thread", "from a worker"];
async function across(way, tfterm, factory, ended, text) {
  if (way === WAYS[0]) return Promise.all([factory({ tfterm, tftable: null }), ended]);
  const { port1, port2 } = new MessageChannel();
  let done;
  const finished = new Promise((resolve, reject) => { done = { resolve, reject }; });
  if (text) {
    bridge.workerside(port2, () => { throw new Error("the factory of the worker's end was run"); });
    ended.then(done.resolve);
  } else {
    bridge.workerside(port2, (m) => Promise.resolve(factory(m)).then(done.resolve, done.reject));
  }
  const end = bridge.inworker(port1, tfterm, null, text);
  end.failed = done.reject;
  // The page's end hears that the worker's is there before the program's first wait.
  let told = 0;
  end.started = () => ++told;
  const wait = tfterm.wait;
  tfterm.wait = (keymode) => {
    assert.equal(told, 1, "the worker's end told it was there, once, before the first wait");
    return wait(keymode);
  };
  // The ports alone keep nothing running: a run that never ends fails here instead.
  port1.unref();
  port2.unref();
  const guard = setTimeout(() => done.reject(new Error("the run across the bridge did not end")), 10000);
  try {
    return await Promise.all([finished, ended]);
  } finally {
    clearTimeout(guard);
    port1.close();
    port2.close();
  }
}

// The program's side in a few lines: for each wait of `waits` ("k" a menu key, "l" a reply
// line) it writes its prompt, waits, and takes what the wait made ready: the whole queue after
// a key wait (one key), up to the line feed after a line wait (or fewer bytes, where the row
// says so, leaving the rest for the next read). On the page's thread each wait
// is done within the promise jobs of the key that met it.
async function play(row, way) {
  const page = typist(row.ahead, row.at || []);
  const reads = [];
  await across(way, page.adapter.tfterm, async ({ tfterm: t }) => {
    for (const [i, m] of [...row.waits].entries()) {
      for (const b of Buffer.from((row.prompts || [])[i] || "", "utf8")) t.output(b);
      const w = t.wait(m === "k");
      if (way === WAYS[0]) assert.ok(await settled(w), "wait " + i + " (" + m + ") is still waiting");
      else await w;
      // At most row.take[i] bytes, where the row gives it: the rest stays in the queue.
      const most = (row.take || [])[i] || Infinity;
      const got = [];
      for (let b = t.input(); b !== null; b = t.input()) {
        got.push(b);
        if (got.length >= most || (m === "l" && b === LF)) break;
      }
      reads.push(Buffer.from(got).toString("utf8"));
    }
  });
  return { reads, screen: page.text(), modes: page.modes };
}

const LINES = [
  { name: "erase across UTF-8: each character goes whole, one erase echoed for it",
    waits: "l", ahead: ["a", "é", "€", "😀", "\x7f", "\x7f", "\x7f", "b", "\r"],
    read: ["ab\n"], screen: "aé€😀" + ERASE.repeat(3) + "b\r\n" },
  { name: "Backspace erases as DEL does; erase on an empty line echoes nothing",
    waits: "l", ahead: ["\x7f", "\b", "1", "2", "\b", "3", "\r"],
    read: ["13\n"], screen: "12" + ERASE + "3\r\n" },
  { name: "Ctrl-U erases the line, one erase per character, multi-byte ones once",
    waits: "l", ahead: ["a", "é", "€", "\x15", "x", "\r"],
    read: ["x\n"], screen: "aé€" + ERASE.repeat(3) + "x\r\n" },
  { name: "Ctrl-U on an empty line echoes nothing", waits: "l", ahead: ["\x15", "7", "\r"],
    read: ["7\n"], screen: "7\r\n" },
  { name: "the full line's bell: the last byte that fits is echoed, the next rings",
    waits: "l", ahead: ["1".repeat(FULL - 1) + "23\r"],
    read: ["1".repeat(FULL - 1) + "2\n"], screen: "1".repeat(FULL - 1) + "2" + BEL + "\r\n" },
  { name: "a character whose bytes do not all fit rings the bell and is left out",
    waits: "l", ahead: ["1".repeat(FULL - 1) + "é\r"],
    read: ["1".repeat(FULL - 1) + "\n"], screen: "1".repeat(FULL - 1) + BEL + "\r\n" },
  { name: "an erase on a full line makes room again",
    waits: "l", ahead: ["0".repeat(FULL) + "1", "\x7f", "2", "\r"],
    read: ["0".repeat(FULL - 1) + "2\n"],
    screen: "0".repeat(FULL) + BEL + ERASE + "2\r\n" },
  { name: "Enter in key mode gives a line feed, unechoed; in line mode it ends the line",
    waits: "kkl", at: [["\r"], ["\n"], ["\r"]], read: ["\n", "\n", "\n"], screen: "\r\n" },
  { name: "typed ahead: each key taken in the mode of its wait, in order",
    waits: "kllkllk", ahead: ["a0.25\r\rB6\r", "50\rq"],
    read: ["a", "0.25\n", "\n", "B", "6\n", "50\n", "q"],
    screen: "0.25\r\n\r\n6\r\n50\r\n" },
  { name: "a line typed ahead waits until its line wait, unechoed till then",
    waits: "kl", ahead: ["c"], at: [["2", "8", "\r"]], read: ["c", "28\n"], screen: "28\r\n",
    shown: ["", ""] },
  { name: "Tab is no key: dropped at the menu and in a reply",
    waits: "kl", ahead: ["\t", "\tq\t"], at: [[], ["1", "\t", "2\t\r"]], read: ["q", "12\n"],
    screen: "12\r\n" },
  { name: "what a read leaves in the queue comes first at the next wait",
    waits: "kl", ahead: ["\x1b[A"], at: [[], ["1", "\r"]], take: [1], read: ["\x1b", "[A1\n"],
    screen: "1\r\n" },
  { name: "a cursor key is one key at the menu and no part of a reply",
    waits: "kkl", ahead: ["\x1b[A", "\x1b", "1", "\x1b[D", "\x1bOP", "\x01", "2", "\r"],
    read: ["\x1b[A", "\x1b", "12\n"], screen: "12\r\n" },
  { name: "the prompt is drawn before its wait starts, a line feed as a line end",
    waits: "kl", prompts: ["menu\n(A) ? ", "Value ? "], at: [["a"], ["1\r"]],
    read: ["a", "1\n"], screen: "menu\r\n(A) ? Value ? 1\r\n",
    shown: ["menu\r\n(A) ? ", "menu\r\n(A) ? Value ? "] },
];

for (const [way, row] of WAYS.flatMap((w) => LINES.map((r) => [w, r]))) {
  test(`line discipline, ${way}: ${row.name}`, async () => {
    const got = await play(row, way);
    assert.deepEqual(got.reads, row.read);
    assert.equal(got.screen, row.screen);
    assert.deepEqual(got.modes.map((m) => (m.keymode ? "k" : "l")).join(""), row.waits);
    if (row.shown) assert.deepEqual(got.modes.map((m) => m.shown), row.shown);
  });
}

// The keys of the typing property, from the table that the POSIX key reader's fuzz target reads
// too: each as the text the terminal library gives for it.
const TYPED = fs.readFileSync(path.join(__dirname, "..", "common", "keys.txt"), "utf8")
  .split("\n").filter((l) => l.trim() !== "" && !l.startsWith("#"))
  .map((l) => { const [name, ...hex] = l.trim().split(/\s+/);
                return { name, data: Buffer.from(hex.join(""), "hex").toString("utf8") }; });
// Typed after each list of keys, so that the dialogue ends at its quit key.
const TAIL = ["\r", "\r", "q"];

// The program's dialogue in a few lines, as threadfind's menu runs it: a key; after a search
// key two reply lines; a quit key (or a lone Escape) ends it. What each read took.
async function dialogue(t) {
  const reads = [];
  const take = (m) => {
    const got = [];
    for (let b = t.input(); b !== null; b = t.input()) {
      got.push(b);
      if (m === "l" && b === LF) break;
    }
    reads.push(Buffer.from(got).toString("latin1"));
    return got;
  };
  for (;;) {
    await t.wait(true);
    const key = take("k");
    if (key.length === 1 && [0x71, 0x51, 0x1b].includes(key[0])) break;
    if (key.length === 1 && "abcdABCD".includes(String.fromCharCode(key[0]))) {
      for (let n = 0; n < 2; ++n) {
        await t.wait(false);
        take("l");
      }
    }
  }
  t.exit(0);
  return reads;
}

// The keys typed ahead, each a press before the program asks for anything (or, where `paste`,
// all as one paste), or typed one at a time, each once the program waits with the keys before
// it taken, until the program ends; or the first `ahead` of them typed ahead and the rest one
// at a time: what the program read and what the screen shows.
async function typed(keys, how, ahead = how === "slow" ? 0 : keys.length) {
  const screen = [];
  let waiting = false;
  let ended = false;
  const a = TermLine.adapter({ draw: (b) => { screen.push(...b); }, exit: () => { ended = true; } });
  const t = a.tfterm;
  const wait = t.wait;
  t.wait = (keymode) => {
    waiting = true;
    return wait(keymode).then(() => { waiting = false; });
  };
  if (how === "paste") a.key(keys.join(""));
  else for (const k of keys.slice(0, ahead)) a.key(k);
  const run = dialogue(t);
  for (const k of how === "paste" ? [] : keys.slice(ahead)) {
    await new Promise((resolve) => setImmediate(resolve));
    if (ended) break; // at a quit key: the keys after it go nowhere
    assert.ok(waiting, "the program waits for the next key");
    a.key(k);
  }
  const reads = await run;
  return { reads, screen: Buffer.from(screen).toString("utf8") };
}

// A small generator of the lists of keys, seeded, so that a failure is found again.
function lists(count, seed) {
  let x = seed >>> 0;
  const next = () => { x = (x + 0x6d2b79f5) >>> 0; let z = x;
    z = Math.imul(z ^ (z >>> 15), z | 1); z ^= z + Math.imul(z ^ (z >>> 7), z | 61);
    return ((z ^ (z >>> 14)) >>> 0) / 4294967296; };
  const out = [];
  for (let i = 0; i < count; ++i) {
    const n = 1 + Math.floor(next() * 40);
    out.push(Array.from({ length: n }, () => TYPED[Math.floor(next() * TYPED.length)].data));
  }
  return out;
}

test("typed ahead, partly ahead or one key at a time: the same reads and the same screen", async () => {
  assert.ok(TYPED.length > 30 && TYPED.some((k) => k.name === "escape"), "the key table is read");
  const fixed = [["a", "0", ".", "2", "5", "\x7f", "\x7f", "\x7f", "\x7f", "\r", "\r"],
                 ["a", "0", ".", "3", "\x15", "0", ".", "2", "5", "\r", "\r"]];
  for (const keys of fixed.concat(lists(400, 31))) {
    const all = keys.concat(TAIL);
    const slow = await typed(all, "slow");
    const ahead = await typed(all, "ahead");
    const what = JSON.stringify(all.join(""));
    assert.deepEqual(ahead.reads, slow.reads, "reads of " + what);
    assert.equal(ahead.screen, slow.screen, "screen of " + what);
    const part = await typed(all, "partly", keys.length >> 1);
    assert.deepEqual(part.reads, slow.reads, "reads of " + what + ", half typed ahead");
    assert.equal(part.screen, slow.screen, "screen of " + what + ", half typed ahead");
    // A paste comes apart into its characters, so only one without escape sequences is the
    // same keys.
    if (!all.some((k) => k.startsWith("\x1b"))) {
      const pasted = await typed(all, "paste");
      assert.deepEqual(pasted.reads, slow.reads, "reads of the paste " + what);
      assert.equal(pasted.screen, slow.screen, "screen of the paste " + what);
    }
  }
});

const KEYS = [
  { data: "\x1b[1;5C", keys: [[0x1b, 0x5b, 0x31, 0x3b, 0x35, 0x43]] },
  { data: "\x1b", keys: [[0x1b]] },
  { data: "aé€😀", keys: [[0x61], [0xc3, 0xa9], [0xe2, 0x82, 0xac], [0xf0, 0x9f, 0x98, 0x80]] },
  { data: "a\tb\r", keys: [[0x61], [0x62], [0x0d]] },
  { data: "\t", keys: [] },
];
for (const row of KEYS) {
  test("keys of " + JSON.stringify(row.data), () => {
    assert.deepEqual(TermLine.keysof(row.data).map((k) => [...k]), row.keys);
  });
}

test("after the end: the last output drawn, the page told once, nothing taken or drawn", async () => {
  const page = typist([], []);
  const t = page.adapter.tfterm;
  // A key handed over but not yet read when the program ends.
  const w = t.wait(true);
  page.adapter.key("x");
  assert.ok(await settled(w));
  for (const b of Buffer.from("bye\n")) t.output(b);
  t.exit(3);
  t.exit(4);
  t.output(0x41);
  page.adapter.key("a");
  assert.equal(page.text(), "bye\r\n");
  assert.deepEqual(page.exits, [3]);
  assert.equal(page.adapter.live, false);
  assert.equal(t.input(), null);
  assert.equal(await settled(t.wait(true)), false);
  assert.deepEqual(page.modes.map((m) => m.keymode), [true]);
});

test("a dropped run: its pending wait never resolves, keys are not taken", async () => {
  const page = typist([], []);
  const t = page.adapter.tfterm;
  const w = t.wait(true);
  assert.equal(await settled(w), false);
  page.adapter.drop();
  page.adapter.key("a");
  assert.equal(await settled(w), false);
  assert.equal(t.input(), null);
  // Nor does a wait that the left-behind program starts afterwards.
  assert.equal(await settled(t.wait(true)), false);
  assert.equal(page.adapter.live, false);
  assert.deepEqual(page.exits, []);
});

// The Linux build's piped run in a directory holding the shipped table.
function linux(stdin) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "threadfind-termline-"));
  try {
    fs.copyFileSync(path.join(data, "BOLTSPEC.DAT"), path.join(dir, "BOLTSPEC.DAT"));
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

// The browser build on the adapter, its presses typed at each wait as a person would; what it
// read and wrote is kept apart from what the page's screen shows.
async function program_on(ahead, at, way) {
  const createThreadfind = require(program);
  const page = typist(ahead, at);
  const read = [];
  const wrote = [];
  const started = across(way, page.adapter.tfterm, ({ tfterm: t, tftable }) => {
    const spy = {
      output: (b) => { wrote.push(b & 0xff); t.output(b); },
      input: () => { const b = t.input(); if (b !== null) read.push(b); return b; },
      wait: (keymode) => t.wait(keymode),
      exit: (code) => t.exit(code),
    };
    return createThreadfind({ tfterm: spy, tftable });
  }, page.ended);
  let timer;
  // A guard against a program that never ends; it measures nothing.
  const stuck = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error("the program did not end")), 10000);
  });
  await Promise.race([started, stuck]);
  clearTimeout(timer);
  await new Promise((resolve) => setImmediate(resolve));
  return { read: Buffer.from(read).toString("latin1"), wrote: Buffer.from(wrote).toString("latin1"),
           screen: page.text(), exits: page.exits };
}

const PROGRAM = [
  { name: "after 9 and Ctrl-U the reply 0.25 lists the 1/4 threads",
    at: [["a"], ["9", "\x15", "0", ".", "2", "5", "\r"], ["\r"], ["q"]], stdin: "a0.25\n\nq",
    listed: "1/4 UNC ", echo: "9" + ERASE + "0.25\r\n" },
  { name: "an erased é of a reply is gone whole",
    at: [["b"], ["6é", "\x7f", "\r"], ["\r"], ["q"]], stdin: "b6\n\nq", listed: "M6x1", echo: "6é" + ERASE + "\r\n" },
  { name: "a pasted reply of 6,000 digits: the line keeps 4,095, the rest ring",
    at: [["a0.25" + "0".repeat(6000 - 4) + "\r\rq"]], stdin: "a0.25" + "0".repeat(FULL - 4) + "\n\nq",
    listed: "1/4 UNC ", echo: "0.25" + "0".repeat(FULL - 4) + BEL.repeat(6000 - FULL) + "\r\n" },
  { name: "Enter and Tab at the menu: a line feed, nothing", at: [["\r"], ["\t", "q"]], stdin: "\nq" },
];
for (const [way, row] of WAYS.flatMap((w) => PROGRAM.map((r) => [w, r]))) {
  test(`program on the adapter, ${way}: ${row.name}`, async () => {
    const got = await program_on([], row.at, way);
    const want = linux(row.stdin);
    assert.equal(got.read, row.stdin);
    assert.equal(got.wrote, SCREEN + want.out);
    assert.deepEqual(got.exits, [want.code]);
    if (row.listed) assert.ok(want.out.includes(row.listed), "the Linux build lists " + row.listed);
    if (row.echo) assert.ok(got.screen.includes(row.echo), JSON.stringify(got.screen.slice(0, 300)));
  });
}

// The page sends the program to its worker as the source text of the program's factory: a
// function expression, which the worker's end makes the factory of the run. A small one here,
// which writes a prompt, takes a key and ends; it refers to its script's folder as the glue
// does, which a worker's run has (and leaves undefined).
const PROGRAMTEXT = `function (m) {
  if (_scriptDir !== undefined) throw new Error("a folder for the script");
  const t = m.tfterm;
  for (const b of [0x3f, 0x20]) t.output(b);
  return t.wait(true).then(function () {
    const k = t.input();
    t.output(k);
    t.exit(k === 0x71 ? 0 : 1);
  });
}`;
const TEXTS = [
  { name: "a factory's text is the run's factory", text: PROGRAMTEXT, screen: "? q", exits: [0] },
  { name: "a text that is no factory is told as the reason, nothing drawn", text: "function (m) {",
    failed: /SyntaxError/, screen: "", exits: [] },
];
for (const row of TEXTS) {
  test("program sent as text: " + row.name, async () => {
    const page = typist([], [["q"]]);
    const run = across(WAYS[1], page.adapter.tfterm, null, page.ended, row.text);
    if (row.failed) await assert.rejects(run, (why) => row.failed.test(String(why)));
    else await run;
    assert.equal(page.text(), row.screen);
    assert.deepEqual(page.exits, row.exits);
  });
}
