#!/usr/bin/env node
// The web page at the sizes of common phones, upright and on their side, in headless Chromium
// with touch (puppeteer-core): the page never scrolls sideways, the terminal's text is large
// enough to read and no line of the menu or of a listing wraps (the screen is compared with the
// Linux build's), under 360 px wide the terminal's font is the largest at which the
// longest line fits, the terminal's scrollbar lies over none of its columns once a listing is
// longer than the screen, the on-screen keys are large enough to tap, and on its side a phone
// shows the menu's prompt and the keys together. A rotation re-fits the terminal. With a larger
// text (the browser's font size) or a zoom, the terminal's font grows with it and its room
// scrolls sideways where its columns do not fit, the page not, and every key stays whole and
// within reach. After a listing taller than the screen, the page says how many of its lines lie
// above, and one swipe or Ctrl+Home shows the first of them.
//
//   phones_test.js PAGEDIR LINUXPROG DATADIR
//
// Exit code 77 (skipped) when chromium, node_modules or the page is missing.
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const { pathToFileURL } = require("url");
const { WAIT, linuxrun, termlines, termscreen, numbered, domrows } = require("./screens.js");
const chromium = require("./chromium.js");

const POLL = 25;
const texts = require("../common/texts.js");
const PROMPT = texts.PROMPT.trimEnd(); // as a screen row shows it
// Smallest font of the terminal at 360 px wide and more, and smallest on-screen key, in CSS px;
// the least share of the reader's font size that the terminal's font is (its LEAST).
const MINFONT = 11;
const MINKEY = 44;
const LEAST = 0.6;
// The menu's longest line, as long as the longest of a listing of the shipped table, and the
// least share of its room's width that a terminal whose font is sized for that line fills.
const LONGEST = texts.MENU_LINES.reduce((a, b) => (b.length > a.length ? b : a));
const FILL = 0.95;

const { skip } = chromium;
const puppeteer = chromium.puppeteer();

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Each row: the screen's width and height in CSS px; `from`, the size the page was opened at
// before the phone turned; `fontsize`, the browser's default font size in px (a reader's
// larger text); `zoom`, the browser's zoom (the CSS px of the screen fewer by as much).
const PHONES = [
  [320, 568],
  [360, 740],
  [375, 667],
  [390, 844],
  [412, 915],
  [430, 932],
];
const ROWS = [
  ...PHONES.map(([w, h]) => ({ width: w, height: h })),
  ...PHONES.map(([w, h]) => ({ width: h, height: w })),
  { width: 740, height: 360, from: { width: 360, height: 740 } },
  { width: 390, height: 844, from: { width: 844, height: 390 } },
  { width: 360, height: 740, fontsize: 24 },
  { width: 360, height: 740, fontsize: 32 },
  { width: 320, height: 568, fontsize: 32 },
  { width: 360, height: 740, zoom: 2 },
];

const zoomed = (s) => ({ width: s.width / (s.zoom || 1), height: s.height / (s.zoom || 1) });
const phone = (s) => ({ ...zoomed(s), isMobile: true, hasTouch: true, deviceScaleFactor: 2 * (s.zoom || 1) });
const label = (s) =>
  `${s.width}x${s.height}` + (s.fontsize ? ` at a font of ${s.fontsize} px` : "") + (s.zoom ? ` at ${s.zoom * 100} % zoom` : "");

async function waitrows(page, ok, what) {
  const end = Date.now() + WAIT;
  for (;;) {
    const r = await page.evaluate(domrows);
    if (ok(r)) return r;
    if (Date.now() > end) throw new Error(`no ${what} within ${WAIT} ms; screen:\n${numbered(r)}`);
    await sleep(POLL);
  }
}

// The page's screen equals the Linux build's for the same input on as many rows as it has: a
// line the terminal wrapped would take two rows.
async function sameas(page, env, piped, replies, holds) {
  const nrows = (await waitrows(page, (r) => r.length > 0, "terminal")).length;
  const want = termscreen(linuxrun(env.linux, env.dir, piped).out, replies, nrows);
  if (!want.some((l) => l.includes(holds)))
    throw new Error(`the Linux build's screen lacks "${holds}":\n${numbered(want)}`);
  try {
    await waitrows(page, (r) => r.join("\n") === want.join("\n"), "screen of the Linux build");
  } catch (e) {
    throw new Error(`${e.message}\nwanted:\n${numbered(want)}`);
  }
  return nrows;
}

