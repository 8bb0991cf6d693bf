#!/usr/bin/env node
// The web page in a real browser: Debian's chromium, headless, driven by puppeteer-core with
// real key events and taps, the page opened from disk with every request beyond its own folder
// refused. What the page's terminal shows is compared with what the Linux build writes for the
// same keys through a pipe, with the replies echoed where a terminal echoes them.
//
//   browser_test.js PAGEDIR LINUXPROG DATADIR OUTDIR
//   browser_test.js --screens CASES.json OUT.json PAGEDIR  (screens for the tmux comparison)
//
// Exit code 77 (skipped) when chromium or node_modules are missing.
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const { spawnSync } = require("child_process");
const { pathToFileURL } = require("url");
const { decode } = require("./png.js");

const SKIP = 77;
const CHROMIUM = process.env.TF_CHROMIUM || "/usr/bin/chromium";
// Seconds any one wait may take: CI machines are slow and shared, and a wait ends as soon as
// what it looks for is there.
const WAIT = 1000 * Number(process.env.TF_BROWSER_WAIT || "20");
const POLL = 25;
const COLS = 80;
const ROWS = 25;
const PROMPT = "(A,B,C,D,M,Q) ? ";

function skip(why) {
  console.log(`skipped: ${why}`);
  process.exit(SKIP);
}

let puppeteer;
try {
  puppeteer = require(path.join(__dirname, "..", "..", "node_modules", "puppeteer-core"));
} catch (e) {
  skip("node_modules/puppeteer-core not found (run npm ci at the top of the tree)");
}
if (!fs.existsSync(CHROMIUM)) skip(`${CHROMIUM} not found (Debian package chromium)`);

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// ---- The expected screen, from the Linux build's piped transcript ----

// The screen a terminal of 80x25 shows once the transcript of a piped run is on it, each
// reply echoed after its prompt as a terminal echoes what is typed. The piped run ends at the
// end of its input, whose line end after the last prompt the screen has not seen yet.
function termscreen(piped, replies) {
  let t = "";
  let rest = piped;
  for (const reply of replies) {
    const at = rest.indexOf("] ? ");
    if (at < 0) throw new Error(`the transcript has no prompt for the reply "${reply}"`);
    t += rest.slice(0, at + 4) + reply + "\n";
    rest = rest.slice(at + 4);
  }
  t = (t + rest).replace(/\x07/g, "");
  if (t.endsWith("\n")) t = t.slice(0, -1);
  const lines = t.split("\n").map((l) => l.trimEnd());
  for (const l of lines) if (l.length > COLS) throw new Error(`a line wider than the screen: ${l}`);
  const shown = lines.slice(-ROWS);
  while (shown.length < ROWS) shown.push("");
  return shown;
}

function linuxrun(prog, cwd, input) {
  const r = spawnSync(prog, [], { cwd, input: Buffer.from(input, "latin1"), timeout: WAIT });
  if (r.error) throw r.error;
  return { out: r.stdout.toString("latin1"), code: r.status };
}

// ---- The browser ----

let browser;
let pagedir;
let pageurl;
let outdir;
let linux;
let datadir;

async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "tf-chromium-"));
  const args = [
    "--headless",
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    `--user-data-dir=${profile}`,
  ];
  // Chromium's sandbox refuses to run as root; as any other user it stays on.
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  browser = await puppeteer.launch({ executablePath: CHROMIUM, headless: true, args });
  return profile;
}

// A fresh context (no storage shared with another case) with one tab on the page. Every
// request beyond the page's own folder is refused and noted; data: URLs hold bytes of the
// page's own files (the program's WebAssembly) and reach nothing.
async function open(opts = {}) {
  const ctx = await browser.createBrowserContext();
  const page = await ctx.newPage();
  const tab = { page, ctx, asked: [], errors: [] };
  await page.setViewport(opts.viewport || { width: 1000, height: 800 });
  await page.setRequestInterception(true);
  page.on("request", (r) => {
    const url = r.url();
    // With opts.hold, the program's file is held back until the case lets it go: the page
    // is up, the program not yet there.
    if (opts.hold && url === pageurl + "threadfind.js" && !tab.held) {
      tab.held = r;
      return undefined;
    }
    if (url.startsWith(pageurl) || url.startsWith("data:")) return r.continue();
    tab.asked.push(url);
    return r.abort();
  });
  page.on("pageerror", (e) => tab.errors.push(String(e)));
  tab.started = Date.now();
  await page.goto(pageurl + "index.html", { waitUntil: opts.early ? "domcontentloaded" : "load" });
  return tab;
}

