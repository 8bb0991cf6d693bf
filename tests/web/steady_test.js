#!/usr/bin/env node
// The web page's layout stays put while it starts, and how long it takes to show the menu, in
// headless Chromium (puppeteer-core):
// - the layout shift from opening the page until the menu has stood a moment, on a desktop and
//   on a phone: under 0.1, or the test fails;
// - a benchmark, printed and never a pass or a fail on time: with the CPU slowed 4x at 360x740,
//   the time from opening the page to the menu's prompt in its terminal, against a page of
//   xterm.js alone that writes the menu's text itself, the two visited in turn, medians of
//   TF_MENU_VISITS (5) visits each.
//
//   steady_test.js PAGEDIR LINUXPROG DATADIR
//
// Exit code 77 (skipped) when chromium, node_modules or the page is missing.
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const { pathToFileURL } = require("url");
const { WAIT, linuxrun } = require("./screens.js");
const chromium = require("./chromium.js");

const texts = require("../common/texts.js");
const PROMPT = texts.PROMPT.trimEnd(); // as a screen row shows it
const VISITS = Number(process.env.TF_MENU_VISITS || "5");
const MAXSHIFT = 0.1;
// How long the menu stands before the shift is read: what moves the layout after the menu
// (a late font, a late fit) moves it within this.
const SETTLE = 1000;

const { skip } = chromium;
const puppeteer = chromium.puppeteer();

const DESKTOP = { width: 1000, height: 800 };
const PHONE = { width: 360, height: 740, isMobile: true, hasTouch: true, deviceScaleFactor: 2 };

// Put into every page before its own scripts: sums the layout shifts (every one: no input is
// given, though Chromium's phone emulation marks shifts as after input) and notes when the menu's prompt is first in the terminal (in ms since the navigation started).
function watch(prompt) {
  window.tfshift = 0;
  window.tfmenu = null;
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) window.tfshift += e.value;
  }).observe({ type: "layout-shift", buffered: true });
  const seen = () => {
    const rows = document.querySelector(".xterm-rows");
    if (window.tfmenu === null && rows && rows.textContent.replace(/\u00a0/g, " ").includes(prompt))
      window.tfmenu = performance.now();
    return window.tfmenu !== null;
  };
  const mo = new MutationObserver(() => {
    if (seen()) mo.disconnect();
  });
  mo.observe(document, { childList: true, subtree: true, characterData: true });
}

// A page of the terminal library alone, with the page's terminal of 80x25, writing the menu as
// the program writes it.
function xtermpage(dir, pagedir, menu) {
  for (const f of ["xterm.js", "xterm.css"]) fs.copyFileSync(path.join(pagedir, f), path.join(dir, f));
  const text = JSON.stringify(menu.replace(/\n/g, "\r\n"));
  fs.writeFileSync(
    path.join(dir, "index.html"),
    `<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>xterm.js alone</title><link rel="stylesheet" href="xterm.css"></head>
<body><div id="screen"></div><script src="xterm.js"></script>
<script>
const term = new Terminal({ cols: 80, rows: 25, fontSize: 11, screenReaderMode: true });
term.open(document.getElementById("screen"));
term.write(${text});
</script></body></html>
`
  );
  return pathToFileURL(dir).href + "/index.html";
}

async function visit(browser, url, viewport, slow) {
  const ctx = await browser.createBrowserContext();
  try {
    const page = await ctx.newPage();
    const errors = [];
    page.on("pageerror", (e) => errors.push(String(e)));
    await page.setViewport(viewport);
    if (slow) await page.emulateCPUThrottling(slow);
    await page.evaluateOnNewDocument(watch, PROMPT);
    await page.goto(url, { waitUntil: "load" });
    await page.waitForFunction(() => window.tfmenu !== null, { timeout: WAIT * (slow || 1), polling: 50 });
    const menu = await page.evaluate(() => window.tfmenu);
    await new Promise((r) => setTimeout(r, SETTLE));
    const shift = await page.evaluate(() => window.tfshift);
    if (errors.length) throw new Error(`errors in ${url}: ${errors.join(" | ")}`);
    return { menu, shift };
  } finally {
    await ctx.close();
  }
}

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

async function main() {
  const [pagedir, linux, datadir] = process.argv.slice(2);
  if (!datadir) {
    console.error("usage: steady_test.js PAGEDIR LINUXPROG DATADIR");
    process.exit(2);
  }
  const page = path.resolve(pagedir);
  if (!fs.existsSync(path.join(page, "index.html")) || !fs.existsSync(path.join(page, "threadfind.js")))
    skip(`no page in ${page} (the web build's page target)`);
  const pageurl = pathToFileURL(page).href + "/index.html";
  const menu = linuxrun(path.resolve(linux), path.resolve(datadir), "").out;
  if (!menu.includes(PROMPT)) throw new Error(`the Linux build's menu lacks its prompt: ${menu}`);
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "tf-steady-"));
  const alone = xtermpage(fs.mkdtempSync(path.join(scratch, "xterm-")), page, menu);
  const browser = await chromium.launch(puppeteer, path.join(scratch, "profile"));
  let failed = 0;
  try {
    for (const [name, viewport] of [["desktop 1000x800", DESKTOP], ["phone 360x740", PHONE]]) {
      try {
        const { shift } = await visit(browser, pageurl, viewport, 0);
        console.log(`benchmark: layout_shift ${name} ${shift.toFixed(4)}`);
        if (!(shift < MAXSHIFT)) throw new Error(`layout shift ${shift.toFixed(4)}, not under ${MAXSHIFT}`);
        console.log(`ok: layout shift on a ${name}`);
      } catch (e) {
        ++failed;
        console.log(`FAILED: layout shift on a ${name}\n  ${String(e.stack || e).replace(/\n/g, "\n  ")}`);
      }
    }
    // The benchmark: both pages in turn, the program's first.
    const times = { page: [], alone: [] };
    for (let i = 0; i < VISITS; ++i) {
      times.page.push((await visit(browser, pageurl, PHONE, 4)).menu);
      times.alone.push((await visit(browser, alone, PHONE, 4)).menu);
    }
    const mp = median(times.page);
    const ma = median(times.alone);
    const list = (xs) => xs.map((x) => x.toFixed(0)).join(" ");
    console.log(`benchmark: menu_ms_cpu4x_360x740 page ${mp.toFixed(0)} (${list(times.page)}), ` +
                `xterm.js alone ${ma.toFixed(0)} (${list(times.alone)}), ratio ${(mp / ma).toFixed(2)} ` +
                `(medians of ${VISITS} visits each, in turn)`);
  } finally {
    await browser.close();
    fs.rmSync(scratch, { recursive: true, force: true });
  }
  process.exit(failed ? 1 : 0);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