// What the page shows at this moment: its widths, the terminal's font, the keys on screen and
// where the menu's prompt is.
function measure(prompt, longest) {
  const rows = [...document.querySelectorAll(".xterm-rows > div")];
  // The width of a cell, from the longest line's own width on the screen.
  const line = rows.find((d) => d.textContent.replace(/\u00a0/g, " ").trimEnd() === longest);
  let cellw = NaN;
  if (line) {
    // A range over its characters alone, not over the blank cells after them.
    const range = document.createRange();
    const walk = document.createTreeWalker(line, NodeFilter.SHOW_TEXT);
    let left = longest.length;
    range.setStart(line, 0);
    for (let t = walk.nextNode(); t; t = walk.nextNode()) {
      if (t.length >= left) {
        range.setEnd(t, left);
        break;
      }
      left -= t.length;
    }
    cellw = range.getBoundingClientRect().width / longest.length;
  }
  const at = rows.findIndex((d) => d.textContent.replace(/\u00a0/g, " ").startsWith(prompt));
  const box = (e) => {
    const r = e.getBoundingClientRect();
    return { top: r.top, bottom: r.bottom, left: r.left, right: r.right, width: r.width, height: r.height };
  };
  const keys = [...document.querySelectorAll("#keys button")]
    .filter((b) => b.getClientRects().length > 0)
    .map((b) => ({ name: b.getAttribute("aria-label") || b.textContent.trim(), ...box(b) }));
  const termrows = document.querySelector(".xterm-rows");
  // The terminal's scrollbar, at the right of its frame, and how far right its columns reach:
  // its rows' boxes, each as wide as all the columns (and clipping the text, whose glyphs laid
  // end to end may run a pixel past them).
  const bar = document.querySelector(".xterm-scrollable-element > .scrollbar.vertical");
  // Where the terminal is wider than its room: how far the room scrolls, and where the
  // terminal's right edge is, and the longest line's end, once it is scrolled to its end.
  const room = document.getElementById("room");
  const roombox = box(room);
  const left = room.scrollLeft;
  room.scrollLeft = room.scrollWidth;
  const reach = {
    screenright: document.querySelector(".xterm-screen").getBoundingClientRect().right,
    lineright: line ? line.getBoundingClientRect().right : NaN,
    scrolled: room.scrollLeft,
  };
  room.scrollLeft = left;
  // Every key whole and within reach: scrolled to, it is the element at its own middle.
  const covered = [];
  for (const b of document.querySelectorAll("#keys button")) {
    if (b.getClientRects().length === 0) continue;
    b.scrollIntoView({ block: "center", inline: "center" });
    const r = b.getBoundingClientRect();
    const at = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
    if (!(at === b || b.contains(at)) || r.left < -0.5 || r.right > innerWidth + 0.5)
      covered.push(b.getAttribute("aria-label") || b.textContent.trim());
  }
  scrollTo(0, 0);
  return {
    wide: room.classList.contains("wide"),
    roombox,
    reach,
    covered,
    bar: bar ? box(bar) : null,
    columnsright: Math.max(...rows.map((d) => d.getBoundingClientRect().right)),
    rootfont: parseFloat(getComputedStyle(document.documentElement).fontSize),
    room: document.getElementById("screen").parentElement.clientWidth,
    cols: Math.round(document.querySelector(".xterm-screen").getBoundingClientRect().width / cellw),
    inner: { width: innerWidth, height: innerHeight },
    scrollwidth: Math.max(document.documentElement.scrollWidth, document.body.scrollWidth),
    font: parseFloat(getComputedStyle(termrows).fontSize),
    screen: box(document.querySelector(".xterm-screen")),
    prompt: at < 0 ? null : box(rows[at]),
    keys,
  };
}