async function close(tab) {
  const { asked, errors } = tab;
  await tab.ctx.close();
  if (asked.length) throw new Error(`the page asked for what is not its own: ${asked.join(" ")}`);
  if (errors.length) throw new Error(`errors in the page: ${errors.join(" | ")}`);
}

// The terminal's rows as drawn (the DOM renderer's rows) and as given to screen readers.
function rows(page) {
  return page.evaluate(() =>
    [...document.querySelectorAll(".xterm-rows > div")].map((d) =>
      d.textContent.replace(/\u00a0/g, " ").trimEnd()
    )
  );
}

function readerrows(page) {
  return page.evaluate(() =>
    [...document.querySelectorAll(".xterm-accessibility-tree > [role=listitem]")].map((d) =>
      d.textContent.replace(/\u00a0/g, " ").trimEnd()
    )
  );
}

const shown = (r) => r.map((l, i) => `${String(i).padStart(2)}|${l}`).join("\n");

async function waitfor(page, ok, what) {
  const end = Date.now() + WAIT;
  let r = [];
  for (;;) {
    r = await rows(page);
    if (ok(r)) return r;
    if (Date.now() > end) throw new Error(`no ${what} within ${WAIT} ms; screen:\n${shown(r)}`);
    await sleep(POLL);
  }
}

async function waitscreen(page, want, what) {
  try {
    return await waitfor(page, (r) => r.join("\n") === want.join("\n"), what);
  } catch (e) {
    throw new Error(`${e.message}\nwanted:\n${shown(want)}`);
  }
}

async function statustext(page) {
  return page.$eval("#status", (e) => e.textContent);
}

async function waitstatus(page, ok, what) {
  const end = Date.now() + WAIT;
  for (;;) {
    const s = await statustext(page);
    if (ok(s)) return s;
    if (Date.now() > end) throw new Error(`no ${what} within ${WAIT} ms; status: "${s}"`);
    await sleep(POLL);
  }
}

// Tokens: text is typed key by key; <Name> is one key.
const KEYNAMES = {
  Enter: "Enter",
  Escape: "Escape",
  BSpace: "Backspace",
  Up: "ArrowUp",
  F1: "F1",
};

async function keys(page, tokens) {
  for (const t of tokens) {
    const m = /^<(\w+)>$/.exec(t);
    if (m) await page.keyboard.press(KEYNAMES[m[1]]);
    else await page.keyboard.type(t);
  }
}

// What a paste of `text` gives the terminal: the page's own paste handling (the terminal's
// hidden text area takes it) with text that no key press could give at once.
async function paste(page, text) {
  await page.evaluate((t) => {
    const dt = new DataTransfer();
    dt.setData("text/plain", t);
    const area = document.querySelector(".xterm-helper-textarea");
    area.dispatchEvent(new ClipboardEvent("paste", { clipboardData: dt, bubbles: true, cancelable: true }));
  }, text);
}

function menuscreen() {
  return termscreen(linuxrun(linux, datadir, "").out, []);
}

async function menu(tab) {
  return waitscreen(tab.page, menuscreen(), "menu");
}

// Counts the bell's flashes of the screen from now on.
async function countflashes(page) {
  await page.evaluate(() => {
    window.tfflashes = 0;
    const el = document.getElementById("screen");
    new MutationObserver(() => {
      if (el.classList.contains("flash")) ++window.tfflashes;
    }).observe(el, { attributes: true, attributeFilter: ["class"] });
  });
}

