#!/usr/bin/env node
// The web page at the sizes of common phones, upright and on their side, in headless Chromium
// with touch (puppeteer-core): the page never scrolls sideways, the terminal's text is large
// enough to read and no line of the menu or of a listing wraps (the screen is compared with the
// Linux build's), under 360 px wide the terminal's font is the largest at which the
// longest line fits, the terminal's scrollbar lies over none of its columns once a listing is
// longer than the screen, the on-screen keys are large enough to tap, and on its side a phone
// shows the menu's prompt and the keys together. A rotation re-fits the terminal.
//
//   phones_test.js PAGEDIR LINUXPROG DATADIR
//
// Exit code 77 (skipped) when chromium, node_modules or the page is missing.
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const { pathToFileURL } = require("url");
const { WAIT, linuxrun, termscreen, numbered, domrows } = require("./screens.js");
const chromium = require("./chromium.js");

const POLL = 25;
const texts = require("../common/texts.js");
const PROMPT = texts.PROMPT.trimEnd(); // as a screen row shows it
// Smallest font of the terminal at 360 px wide and more, and smallest on-screen key, in CSS px.
const MINFONT = 11;
const MINKEY = 44;
// The menu's longest line, as long as the longest of a listing of the shipped table, and the
// least share of its room's width that a terminal whose font is sized for that line fills.
const LONGEST = texts.MENU_LINES.reduce((a, b) => (b.length > a.length ? b : a));
const FILL = 0.95;

const { skip } = chromium;
const puppeteer = chromium.puppeteer();

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Each row: the screen's width and height in CSS px; `from`, the size the page was opened at
// before the phone turned.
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
];

const phone = (size) => ({ ...size, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
const label = (s) => `${s.width}x${s.height}`;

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
  return {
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
  // A phone widens its layout to what is wider than the screen: measured against the screen.
  if (m.scrollwidth > size.width) faults.push(`scrolls sideways: ${m.scrollwidth} px on ${size.width}`);
  if (m.screen.right > size.width + 0.5) faults.push(`the terminal runs past the screen: ${m.screen.right}`);
  if (size.width >= 360 && m.font < MINFONT) faults.push(`terminal font ${m.font} px, under ${MINFONT}`);
  if (!(m.cols >= LONGEST.length)) faults.push(`${m.cols} columns, fewer than the longest line's`);
  // Narrower, the font is the largest at which the longest line fits: the terminal has that
  // many columns and fills its room's width.
  if (size.width < 360 && (m.cols !== LONGEST.length || m.screen.width < FILL * m.room))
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
  await page.keyboard.type("d1.5");
  await page.keyboard.press("Enter");
  await page.keyboard.press("Enter");
  await sameas(page, env, "d1.5\n\n", ["1.5", ""], "1.5000");
  const after = await page.evaluate(measure, PROMPT, LONGEST);
  if (after.scrollwidth > size.width) throw new Error(`scrolls sideways after a listing: ${after.scrollwidth} px`);
  // The listing is longer than the screen: the scrollbar is there, over none of the columns.
  if (!after.bar || !(after.bar.width > 0)) throw new Error(`no scrollbar after a listing: ${JSON.stringify(after.bar)}`);
  if (!(after.columnsright <= after.bar.left))
    throw new Error(`the scrollbar (${after.bar.left.toFixed(2)} to ${after.bar.right.toFixed(2)} px) lies over ` +
                    `the columns, which reach ${after.columnsright.toFixed(2)} px`);
  return m;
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