async function check(page, size, env) {
  await waitrows(page, (r) => r.some((l) => l.startsWith(PROMPT)), "menu's prompt");
  // The menu's longest lines, then a long listing of the shipped table (D, 1.5: its last rows).
  await sameas(page, env, "", [], LONGEST);
  const m = await page.evaluate(measure, PROMPT, LONGEST);
  const faults = [];
  const width = zoomed(size).width;
  // A phone widens its layout to what is wider than the screen: measured against the screen.
  if (m.scrollwidth > width) faults.push(`scrolls sideways: ${m.scrollwidth} px on ${width}`);
  if (m.roombox.right > width + 0.5) faults.push(`the terminal's room runs past the screen: ${m.roombox.right}`);
  if (!m.wide && m.screen.right > width + 0.5) faults.push(`the terminal runs past the screen: ${m.screen.right}`);
  // Wider than its room, the terminal scrolls in it to its last column and the longest line's end.
  if (m.wide && !(m.reach.scrolled > 0 && m.reach.screenright <= m.roombox.right + 0.5 && m.reach.lineright <= m.roombox.right + 0.5))
    faults.push(`the terminal's room does not scroll to its end: ${JSON.stringify(m.reach)} in ${JSON.stringify(m.roombox)}`);
  if (!size.zoom && !size.fontsize && m.wide) faults.push("the terminal is wider than its room at the reader's default size");
  if (width >= 360 && m.font < MINFONT) faults.push(`terminal font ${m.font} px, under ${MINFONT}`);
  // The terminal's text grows with the reader's own.
  if (m.font < LEAST * m.rootfont - 0.01) faults.push(`terminal font ${m.font} px, under ${LEAST} of ${m.rootfont}`);
  if (size.fontsize && m.rootfont !== size.fontsize) faults.push(`the page's font is ${m.rootfont} px, not the reader's`);
  if (!(m.cols >= LONGEST.length)) faults.push(`${m.cols} columns, fewer than the longest line's`);
  if (m.covered.length) faults.push(`keys not whole or out of reach: ${m.covered.join(", ")}`);
  // Narrower, the font is the largest at which the longest line fits: the terminal has that
  // many columns and fills its room's width.
  if (width < 360 && !m.wide && (m.cols !== LONGEST.length || m.screen.width < FILL * m.room))
    faults.push(`a font of ${m.font} px gives ${m.cols} columns (not ${LONGEST.length}), ` +
                `${m.screen.width.toFixed(0)} px of the room's ${m.room}`);
  if (m.keys.length === 0) faults.push("no on-screen keys");
  const small = m.keys.filter((k) => k.width < MINKEY - 0.01 || k.height < MINKEY - 0.01);
  if (small.length)
    faults.push(`on-screen keys under ${MINKEY}x${MINKEY} px: ` +
                small.map((k) => `${k.name} ${k.width.toFixed(1)}x${k.height.toFixed(1)}`).join(", "));
  if (size.width > size.height) {
    // On its side, the prompt line and every key are on the screen at once, the page not
    // scrolled by hand.
    const on = (b) => b.top >= -0.5 && b.bottom <= m.inner.height + 0.5;
    if (!m.prompt || !on(m.prompt))
      faults.push(`the prompt line is off the screen: ${JSON.stringify(m.prompt)} of ${m.inner.height}`);
    const off = m.keys.filter((k) => !on(k)).map((k) => `${k.name} ${k.top.toFixed(0)}-${k.bottom.toFixed(0)}`);
    if (off.length) faults.push(`keys off the screen of ${m.inner.height}: ${off.join(", ")}`);
  }
  if (faults.length) throw new Error(faults.join("; "));
  // At a reader's pace: each reply once its prompt is there.
  await page.keyboard.type("d");
  await waitrows(page, (r) => r.some((l) => l.startsWith("Thread pitch")), "pitch prompt");
  await page.keyboard.type("1.5");
  await page.keyboard.press("Enter");
  await waitrows(page, (r) => r.some((l) => l.startsWith("Allowable")), "error prompt");
  await page.keyboard.press("Enter");
  const nrows = await sameas(page, env, "d1.5\n\n", ["1.5", ""], "1.5000");
  const after = await page.evaluate(measure, PROMPT, LONGEST);
  if (after.scrollwidth > width) throw new Error(`scrolls sideways after a listing: ${after.scrollwidth} px`);
  // The listing is longer than the screen: the scrollbar is there, over none of the columns.
  if (!after.bar || !(after.bar.width > 0)) throw new Error(`no scrollbar after a listing: ${JSON.stringify(after.bar)}`);
  if (!(after.columnsright <= after.bar.left))
    throw new Error(`the scrollbar (${after.bar.left.toFixed(2)} to ${after.bar.right.toFixed(2)} px) lies over ` +
                    `the columns, which reach ${after.columnsright.toFixed(2)} px`);
  await attop(page, env, nrows);
  return m;
}