// The geometry of the terminal's cells on the page, in CSS pixels.
async function cells(page) {
  return page.$eval(".xterm-screen", (e) => {
    const r = e.getBoundingClientRect();
    return { x: r.left, y: r.top, w: r.width / 80, h: r.height / 25, right: r.right };
  });
}

function near(px, want, tol) {
  return px.every((v, i) => Math.abs(v - want[i]) <= tol);
}

const GREEN = [0x00, 0xaa, 0x00];
const BRIGHTYELLOW = [0xff, 0xff, 0x55];

// Counts the pixels of a cell range that are near a colour.
function census(img, geo, row, col0, col1, colour) {
  let n = 0;
  let all = 0;
  const y0 = Math.ceil(geo.y + row * geo.h);
  const y1 = Math.floor(geo.y + (row + 1) * geo.h);
  const x0 = Math.ceil(geo.x + col0 * geo.w);
  const x1 = Math.floor(geo.x + col1 * geo.w);
  for (let y = y0; y < y1; ++y)
    for (let x = x0; x < x1; ++x) {
      ++all;
      if (near(img.at(x, y), colour, 24)) ++n;
    }
  return { n, all };
}

// ---- The cases ----

const FIXTURE = [
  "A small table of one's own",
  "STARTOFDATA",
  "; name      in      mm      tpi    mm",
  "WIDGET 7    0.3100  7.8740 19.000 1.3368",
  "GADGET 7    0.3110  7.8994 21.000 1.2095",
  "SPROCKET    0.5000 12.7000 13.000 1.9538",
  "ENDOFDATA",
  "",
].join("\n");

function record(i) {
  return `T${String(i).padEnd(11)}0.2500  6.3500 20.000 1.2700`;
}
const OVERFULL = ["STARTOFDATA", ...Array.from({ length: 501 }, (_, i) => record(i)), "ENDOFDATA", ""].join(
  "\n"
);
const NOSTART = "No start line here, only words.\nWIDGET 7    0.3100  7.8740 19.000 1.3368\n";

// Searches typed into the page: tokens for the page, the same session as piped bytes for the
// Linux build, and the replies that the terminal echoes.
const SEARCHES = [
  {
    name: "A 0.25 Enter Enter lists the 1/4 threads",
    tokens: ["a", "0.25", "<Enter>", "<Enter>"],
    pipe: "a0.25\n\n",
    replies: ["0.25", ""],
    holds: "1/4",
  },
  {
    name: "Backspace edits the reply before Enter",
    tokens: ["b", "7", "<BSpace>", "6", "<Enter>", "0.5", "<Enter>"],
    pipe: "b6\n0.5\n",
    replies: ["6", "0.5"],
    holds: "M6",
  },
  {
    name: "Up and F1 are no option",
    tokens: ["<Up>", "<F1>"],
    pipe: "\0\0",
    replies: [],
    holds: "NOT A VALID OPTION",
    flashes: 2,
  },
  {
    name: "M shows the menu again and a pitch search lists",
    tokens: ["m", "d", "1.25", "<Enter>", "<Enter>"],
    pipe: "md1.25\n\n",
    replies: ["1.25", ""],
    holds: "1.2500",
  },
];

const TABLES = [
  {
    name: "a table of one's own is searched",
    content: FIXTURE,
    tokens: ["a", "0.31", "<Enter>", "<Enter>"],
    pipe: "a0.31\n\n",
    replies: ["0.31", ""],
    holds: "WIDGET",
  },
  {
    name: "a table without a start line gives an empty listing",
    content: NOSTART,
    tokens: ["a", "0.31", "<Enter>", "<Enter>"],
    pipe: "a0.31\n\n",
    replies: ["0.31", ""],
    holds: "Name, diam",
  },
  {
    name: "a table of too many records gives the loader's message and ends",
    content: OVERFULL,
    tokens: [],
    pipe: "",
    replies: [],
    holds: "More than maximum",
    ends: 1,
  },
];

