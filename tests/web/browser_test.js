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
const { pathToFileURL } = require("url");
const { decode } = require("./png.js");
const screens = require("./screens.js");
const chromium = require("./chromium.js");

// WAIT: how long any one wait may take (TF_BROWSER_WAIT seconds): CI machines are slow and
// shared, and a wait ends as soon as what it looks for is there.
const { WAIT, FIXTURE, linuxrun } = screens;
const POLL = 25;
const COLS = 80;
const ROWS = 25;
const texts = require("../common/texts.js");
const { PROMPT } = texts;

const { skip } = chromium;
const puppeteer = chromium.puppeteer();

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// ---- The expected screen, from the Linux build's piped transcript ----

// The screen a terminal of 80x25 shows once the transcript of a piped run is on it, each
// reply echoed after its prompt as a terminal echoes what is typed. The piped run ends at the
// end of its input, whose line end after the last prompt the screen has not seen yet.
function termscreen(piped, replies, rows = ROWS) {
  for (const l of screens.termlines(piped, replies))
    if (l.length > COLS) throw new Error(`a line wider than the screen: ${l}`);
  return screens.termscreen(piped, replies, rows);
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
  browser = await chromium.launch(puppeteer, profile, { more: ["--disable-quic"] });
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
  if (opts.media) {
    const cdp = await page.createCDPSession();
    await cdp.send("Emulation.setEmulatedMedia", { features: opts.media });
  }
  if (opts.fontsize) {
    const cdp = await page.createCDPSession();
    await cdp.send("Page.setFontSizes", { fontSizes: { standard: opts.fontsize, fixed: opts.fontsize } });
  }
  // With opts.worker "none", the browser gives the page no workers; with "failing", each
  // worker fails as it starts, before it has said anything.
  if (opts.worker === "none")
    await page.evaluateOnNewDocument(() => Object.defineProperty(window, "Worker", { value: undefined }));
  if (opts.worker === "failing")
    await page.evaluateOnNewDocument(() => {
      const Real = window.Worker;
      const failing = URL.createObjectURL(new Blob(['throw new Error("no worker here");']));
      window.Worker = function () {
        return new Real(failing);
      };
    });
  await page.setRequestInterception(true);
  page.on("request", (r) => {
    const url = r.url();
    // With opts.hold, the program's file is held back until the case lets it go: the page
    // is up, the program not yet there.
    if (opts.hold && url === pageurl + "threadfind.js" && !tab.held) {
      tab.held = r;
      return undefined;
    }
    // With opts.slow, the files named come late, as over a slow network; with opts.missing,
    // the files named are not there (at once, or late where they are slow too).
    const named = (files) => files !== undefined && files.some((f) => url === pageurl + f);
    const answer = named(opts.missing) ? () => r.abort("failed") : () => r.continue();
    if (named(opts.slow)) return void setTimeout(answer, 400);
    if (named(opts.missing)) return answer();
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

// Notes from now on when each of the bell's flashes of the screen starts (window.tfflashes, in
// ms), and whether the frame's gentler sign has shown (window.tfbell).
async function countflashes(page) {
  await page.evaluate(() => {
    window.tfflashes = [];
    window.tfbell = false;
    const el = document.getElementById("screen");
    let was = false;
    new MutationObserver(() => {
      const now = getComputedStyle(el).filter !== "none";
      if (now && !was) window.tfflashes.push(performance.now());
      was = now;
      if (el.classList.contains("bell")) window.tfbell = true;
    }).observe(el, { attributes: true, attributeFilter: ["class", "style"] });
  });
}

// Waits until the page has shown `n` flashes, then a moment more for any that should not come.
async function flashesafter(page, n) {
  const end = Date.now() + WAIT;
  while ((await page.evaluate(() => window.tfflashes.length)) < n && Date.now() < end) await sleep(POLL);
  await sleep(600);
  return page.evaluate(() => window.tfflashes);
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

const GREEN = [0x00, 0x7a, 0x00];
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
  // A file without a record is refused, and the table in use (the shipped one) searched.
  {
    name: "a table without a start line is refused, the shipped one kept",
    content: NOSTART,
    refused: "it holds no line STARTOFDATA, after which the records come",
    tokens: ["a", "0.25", "<Enter>", "<Enter>"],
    pipe: "a0.25\n\n",
    replies: ["0.25", ""],
    holds: "1/4",
  },
  {
    name: "an empty file is refused, the shipped one kept",
    content: "",
    refused: "it is empty",
    tokens: ["a", "0.25", "<Enter>", "<Enter>"],
    pipe: "a0.25\n\n",
    replies: ["0.25", ""],
    holds: "1/4",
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
    if (href.startsWith("#")) continue; // a view of the page itself
    if (/^[a-z]+:/i.test(href)) throw new Error(`a link off the page's folder: ${href}`);
    if (href === "threadfind.txt" && process.env.TF_PAGE_NO_MANUAL) continue;
    if (!fs.existsSync(path.join(pagedir, href))) throw new Error(`a link to a missing file: ${href}`);
  }
  for (const s of facts.scripts) {
    if (!s.src || s.type) throw new Error(`not a plain script of the folder: ${JSON.stringify(s)}`);
    if (!fs.existsSync(path.join(pagedir, s.src))) throw new Error(`a missing script: ${s.src}`);
  }
}

// ---- The page's own look and behaviour: sizes, keys, focus, colours, bell, screen readers ----

const PHONE = { isMobile: true, hasTouch: true, deviceScaleFactor: 1 };
const MINCOLS = 52; // the longest line of the menu and of a listing of the shipped table

// What the page's terminal and keys measure, in CSS pixels.
async function layout(page) {
  return page.evaluate(() => {
    const box = (e) => {
      const r = e.getBoundingClientRect();
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
    };
    const rows = [...document.querySelectorAll(".xterm-rows > div")];
    const prompts = rows.filter((d) => d.textContent.startsWith("(A,B,C,D,M,Q) ?"));
    return {
      inner: window.innerWidth,
      innerh: window.innerHeight,
      scroll: document.documentElement.scrollWidth,
      scrolly: window.scrollY,
      term: box(document.querySelector(".xterm-screen")),
      frame: box(document.getElementById("screen")),
      room: document.getElementById("room").clientWidth,
      bar: document.querySelector(".xterm-scrollable-element > .scrollbar.vertical").getBoundingClientRect().width,
      font: parseFloat(getComputedStyle(document.querySelector(".xterm-rows")).fontSize),
      rem: parseFloat(getComputedStyle(document.documentElement).fontSize),
      // A run of cells drawn in one piece gives the cells' width.
      cols: (() => {
        const run = rows[0].querySelector("span") || rows[0];
        const w = run.getBoundingClientRect().width / run.textContent.length;
        return Math.round(document.querySelector(".xterm-screen").getBoundingClientRect().width / w);
      })(),
      rows: rows.length,
      prompt: prompts.length ? box(prompts[prompts.length - 1]) : null,
      keys: [...document.querySelectorAll("#keys button")]
        .filter((b) => b.offsetParent !== null)
        .map((b) => ({ name: b.textContent.trim(), ...box(b) })),
    };
  });
}

async function tapkey(page, name) {
  await sleep(screens.settlewait(await page.evaluate(screens.keysetage)));
  for (const k of await page.$$("#keys button")) {
    const ok = await k.evaluate((e, n) => e.offsetParent !== null && e.textContent.trim() === n, name);
    if (ok) return k.tap();
  }
  throw new Error(`no on-screen key "${name}" shown`);
}

// The piped transcript's lines as a terminal of `rows` shows them, from the first line on.
function termlines(piped, replies) {
  return termscreen(piped, replies, 10000).filter((l, i, all) => all.slice(i).some((m) => m !== ""));
}

// One swipe of a finger over the terminal, by dy pixels (down shows earlier lines).
async function swipe(page, geo, dy) {
  const x = geo.left + geo.width / 2;
  const y0 = dy > 0 ? geo.top + 10 : geo.bottom - 10;
  await page.touchscreen.touchStart(x, y0);
  for (let i = 1; i <= 8; ++i) await page.touchscreen.touchMove(x, y0 + (dy * i) / 8);
  await page.touchscreen.touchEnd();
}

const PHONES = [
  [320, 568],
  [360, 740],
  [375, 667],
  [390, 844],
  [412, 915],
  [430, 932],
];

// Each phone size upright, and held sideways after it was opened upright (a rotation).
const SIZES = [
  ...PHONES.map(([w, h]) => ({ w, h, name: `${w}x${h} upright` })),
  ...PHONES.map(([w, h]) => ({ w: h, h: w, turned: true, name: `${h}x${w} sideways, turned from upright` })),
];

function checkfit(l, c) {
  const bad = [];
  if (l.scroll > l.inner) bad.push(`the page scrolls sideways: ${l.scroll} > ${l.inner}`);
  if (l.frame.right > l.inner + 0.5 || l.frame.left < 0) bad.push(`the terminal's frame runs past the screen`);
  if (l.term.right > l.frame.right + 0.5) bad.push(`the terminal runs past its frame: ${l.term.right} > ${l.frame.right}`);
  if (l.cols < MINCOLS || l.cols > COLS) bad.push(`${l.cols} columns`);
  if (l.rows > ROWS) bad.push(`${l.rows} rows`);
  const cell = l.term.width / l.cols;
  // The columns' room: the terminal's, less its frame's border and its scrollbar beside them.
  const width = l.room - 2 - l.bar;
  if (l.cols < COLS && l.term.width + cell <= width) bad.push(`room for more than ${l.cols} columns`);
  if (c.w >= 360 && l.font < 11) bad.push(`a font of ${l.font} px`);
  if (l.font > l.rem) bad.push(`a font of ${l.font} px above 1rem`);
  // A font below 1rem is as large as 52 columns allow: they fill the room.
  if (l.font < l.rem && (l.cols !== MINCOLS || l.term.width < 0.98 * width))
    bad.push(`a font of ${l.font} px with ${l.cols} columns ${l.term.width} px wide in ${l.room} px`);
  if (!c.turned && l.rows !== ROWS) bad.push(`${l.rows} rows upright`);
  for (const k of l.keys)
    if (k.width < 44 || k.height < 44) bad.push(`the key ${k.name} is ${k.width}x${k.height}`);
  // The prompt line and every key on the screen at once, the page unscrolled.
  if (l.scrolly !== 0) bad.push(`the page scrolled to ${l.scrolly}`);
  if (!l.prompt || l.prompt.bottom > l.innerh) bad.push(`the prompt line is off the screen`);
  for (const k of l.keys)
    if (k.top < 0 || k.bottom > l.innerh) bad.push(`the key ${k.name} is off the screen (${k.top}-${k.bottom})`);
  return bad;
}

const LONG = { pipe: "d1.5\n\n", replies: ["1.5", ""], taps: ["D", "1", ".", "5", "Enter", "Enter"] };

const SIZECASES = SIZES.map((c) => [
  `a phone at ${c.name}: the terminal fits, keys of 44 px, a long listing read whole`,
  async () => {
    const up = c.turned ? { width: c.h, height: c.w } : { width: c.w, height: c.h };
    const tab = await open({ viewport: { ...up, ...PHONE } });
    const { page } = tab;
    await waitfor(page, (r) => r.some((l) => l.startsWith(PROMPT.trimEnd())), "menu");
    if (c.turned) await page.setViewport({ width: c.w, height: c.h, ...PHONE });
    // A rotation is followed by a re-fit: the checks hold once it is done.
    let l;
    const end = Date.now() + WAIT;
    for (;;) {
      l = await layout(page);
      if (checkfit(l, c).length === 0 || Date.now() > end) break;
      await sleep(POLL);
    }
    const bad = checkfit(l, c);
    console.log(`  ${c.w}x${c.h}: font ${l.font} px, ${l.cols}x${l.rows}, terminal ${Math.round(l.term.width)} px ` +
                `in ${l.room} px, keys ${Math.min(...l.keys.map((k) => k.width)).toFixed(1)}x` +
                `${Math.min(...l.keys.map((k) => k.height)).toFixed(1)} px`);
    if (bad.length) throw new Error(bad.join("; "));
    // The number pad fits as the menu's keys do.
    await tapkey(page, "D");
    await waitfor(page, (r) => r.some((x) => x.startsWith("Thread pitch")), "value prompt");
    const pad = checkfit(await layout(page), c);
    if (pad.length) throw new Error(`with the number pad: ${pad.join("; ")}`);
    for (const k of LONG.taps.slice(1)) await tapkey(page, k);
    const piped = linuxrun(linux, datadir, LONG.pipe).out;
    const all = termlines(piped, LONG.replies);
    // The listing (37 threads or more) is longer than the screen: only its end is in sight.
    if (all.filter((x) => /^\s*\d+: /.test(x)).length < 37) throw new Error("the long listing is short");
    // No line wraps: the screen shows the transcript's last lines as they are.
    await waitscreen(page, termscreen(piped, LONG.replies, l.rows), "the long listing's end");
    // And the finger scrolls the terminal back to the listing's first lines.
    const geo = (await layout(page)).term;
    const top = all.slice(0, l.rows);
    for (let i = 0; i < 20 && (await rows(page)).join("\n") !== top.join("\n"); ++i) await swipe(page, geo, geo.height * 0.6);
    await waitscreen(page, top, "the start of the transcript after swipes");
    if ((await page.evaluate(() => window.scrollY)) !== 0 && c.turned) throw new Error("the page scrolled, not the terminal");
    await close(tab);
  },
]);

const MENUKEYS = ["A", "B", "C", "D", "M", "Q", "Esc", "Enter"];
const PADKEYS = ["1", "2", "3", "4", "5", "6", "7", "8", "9", "0", ".", "-", "e", "\u232b", "Esc", "Enter"];

// Each shown key's visible text, and whether its accessible name holds it (a key that shows
// a sign for a word, as Backspace does, is named by the word).
async function shownkeys(page) {
  const out = [];
  for (const b of await page.$$("#keys button")) {
    const text = await b.evaluate((e) => (e.offsetParent === null ? null : e.textContent.trim()));
    if (text === null) continue;
    const ax = await page.accessibility.snapshot({ root: b, interestingOnly: false });
    const name = ax ? ax.name : "";
    const word = /[\p{L}\p{N}]/u.test(text);
    if (word ? !name.toLowerCase().includes(text.toLowerCase()) : name === "")
      throw new Error(`the key "${text}" is named "${name}"`);
    out.push(text);
  }
  return out;
}

const PADS = [
  {
    name: "A 0.255, Backspace, Enter, Enter",
    taps: ["A", "0", ".", "2", "5", "5", "\u232b", "Enter", "Enter"],
    pipe: "a0.25\n\n",
    replies: ["0.25", ""],
    holds: "1/4",
  },
  {
    name: "B 6e0 Enter, -1 Enter",
    taps: ["B", "6", "e", "0", "Enter", "-", "1", "Enter"],
    pipe: "b6e0\n-1\n",
    replies: ["6e0", "-1"],
    holds: "Name, diam",
  },
];

const PADCASES = PADS.map((c) => [
  `the page's number pad at a value prompt, without the system keyboard: ${c.name}`,
  async () => {
    const want = expect(c);
    const tab = await open({ viewport: { width: 360, height: 740, ...PHONE } });
    const { page } = tab;
    await menu(tab);
    if ((await shownkeys(page)).join(" ") !== MENUKEYS.join(" "))
      throw new Error(`the menu's keys are ${(await shownkeys(page)).join(" ")}`);
    // The system keyboard is down (nothing has the focus) and stays down while keys are tapped.
    await page.evaluate(() => document.activeElement.blur());
    const area = ".xterm-helper-textarea";
    await tapkey(page, c.taps[0]);
    await waitfor(page, (r) => r.some((l) => l.startsWith("Thread")), "value prompt");
    const pad = await shownkeys(page);
    if (pad.join(" ") !== PADKEYS.join(" ")) throw new Error(`the number pad's keys are ${pad.join(" ")}`);
    const mode = await page.$eval(area, (t) => t.getAttribute("inputmode"));
    if (mode === "decimal" || mode === "numeric") throw new Error(`the system keyboard is asked for as ${mode}`);
    for (const k of c.taps.slice(1)) await tapkey(page, k);
    await waitscreen(page, want, "the search by taps");
    if (await page.$eval(area, (t) => t === document.activeElement)) throw new Error("a tap on a key brought the keyboard");
    if ((await shownkeys(page)).join(" ") !== MENUKEYS.join(" ")) throw new Error("the menu's keys are not back");
    // A tap on the terminal brings the system keyboard (the terminal takes the focus).
    await page.tap("#screen");
    if (!(await page.$eval(area, (t) => t === document.activeElement))) throw new Error("a tap on the terminal left it unfocused");
    await close(tab);
  },
]);

// A double or bounced tap on A: the number pad takes the menu's place at once, and the second
// tap, `gap` ms after the first, lands on the key now in A's place (1). It types nothing: one
// diameter prompt, no digit. Taps at a reader's pace then type every key in order.
const { SETTLE } = screens;
const BOUNCES = [80, 150, 250].map((gap) => [
  `two taps on A ${gap} ms apart give one diameter prompt and no digit, then taps type in order`,
  async () => {
    const want = expect(PADS[0]);
    const tab = await open({ viewport: { width: 360, height: 740, ...PHONE } });
    const { page } = tab;
    await menu(tab);
    await page.evaluate(() => document.activeElement.blur());
    const a = await page.$eval('#keys [data-key="A"]', (b) => {
      const r = b.getBoundingClientRect();
      return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
    });
    // When each click reached the page, and on which key.
    await page.evaluate(() => {
      window.tfclicks = [];
      document.getElementById("keys").addEventListener("click", (e) => window.tfclicks.push([e.timeStamp, e.target.textContent]), true);
    });
    const t0 = Date.now();
    await page.touchscreen.tap(a.x, a.y);
    await sleep(Math.max(0, gap - (Date.now() - t0)));
    await page.touchscreen.tap(a.x, a.y);
    const clicks = await page.evaluate(() => window.tfclicks);
    if (clicks.length !== 2) throw new Error(`the taps gave ${clicks.length} clicks`);
    const took = clicks[1][0] - clicks[0][0];
    if (took >= SETTLE) throw new Error(`the second tap came ${took.toFixed(0)} ms after the first: the machine is too slow for this case`);
    if (clicks[1][1] !== "1") throw new Error(`the second tap landed on "${clicks[1][1]}", not on the key in A's place`);
    await waitfor(page, (r) => r.some((l) => l.startsWith("Thread diameter")), "diameter prompt");
    await sleep(SETTLE);
    const r = await rows(page);
    const prompts = r.filter((l) => l.startsWith("Thread diameter"));
    if (prompts.length !== 1 || !/\?$/.test(prompts[0])) throw new Error(`after the taps: ${prompts.join(" | ")}`);
    // A reader's pace: each key after the last, once the number pad has been there a while.
    for (const k of PADS[0].taps.slice(1)) await tapkey(page, k);
    await waitscreen(page, want, "the search by taps after the double tap");
    await close(tab);
  },
]);

// The pixels that differ between two screenshots in a band around a box (a focus ring's place).
function ringpixels(a, b, r) {
  let n = 0;
  let all = 0;
  const x0 = Math.floor(r.left) - 5;
  const x1 = Math.ceil(r.right) + 5;
  const y0 = Math.floor(r.top) - 5;
  const y1 = Math.ceil(r.bottom) + 5;
  for (let y = y0; y < y1; ++y)
    for (let x = x0; x < x1; ++x) {
      if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) continue;
      if (x < 0 || y < 0 || x >= a.width || y >= a.height) continue;
      ++all;
      if (!near(a.at(x, y), b.at(x, y), 40)) ++n;
    }
  return { n, all };
}

// WCAG's relative luminance and contrast of two colours.
function luminance([r, g, b]) {
  const lin = (c) => ((c /= 255) <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4);
  return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}
function contrast(a, b) {
  const [x, y] = [luminance(a), luminance(b)].sort((p, q) => q - p);
  return (x + 0.05) / (y + 0.05);
}

// The commonest colour of a cell range (its ground) and the colour that stands out most on it.
function inks(img, geo, row, col0, col1) {
  const count = new Map();
  const px = [];
  for (let y = Math.ceil(geo.y + row * geo.h); y < Math.floor(geo.y + (row + 1) * geo.h); ++y)
    for (let x = Math.ceil(geo.x + col0 * geo.w); x < Math.floor(geo.x + col1 * geo.w); ++x) {
      const p = img.at(x, y).slice(0, 3);
      px.push(p);
      count.set(p.join(), (count.get(p.join()) || 0) + 1);
    }
  const ground = [...count.entries()].sort((p, q) => q[1] - p[1])[0][0].split(",").map(Number);
  let ink = ground;
  for (const p of px) if (contrast(p, ground) > contrast(ink, ground)) ink = p;
  return { ground, ink, ratio: contrast(ink, ground) };
}

const ZOOMS = [
  { name: "a browser font of 24 px", viewport: { width: 1400, height: 1000 }, fontsize: 24, font: 24, key: 66 },
  { name: "200 % zoom of 1000x800", viewport: { width: 500, height: 400, deviceScaleFactor: 2 }, font: 15.2, key: 44 },
];

const BELLS = [
  { name: "flashes, at most 3 in any second while a key is held", motion: "no-preference" },
  { name: "no flash where less motion is asked for, the frame lights up", motion: "reduce" },
];

const SHIFTS = [
  { name: "a desktop", viewport: { width: 1000, height: 800 } },
  { name: "a phone", viewport: { width: 360, height: 740, ...PHONE } },
];

const PAGECASES = [
  [
    "a change of the height alone (a phone's keyboard opening and closing) refits the rows",
    async () => {
      const tab = await open({ viewport: { width: 390, height: 844, ...PHONE } });
      const { page } = tab;
      await waitfor(page, (r) => r.some((l) => l.startsWith(PROMPT.trimEnd())), "menu");
      const tall = await layout(page);
      if (tall.rows !== ROWS) throw new Error(`${tall.rows} rows at 390x844`);
      for (const [height, fewer] of [[420, true], [844, false]]) {
        await page.setViewport({ width: 390, height, ...PHONE });
        let l;
        const end = Date.now() + WAIT;
        const fits = (x) => (fewer ? x.rows < ROWS : x.rows === ROWS) && x.cols === tall.cols && x.term.bottom <= x.innerh + 0.5;
        while (!fits((l = await layout(page))) && Date.now() < end) await sleep(POLL);
        if (!fits(l)) throw new Error(`at 390x${height}: ${l.cols}x${l.rows}, the terminal's foot at ${l.term.bottom} of ${l.innerh}`);
      }
      await close(tab);
    },
  ],
  [
    "after the end, Tab on the page moves the focus and starts nothing; another key starts afresh",
    async () => {
      const tab = await open();
      const { page } = tab;
      const fresh = await menu(tab);
      await keys(page, ["<Escape>"]);
      await waitstatus(page, (s) => /ended/.test(s), "word of the end");
      await page.evaluate(() => document.activeElement.blur());
      for (const chord of [["Tab"], ["Shift", "Tab"]]) {
        await page.evaluate(() => document.activeElement.blur());
        for (const k of chord.slice(0, -1)) await page.keyboard.down(k);
        await page.keyboard.press(chord[chord.length - 1]);
        for (const k of chord.slice(0, -1)) await page.keyboard.up(k);
        await sleep(300); // time for a start, were there one
        const s = await statustext(page);
        if (!/ended/.test(s)) throw new Error(`${chord.join("+")} on the page after the end: the status is "${s}"`);
        const at = await page.evaluate(() => document.activeElement !== document.body);
        if (!at) throw new Error(`${chord.join("+")} moved the focus nowhere`);
      }
      await page.evaluate(() => document.activeElement.blur());
      await page.keyboard.press("x");
      await waitstatus(page, (s) => s === "", "status cleared by a key on the page");
      await waitscreen(page, fresh, "fresh menu after a key on the page");
      await close(tab);
    },
  ],
  ...SIZECASES,
  ...PADCASES,
  ...BOUNCES,
  [
    "Tab and Shift+Tab leave the terminal, Tab is no key of the program's, every control shows a ring",
    async () => {
      const tab = await open({ viewport: { width: 1000, height: 1600 } });
      const { page } = tab;
      const fresh = await menu(tab);
      const focused = () =>
        page.evaluate(() => {
          const e = document.activeElement;
          if (!e || e === document.body) return "body";
          if (e.classList.contains("xterm-helper-textarea")) return "terminal";
          return e.id || e.getAttribute("href") || e.textContent.trim();
        });
      if ((await focused()) !== "terminal") throw new Error(`the page opens with the focus on ${await focused()}`);
      await page.keyboard.press("Tab");
      if ((await focused()) !== "A") throw new Error(`Tab from the terminal went to ${await focused()}`);
      await page.keyboard.down("Shift");
      await page.keyboard.press("Tab");
      const back = await focused();
      await page.keyboard.press("Tab");
      const out = await focused();
      await page.keyboard.up("Shift");
      if (back !== "terminal") throw new Error(`Shift+Tab from the first key went to ${back}`);
      if (out === "terminal") throw new Error("Shift+Tab cannot leave the terminal");
      await sleep(300);
      await waitscreen(page, fresh, "the menu untouched by Tab");
      // Each stop of Tab from the terminal on shows a ring that the page without focus lacks.
      await page.evaluate(() => document.activeElement.blur());
      const plain = decode(await page.screenshot());
      await page.click("#screen");
      const seen = [];
      for (let i = 0; i < 40; ++i) {
        const at = await focused();
        if (at === "body" || (i > 0 && at === "terminal")) break;
        seen.push(at);
        const r = await page.evaluate(() => {
          let e = document.activeElement;
          if (e.classList.contains("xterm-helper-textarea")) e = document.getElementById("screen");
          if (e.id === "table") e = e.closest("label");
          const b = e.getBoundingClientRect();
          return { left: b.left, top: b.top, right: b.right, bottom: b.bottom };
        });
        const ring = ringpixels(plain, decode(await page.screenshot()), r);
        if (ring.n < ring.all / 4) throw new Error(`no focus ring on ${at}: ${ring.n}/${ring.all} pixels changed`);
        await page.keyboard.press("Tab");
      }
      for (const want of ["terminal", ...MENUKEYS, "table", "threadfind.txt", "README.md", "LICENSE"])
        if (!seen.includes(want)) throw new Error(`Tab never reached ${want}: ${seen.join(", ")}`);
      // A key pressed from the keyboard that goes with its set leaves the focus on the new set.
      await page.focus('#keys button[data-key="A"]');
      await page.keyboard.press("Space");
      await waitfor(page, (r) => r.some((l) => l.startsWith("Thread diameter")), "value prompt");
      await page.waitForFunction(() => document.getElementById("keys").dataset.mode === "value");
      if ((await focused()) !== "1") throw new Error(`the focus went to ${await focused()} with the number pad`);
      await close(tab);
    },
  ],
  [
    "the colours as drawn: bright yellow on green at a contrast of 4.5:1 or more",
    async () => {
      const tab = await open();
      const { page } = tab;
      const want = await menu(tab);
      await sleep(700); // past the cursor's blink, which is on no text row
      const img = decode(await page.screenshot());
      const geo = await cells(page);
      for (let row = 0; row < 6; ++row) {
        const c = inks(img, geo, row, 0, want[row].length);
        const [r, g, b] = c.ground;
        const [R, G, B] = c.ink;
        if (!(g > 2 * r + 40 && g > 2 * b + 40)) throw new Error(`row ${row}'s ground is not green: ${c.ground}`);
        if (!(R > 200 && G > 200 && B < 160)) throw new Error(`row ${row}'s text is not yellow: ${c.ink}`);
        if (c.ratio < 4.5) throw new Error(`row ${row}: contrast ${c.ratio.toFixed(2)}:1 (${c.ink} on ${c.ground})`);
        if (row === 0) console.log(`  contrast ${c.ratio.toFixed(2)}:1, ${c.ink} on ${c.ground}`);
      }
      await close(tab);
    },
  ],
  ...ZOOMS.map((c) => [
    `sizes follow the reader's font and zoom: ${c.name}`,
    async () => {
      const tab = await open({ viewport: c.viewport, fontsize: c.fontsize });
      const { page } = tab;
      await waitfor(page, (r) => r.some((l) => l.startsWith(PROMPT.trimEnd())), "menu");
      const l = await layout(page);
      console.log(`  ${c.name}: font ${l.font} px, ${l.cols}x${l.rows}, keys ${Math.min(...l.keys.map((k) => k.height))} px`);
      if (l.font < c.font) throw new Error(`a terminal font of ${l.font} px, not ${c.font}`);
      if (l.cols < MINCOLS || l.scroll > l.inner) throw new Error(`${l.cols} columns, ${l.scroll} px wide`);
      for (const k of l.keys) if (k.height < c.key || k.width < c.key) throw new Error(`the key ${k.name} is ${k.width}x${k.height}`);
      await close(tab);
    },
  ]),
  ...BELLS.map((c) => [
    `the bell: ${c.name}`,
    async () => {
      const tab = await open({ media: [{ name: "prefers-reduced-motion", value: c.motion }] });
      const { page } = tab;
      await menu(tab);
      const fresh = termscreen(linuxrun(linux, datadir, "x".repeat(18)).out, []);
      await countflashes(page);
      // A held key: a bell every 80 ms for a second and a half.
      for (let i = 0; i < 18; ++i) {
        await page.keyboard.press("x");
        await sleep(80);
      }
      await waitscreen(page, fresh, "the menu after the bells");
      const times = await flashesafter(page, c.motion === "reduce" ? 1 : 4);
      if (c.motion === "reduce") {
        if (times.length) throw new Error(`${times.length} flashes where less motion is asked for`);
        if (!(await page.evaluate(() => window.tfbell))) throw new Error("no sign of the bell");
      } else {
        if (times.length < 4) throw new Error(`only ${times.length} flashes for 18 bells over 1.4 s`);
        for (let i = 0; i + 3 < times.length; ++i)
          if (times[i + 3] - times[i] < 1000) throw new Error(`4 flashes in ${Math.round(times[i + 3] - times[i])} ms`);
      }
      await close(tab);
    },
  ]),
  [
    "forced colours: no stray text on the screen, and the cursor shows",
    async () => {
      const tab = await open({ media: [{ name: "forced-colors", value: "active" }] });
      const { page } = tab;
      const want = await menu(tab);
      const geo = await cells(page);
      const prompt = want.findIndex((l) => l.startsWith(PROMPT.trimEnd()));
      let cursor = null;
      for (let i = 0; i < 4 && !cursor; ++i) {
        const img = decode(await page.screenshot());
        // Rows with no text are all ground; the text rows show their text and nothing over it.
        const blank = inks(img, geo, 15, 0, COLS);
        if (blank.ratio > 1.05) throw new Error(`stray marks on an empty row: ${blank.ink} on ${blank.ground}`);
        for (let row = 0; row < 6; ++row) {
          const tail = inks(img, geo, row, want[row].length + 1, COLS);
          if (tail.ratio > 1.05) throw new Error(`stray marks after row ${row}'s text: ${tail.ink}`);
          if (inks(img, geo, row, 0, want[row].length).ratio < 4.5) throw new Error(`row ${row}'s text is faint`);
        }
        const at = PROMPT.length;
        const c = census(img, geo, prompt, at, at + 1, blank.ground);
        if (c.n < c.all / 2) cursor = c;
        else await sleep(350);
      }
      if (!cursor) throw new Error("no cursor in four looks");
      await close(tab);
    },
  ],
  [
    "each listing reaches screen readers whole, and the next key leaves it",
    async () => {
      const tab = await open();
      const { page } = tab;
      await menu(tab);
      const piped = linuxrun(linux, datadir, LONG.pipe + "m").out;
      const all = termlines(piped, LONG.replies).map((l) => l.trimEnd()).filter((l) => l !== "");
      const head = all.findIndex((l) => l.startsWith("Name, diam"));
      const listing = all.slice(head, all.indexOf(PROMPT.trimEnd(), head) + 1);
      const menulines = all.slice(0, all.indexOf(PROMPT.trimEnd()) + 1);
      const blocks = () =>
        page.evaluate(() => {
          const log = document.getElementById("said");
          if (log.getAttribute("role") !== "log" && log.getAttribute("aria-live") !== "polite") return null;
          return [...log.children].map((b) => [...b.children].map((l) => l.textContent.trimEnd()));
        });
      await keys(page, ["d", "1.5", "<Enter>", "<Enter>"]);
      const has = (bs, want) => bs && bs.some((b) => b.join("\n") === want.join("\n"));
      const end = Date.now() + WAIT;
      while (!has(await blocks(), listing)) {
        if (Date.now() > end) throw new Error(`no block of the whole listing:\n${JSON.stringify(await blocks(), null, 1)}`);
        await sleep(POLL);
      }
      if (listing.length < 39) throw new Error("the listing compared is short");
      if (!has(await blocks(), menulines)) throw new Error("the first menu is not in the log");
      // No other live region says the output again (in pieces, as the terminal's own would).
      // The terminal's own fills its region about a second after the output: looked at for 2 s.
      const speakers = () =>
        page.evaluate(() =>
          [...document.querySelectorAll("[aria-live], [role=log], [role=alert], [role=status]")]
            .filter((e) => e.id !== "said" && e.id !== "status" && e.getAttribute("aria-live") !== "off")
            .filter((e) => e.textContent.trim() !== "")
            .map((e) => `${e.className}: ${e.textContent.slice(0, 40)}`)
        );
      for (let t = Date.now() + 2000, others = []; Date.now() < t; await sleep(100))
        if ((others = await speakers()).length) throw new Error(`other live regions speak: ${others.join(" | ")}`);
      await keys(page, ["m"]);
      while (!((await blocks()).slice(-1)[0].join("\n") === menulines.join("\n"))) {
        if (Date.now() > end) throw new Error(`no menu after the listing:\n${JSON.stringify(await blocks(), null, 1)}`);
        await sleep(POLL);
      }
      if (!has(await blocks(), listing)) throw new Error("the next key wiped the listing");
      await close(tab);
    },
  ],
  ...SHIFTS.map((c) => [
    `the terminal's place is kept before it is drawn: layout shift under 0.1 on ${c.name}`,
    async () => {
      // The terminal library and the program come late, as over a slow network: the page has
      // been drawn without them first.
      const tab = await open({ viewport: c.viewport, slow: ["xterm.js", "threadfind.js"] });
      const { page } = tab;
      await waitfor(page, (r) => r.some((l) => l.startsWith(PROMPT.trimEnd())), "menu");
      const shift = await page.evaluate(
        () =>
          new Promise((resolve) => {
            let sum = 0;
            new PerformanceObserver((list) => {
              for (const e of list.getEntries()) if (!e.hadRecentInput) sum += e.value;
            }).observe({ type: "layout-shift", buffered: true });
            setTimeout(() => resolve(sum), 300);
          })
      );
      const painted = await page.evaluate(() => performance.getEntriesByType("paint").length);
      console.log(`  layout shift ${shift.toFixed(4)} (${painted} paints before the terminal)`);
      if (!painted) throw new Error("the page was not drawn before the terminal came");
      if (shift >= 0.1) throw new Error(`cumulative layout shift ${shift.toFixed(3)}`);
      await close(tab);
    },
  ]),
];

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
        const n = (await flashesafter(tab.page, c.flashes)).length;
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
  ...[
    { worker: "none", slow: [], why: "the browser gives no worker" },
    { worker: "none", slow: ["start.js"], why: "the browser gives no worker (the program's file here before the page's start-up)" },
    { worker: "failing", slow: [], why: "the worker fails before it is heard from" },
    { worker: "failing", slow: ["threadfind.js"], why: "the worker fails before the program's file is here" },
  ].map(({ worker, slow, why }) => [
    `where ${why}, the program runs on the page's thread and searches`,
    async () => {
      const c = { pipe: "a0.25\n\n", replies: ["0.25", ""], holds: "1/4 UNC" };
      const want = expect(c);
      const tab = await open({ worker, slow });
      await menu(tab);
      const where = await tab.page.evaluate(() => document.getElementById("screen").dataset.program);
      if (where !== "page") throw new Error(`the program runs in the ${where}, not on the page's thread`);
      await keys(tab.page, ["a", "0.25", "<Enter>", "<Enter>"]);
      await waitscreen(tab.page, want, "the search");
      await close(tab);
    },
  ]),
  ...[[], ["threadfind.js"]].map((slow) => [
    "where the program's file is missing, the page says so and its terminal is there" +
      (slow.length ? " (found missing late)" : ""),
    async () => {
      const tab = await open({ missing: ["threadfind.js"], slow });
      const { page } = tab;
      await page.waitForFunction(
        () => document.getElementById("status").textContent.includes("threadfind.js could not be loaded") &&
          document.querySelector(".xterm-rows") !== null,
        { timeout: WAIT, polling: POLL }
      );
      await close(tab);
    },
  ]),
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
      const want = expect(c, c.refused ? datadir : dir);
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
      } else if (c.refused) {
        const why = `BOLTSPEC.DAT was not opened as a table: ${c.refused}. The table in use is kept.`;
        await waitstatus(page, (s) => s === why, "refusal");
        await keys(page, c.tokens);
        await waitscreen(page, want, "search of the table in use");
        const named = await page.$eval("#tablename", (e) => e.textContent);
        if (named !== "Table: Standard series.") throw new Error(`the table in use is named: ${named}`);
        await close(tab);
        fs.rmSync(dir, { recursive: true });
        return;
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
      await page.click("#standard");
      await menu(tab);
      await keys(page, SEARCHES[0].tokens);
      await waitscreen(page, wantshipped, "search of the shipped table");
      await close(tab);
      fs.rmSync(dir, { recursive: true });
    },
  ],
  [
    "the everyday threads by name beside the standard series, each searched in its folder",
    async () => {
      const c = { pipe: "b26.44\n\n", replies: ["26.44", ""], holds: "3/4 BSP tap" };
      const want = expect(c, path.join(datadir, "everyday"));
      const wantshipped = expect(SEARCHES[0]);
      const tab = await open();
      const { page } = tab;
      await menu(tab);
      const state = () =>
        page.evaluate(() => [
          document.getElementById("tablename").textContent,
          document.getElementById("standard").getAttribute("aria-pressed"),
          document.getElementById("everyday").getAttribute("aria-pressed"),
        ]);
      if ((await state()).join() !== "Table: Standard series.,true,false") throw new Error(`at the start: ${await state()}`);
      await page.click("#everyday");
      await menu(tab);
      if ((await state()).join() !== "Table: Everyday threads.,false,true") throw new Error(`on the everyday table: ${await state()}`);
      await keys(page, ["b", "26.44", "<Enter>", "<Enter>"]);
      await waitscreen(page, want, "search of the everyday table");
      await page.click("#standard");
      await menu(tab);
      if ((await state()).join() !== "Table: Standard series.,true,false") throw new Error(`back: ${await state()}`);
      await keys(page, SEARCHES[0].tokens);
      await waitscreen(page, wantshipped, "search of the standard table");
      await close(tab);
    },
  ],
  ...PAGECASES,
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
    // TF_BROWSER_ONLY: the cases whose names it matches, alone (for work on one of them).
    const only = process.env.TF_BROWSER_ONLY ? new RegExp(process.env.TF_BROWSER_ONLY) : null;
    for (const [name, run] of CASES) {
      if (only && !only.test(name)) continue;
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