// After the long listing: the page tells how many of the answer's lines (from the prompt of the
// reply it answers on) lie above the screen; one swipe down over the terminal shows the first of them, and so does
// Ctrl+Home from the end, after which nothing is told.
async function attop(page, env, nrows) {
  const all = termlines(linuxrun(env.linux, env.dir, "d1.5\n\n").out, ["1.5", ""]);
  let first = all.length - 1;
  while (first >= 0 && !all[first].startsWith("Allowable")) --first;
  const n = all.length - nrows - first;
  if (!(first > 0 && n > 0)) throw new Error(`the listing is not taller than ${nrows} rows`);
  const told = () => page.$eval("#above", (b) => (b.hidden || b.getClientRects().length === 0 ? null : b.textContent));
  const want = `\u2191 ${n} lines above`;
  const end = Date.now() + WAIT;
  while ((await told()) !== want && Date.now() < end) await sleep(POLL);
  if ((await told()) !== want) throw new Error(`the page tells "${await told()}" of the lines above, not "${want}"`);
  const top = async (what) => {
    try {
      await waitrows(page, (r) => r[0] === all[first] && r[1] === all[first + 1], what);
    } catch (e) {
      throw new Error(`${e.message}\nwanted at the top: ${all[first]}`);
    }
    const still = await told();
    if (still !== null) throw new Error(`at the top, the page still tells "${still}"`);
  };
  // A finger from the terminal's top to its bottom, on its left, away from the count.
  const geo = await page.$eval(".xterm-screen", (e) => {
    const r = e.getBoundingClientRect();
    return { x: r.left + Math.min(r.width, innerWidth - r.left) / 4, top: r.top, bottom: r.bottom };
  });
  await page.touchscreen.touchStart(geo.x, geo.top + 5);
  for (let i = 1; i <= 10; ++i) await page.touchscreen.touchMove(geo.x, geo.top + 5 + ((geo.bottom - geo.top - 10) * i) / 10);
  await page.touchscreen.touchEnd();
  await top("answer's first line at the top after one swipe");
  await page.focus(".xterm-helper-textarea");
  await page.keyboard.down("Control");
  await page.keyboard.press("End");
  await page.keyboard.up("Control");
  await waitrows(page, (r) => r.some((l) => l.startsWith(PROMPT)), "listing's end after Ctrl+End");
  while ((await told()) !== want && Date.now() < end) await sleep(POLL);
  if ((await told()) !== want) throw new Error(`back at the end, the page tells "${await told()}"`);
  await page.keyboard.down("Control");
  await page.keyboard.press("Home");
  await page.keyboard.up("Control");
  await top("answer's first line at the top after Ctrl+Home");
}

async function main() {
  const [pagedir, linux, datadir] = process.argv.slice(2);
  if (!datadir) {
    console.error("usage: phones_test.js PAGEDIR LINUXPROG DATADIR");
    process.exit(2);
  }
  const page0 = path.resolve(pagedir);
  if (!fs.existsSync(path.join(page0, "index.html")) || !fs.existsSync(path.join(page0, "threadfind.js")))
    skip(`no page in ${page0} (the web build's page target)`);
  const pageurl = pathToFileURL(page0).href + "/";
  const env = { linux: path.resolve(linux), dir: path.resolve(datadir) };
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "tf-chromium-"));
  const browser = await chromium.launch(puppeteer, profile);
  let failed = 0;
  try {
    for (const size of ROWS) {
      const name = size.from ? `${label(size.from)} turned to ${label(size)}` : label(size);
      const ctx = await browser.createBrowserContext();
      try {
        const page = await ctx.newPage();
        if (size.fontsize) {
          const cdp = await page.createCDPSession();
          await cdp.send("Page.setFontSizes", { fontSizes: { standard: size.fontsize, fixed: size.fontsize } });
        }
        await page.setViewport(phone(size.from || size));
        await page.goto(pageurl + "index.html", { waitUntil: "load" });
        if (size.from) {
          await waitrows(page, (r) => r.some((l) => l.startsWith(PROMPT)), "menu's prompt");
          // The page re-fits once it hears of the new size: its terminal's box changes.
          const box = () => page.$eval(".xterm-screen", (e) => JSON.stringify(e.getBoundingClientRect()));
          const before = await box();
          await page.setViewport(phone(size));
          const end = Date.now() + WAIT;
          while ((await box()) === before && Date.now() < end) await sleep(POLL);
          await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
        }
        const m = await check(page, size, env);
        console.log(`ok: ${name}: font ${m.font} px, ${m.cols} columns, terminal ${m.screen.width.toFixed(0)}x` +
                    `${m.screen.height.toFixed(0)} px, keys from ${Math.min(...m.keys.map((k) => k.height)).toFixed(1)} px high`);
      } catch (e) {
        ++failed;
        console.log(`FAILED: ${name}\n  ${String(e.stack || e).replace(/\n/g, "\n  ")}`);
      } finally {
        await ctx.close();
      }
    }
    console.log(`${ROWS.length - failed} passed, ${failed} failed`);
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  process.exit(failed ? 1 : 0);
}

// The phone table, for the tests of the page's other views.
module.exports = { ROWS, phone, label };

if (require.main === module)
  main().catch((e) => {
    console.error(e);
    process.exit(1);
  });