function expect(c, dir = datadir) {
  const want = termscreen(linuxrun(linux, dir, c.pipe).out, c.replies);
  // A comparison is only as good as what it compares: the session must show what it is for.
  if (!want.some((l) => l.includes(c.holds)))
    throw new Error(`the Linux build's screen lacks "${c.holds}":\n${shown(want)}`);
  return want;
}

async function pagebasics(tab) {
  const { page } = tab;
  const facts = await page.evaluate(() => ({
    lang: document.documentElement.lang,
    title: document.title,
    links: [...document.querySelectorAll("a[href]")].map((a) => a.getAttribute("href")),
    scripts: [...document.querySelectorAll("script")].map((s) => ({ src: s.getAttribute("src"), type: s.type })),
  }));
  if (facts.lang !== "en") throw new Error(`lang is "${facts.lang}"`);
  if (!/threadfind/.test(facts.title)) throw new Error(`title is "${facts.title}"`);
  for (const href of facts.links) {
    if (/^[a-z]+:/i.test(href)) throw new Error(`a link off the page's folder: ${href}`);
    if (href === "threadfind.txt" && process.env.TF_PAGE_NO_MANUAL) continue;
    if (!fs.existsSync(path.join(pagedir, href))) throw new Error(`a link to a missing file: ${href}`);
  }
  for (const s of facts.scripts) {
    if (!s.src || s.type) throw new Error(`not a plain script of the folder: ${JSON.stringify(s)}`);
    if (!fs.existsSync(path.join(pagedir, s.src))) throw new Error(`a missing script: ${s.src}`);
  }
}

const CASES = [
  [
    "the first screen: the menu in bright yellow on green, for screen readers too",
    async () => {
      const tab = await open();
      const { page } = tab;
      const want = menuscreen();
      await waitscreen(page, want, "menu");
      const ms = Date.now() - tab.started;
      const inpage = await page.evaluate(() => performance.now());
      console.log(`benchmark: page_to_menu_ms ${ms} (opening the page to the menu on screen; ` +
                  `${Math.round(inpage)} ms since the page's navigation started)`);
      // The screen reader's rows follow the screen a moment later.
      const end = Date.now() + WAIT;
      for (let r = await readerrows(page); r.join("\n") !== want.join("\n"); r = await readerrows(page)) {
        if (Date.now() > end) throw new Error(`the screen reader's rows differ:\n${shown(r)}`);
        await sleep(POLL);
      }
      await pagebasics(tab);
      const shot = path.join(outdir, "web-first-screen.png");
      await (await page.$("#screen")).screenshot({ path: shot });
      const full = await page.screenshot();
      const img = decode(full);
      const geo = await cells(page);
      // The menu's first line is bright yellow text on green; a row left empty is all green.
      const text = census(img, geo, 0, 0, want[0].length, BRIGHTYELLOW);
      const ground = census(img, geo, 0, 0, want[0].length, GREEN);
      const empty = census(img, geo, 15, 0, COLS, GREEN);
      const emptyyellow = census(img, geo, 15, 0, COLS, BRIGHTYELLOW);
      if (text.n < text.all / 50) throw new Error(`too little bright yellow in the text: ${text.n}/${text.all}`);
      if (ground.n < ground.all / 2) throw new Error(`the text's ground is not green: ${ground.n}/${ground.all}`);
      if (empty.n < empty.all * 0.95) throw new Error(`an empty row is not green: ${empty.n}/${empty.all}`);
      if (emptyyellow.n !== 0) throw new Error(`yellow in an empty row: ${emptyyellow.n}`);
      console.log(`  screenshot: ${shot}`);
      await close(tab);
    },
  ],
  ...SEARCHES.map((c) => [
    c.name,
    async () => {
      const want = expect(c);
      const tab = await open();
      await menu(tab);
      if (c.flashes) await countflashes(tab.page);
      await keys(tab.page, c.tokens);
      await waitscreen(tab.page, want, "screen of the Linux build");
      if (c.flashes) {
        const n = await tab.page.evaluate(() => window.tfflashes);
        if (n !== c.flashes) throw new Error(`${n} flashes of the bell, not ${c.flashes}`);
      }
      if (c.holds === "1/4") {
        const shot = path.join(outdir, "web-search.png");
        await (await tab.page.$("#screen")).screenshot({ path: shot });
        console.log(`  screenshot: ${shot}`);
      }
      await close(tab);
    },
  ]),
  [
    "Ctrl-C over a selection copies it and Ctrl-V pastes it, as keys in order",
    async () => {
      const tab = await open();
      const { page } = tab;
      await tab.ctx.overridePermissions(pageurl.replace(/\/$/, ""), ["clipboard-read"]).catch(() => {});
      const fresh = await menu(tab);
      // The start of the menu's "M - ..." line: no key in it starts a search.
      const row = fresh.findIndex((l) => l.startsWith("M - "));
      const geo = await cells(page);
      const y = geo.y + (row + 0.5) * geo.h;
      await page.mouse.move(geo.x + 0.2 * geo.w, y);
      await page.mouse.down();
      await page.mouse.move(geo.x + 2.8 * geo.w, y, { steps: 5 });
      await page.mouse.up();
      for (const k of ["c", "v"]) {
        await page.keyboard.down("Control");
        await page.keyboard.press(k);
        await page.keyboard.up("Control");
      }
      await keys(page, ["m"]);
      const clip = await page.evaluate(() => navigator.clipboard.readText());
      if (clip === "" || !fresh[row].startsWith(clip) || /[a-dA-D]/.test(clip))
        throw new Error(`the copy holds "${clip}", not the start of "${fresh[row]}"`);
      // Neither chord reached the program: the pasted keys and the m, and nothing else.
      const want = termscreen(linuxrun(linux, datadir, clip + "m").out, []);
      await waitscreen(page, want, "the pasted keys and the m");
      await close(tab);
    },
  ],
  [
    "keys typed before the program has started run both of their searches in order",
    async () => {
      const c = {
        tokens: ["a", "0.25", "<Enter>", "<Enter>", "c", "20", "<Enter>", "0", "<Enter>"],
        pipe: "a0.25\n\nc20\n0\n",
        replies: ["0.25", "", "20", "0"],
        holds: "20.0000",
      };
      const want = expect(c);
      const tab = await open({ early: true, hold: true });
      const end = Date.now() + WAIT;
      while (!tab.held) {
        if (Date.now() > end) throw new Error("the program's file was never asked for");
        await sleep(POLL);
      }
      await keys(tab.page, c.tokens);
      const before = await rows(tab.page);
      if (before.some((l) => l !== "")) throw new Error(`the program ran before it was let go:\n${shown(before)}`);
      await tab.held.continue();
      await waitscreen(tab.page, want, "both searches");
      await close(tab);
    },
  ],
  [
    "a pasted burst of keys and replies runs both of its searches in order",
    async () => {
      const c = { pipe: "a0.25\n\nd1.25\n2\nm", replies: ["0.25", "", "1.25", "2"], holds: "1.2500" };
      const want = expect(c);
      const tab = await open();
      await menu(tab);
      await paste(tab.page, "a0.25\n\nd1.25\n2\nm");
      await waitscreen(tab.page, want, "both searches and the menu");
      await close(tab);
    },
  ],
  [
    "Escape ends, the page says so, and a key or a tap starts afresh with nothing kept",
    async () => {
      const tab = await open();
      const { page } = tab;
      const fresh = await menu(tab);
      if ((await statustext(page)) !== "") throw new Error("a status before the end");
      await keys(page, ["<Escape>"]);
      await waitstatus(page, (s) => /ended/.test(s), "word of the end");
      // The key that starts afresh is not a key of the new run: the fresh menu stands alone.
      await keys(page, ["x"]);
      await waitstatus(page, (s) => s === "", "status cleared");
      await waitscreen(page, fresh, "fresh menu after a key");
      // A key typed after the quit key of the same paste is not kept for the next run.
      await paste(page, "qa");
      await waitstatus(page, (s) => /ended/.test(s), "word of the end after q");
      await page.click("#screen");
      await waitstatus(page, (s) => s === "", "status cleared by a tap");
      await sleep(200); // time for a kept key to show, were one kept
      await waitscreen(page, fresh, "fresh menu after a tap");
      await close(tab);
    },
  ],
  ...TABLES.map((c) => [
    c.name,
    async () => {
      const dir = fs.mkdtempSync(path.join(os.tmpdir(), "tf-table-"));
      const file = path.join(dir, "BOLTSPEC.DAT");
      fs.writeFileSync(file, c.content, "latin1");
      const want = expect(c, dir);
      const tab = await open();
      const { page } = tab;
      await menu(tab);
      const input = await page.$('input[type=file]');
      const label = await page.$eval('label[for="table"]', (l) => l.textContent);
      if (label !== "Open table\u2026") throw new Error(`the file input's label is "${label}"`);
      await input.uploadFile(file);
      if (c.ends) {
        await waitstatus(page, (s) => new RegExp(`ended.*${c.ends}`).test(s), "end with its exit code");
        await waitscreen(page, want, "loader's answer");
      } else {
        await waitscreen(page, menuscreen(), "fresh menu on the table");
        await keys(page, c.tokens);
        await waitscreen(page, want, "search of the table");
      }
      const named = await page.$eval("#tablename", (e) => e.textContent);
      if (!named.includes("BOLTSPEC.DAT")) throw new Error(`the table in use is not named: ${named}`);
      await close(tab);
      fs.rmSync(dir, { recursive: true });
    },
  ]),
  [
    "a table dropped on the page is searched, and the shipped one comes back on request",
    async () => {
      const dir = fs.mkdtempSync(path.join(os.tmpdir(), "tf-table-"));
      fs.writeFileSync(path.join(dir, "BOLTSPEC.DAT"), FIXTURE, "latin1");
      const own = TABLES[0];
      const wantown = expect(own, dir);
      const wantshipped = expect(SEARCHES[0]);
      const tab = await open();
      const { page } = tab;
      await menu(tab);
      await page.evaluate((content) => {
        const dt = new DataTransfer();
        dt.items.add(new File([content], "mytable.dat"));
        document.body.dispatchEvent(new DragEvent("drop", { dataTransfer: dt, bubbles: true, cancelable: true }));
      }, FIXTURE);
      await waitfor(page, (r) => r.join("\n") === menuscreen().join("\n"), "fresh menu");
      await page.waitForFunction(() => document.getElementById("tablename").textContent.includes("mytable.dat"));
      await keys(page, own.tokens);
      await waitscreen(page, wantown, "search of the dropped table");
      await page.click("#shipped");
      await menu(tab);
      await keys(page, SEARCHES[0].tokens);
      await waitscreen(page, wantshipped, "search of the shipped table");
      await close(tab);
      fs.rmSync(dir, { recursive: true });
    },
  ],
  [
    "a 360x740 touch screen: the terminal fits, the on-screen keys work by taps",
    async () => {
      const c = SEARCHES[0];
      const want = expect(c);
      const tab = await open({
        viewport: { width: 360, height: 740, isMobile: true, hasTouch: true, deviceScaleFactor: 1 },
      });
      const { page } = tab;
      await menu(tab);
      // Measured against the screen's own width: a phone widens its layout to what is wider.
      const fit = await page.evaluate(() => ({
        scroll: document.documentElement.scrollWidth,
        right: document.querySelector(".xterm-screen").getBoundingClientRect().right,
      }));
      fit.inner = page.viewport().width;
      if (fit.scroll > fit.inner) throw new Error(`sideways scrolling: ${fit.scroll} > ${fit.inner}`);
      if (fit.right > fit.inner) throw new Error(`the terminal runs past the screen: ${fit.right}`);
      const names = await page.$$eval("#keys button", (bs) =>
        bs.map((b) => b.getAttribute("aria-label") || b.textContent.trim())
      );
      const wantnames = ["A", "B", "C", "D", "M", "Q", "Enter", "Escape", "Backspace"];
      if (names.join(",") !== wantnames.join(","))
        throw new Error(`on-screen keys named ${names.join(",")}`);
      const tap = async (name) => {
        const b = await page.$(`#keys button[aria-label="${name}"], #keys button[data-key="${name}"]`);
        await b.tap();
      };
      const mode = () => page.$eval(".xterm-helper-textarea", (t) => t.getAttribute("inputmode"));
      await tap("A");
      await waitfor(page, (r) => r.some((l) => l.startsWith("Thread diameter")), "value prompt");
      if ((await mode()) !== "decimal") throw new Error(`a value prompt's input mode is ${await mode()}`);
      await keys(page, ["0.255"]);
      await tap("Backspace");
      await tap("Enter");
      await tap("Enter");
      await waitscreen(page, want, "the search by taps");
      if ((await mode()) === "decimal") throw new Error("the menu keeps the numeric keyboard");
      const shot = path.join(outdir, "web-phone.png");
      await page.screenshot({ path: shot });
      console.log(`  screenshot: ${shot}`);
      await tap("Escape");
      await waitstatus(page, (s) => /ended/.test(s), "word of the end");
      await page.tap("#screen");
      await waitscreen(page, menuscreen(), "fresh menu after a tap");
      await close(tab);
    },
  ],
];

// Whether a screen shows that the program has taken a case's last key: the menu's prompt is
// its last line (on the bottom row, with c.bottom) and c.settled is on c.count rows.
function settled(r, c) {
  let last = r.length - 1;
  while (last > 0 && r[last] === "") --last;
  if (!r[last].startsWith(PROMPT.trimEnd())) return false;
  if (c.bottom && last !== ROWS - 1) return false;
  return r.filter((l) => l.includes(c.settled)).length >= (c.count || 1);
}

async function main() {
  const argv = process.argv.slice(2);
  let screens = null;
  if (argv[0] === "--screens") {
    screens = { cases: JSON.parse(fs.readFileSync(argv[1], "utf8")), out: argv[2] };
    argv.splice(0, 3);
  }
  [pagedir, linux, datadir, outdir] = argv;
  if (!pagedir) {
    console.error("usage: browser_test.js PAGEDIR LINUXPROG DATADIR OUTDIR");
    process.exit(2);
  }
  pagedir = path.resolve(pagedir);
  if (linux) linux = path.resolve(linux);
  if (datadir) datadir = path.resolve(datadir);
  if (!fs.existsSync(path.join(pagedir, "index.html")) || !fs.existsSync(path.join(pagedir, "threadfind.js")))
    skip(`no page in ${pagedir} (the web build's page target)`);
  pageurl = pathToFileURL(pagedir).href + "/";
  const profile = await launch();
  let failed = 0;
  let passed = 0;
  try {
    if (screens) {
      // The screen after each case's keys, typed at the menu of a fresh page.
      const got = {};
      for (const c of screens.cases) {
        const tab = await open();
        await waitfor(tab.page, (r) => r.some((l) => l.startsWith(PROMPT.trimEnd())), "menu");
        await keys(tab.page, c.tokens);
        await waitfor(tab.page, (r) => settled(r, c), `"${c.settled}" and the menu's prompt last`);
        await sleep(300); // nothing more is coming: the program waits for a key
        got[c.name] = await rows(tab.page);
        await close(tab);
      }
      fs.writeFileSync(screens.out, JSON.stringify(got, null, 1));
      return;
    }
    fs.mkdirSync(outdir, { recursive: true });
    for (const [name, run] of CASES) {
      try {
        await run();
        ++passed;
        console.log(`ok: ${name}`);
      } catch (e) {
        ++failed;
        console.log(`FAILED: ${name}\n  ${String(e.stack || e).replace(/\n/g, "\n  ")}`);
      }
    }
    console.log(`${passed} passed, ${failed} failed`);
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  process.exit(failed ? 1 : 0);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
