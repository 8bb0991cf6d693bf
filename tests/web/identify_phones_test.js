#!/usr/bin/env node
// The page's Identify view at the sizes of the phone table (phones_test.js's rows, a turn
// included), in headless Chromium with touch: it never scrolls sideways, its fields, choices
// and number pad are all on the screen together and large enough to tap, and the first
// candidate begins on the screen. Then a benchmark, printed and never a pass or a fail on time:
// with the CPU slowed 4x at 360x740, the time from a key in the Diameter field to the list
// updated, and to the frame that shows it drawn.
//
//   identify_phones_test.js PAGEDIR
//
// Exit code 77 (skipped) when chromium, node_modules or the page is missing.
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const { pathToFileURL } = require("url");
const { WAIT } = require("./screens.js");
const chromium = require("./chromium.js");
const { ROWS, phone, label } = require("./phones_test.js");

const POLL = 25;
// The least size of a key of the pad, a field or a choice, in CSS px (as the terminal's keys);
// the views' links are at least WCAG 2.2's target size.
const MINKEY = 44;
const MINLINK = 24;
const QUERY = "#identify?d=0.247in&p=20tpi";
const KEYS = Number(process.env.TF_IDENTIFY_KEYS || "24");

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const puppeteer = chromium.puppeteer();

async function listed(page) {
  const end = Date.now() + WAIT;
  while (!(await page.evaluate(() => document.querySelectorAll("#id-list > li").length > 0))) {
    if (Date.now() > end) throw new Error("no candidates");
    await sleep(POLL);
  }
}

// Run in the page: what the view measures.
function measure() {
  const box = (e) => {
    const r = e.getBoundingClientRect();
    const name = e.getAttribute("aria-label") || e.textContent.trim() || e.id;
    return { name, top: r.top, bottom: r.bottom, left: r.left, right: r.right, width: r.width, height: r.height };
  };
  const all = (sel) => [...document.querySelectorAll(sel)].map(box);
  const first = document.querySelector("#id-list > li");
  return {
    inner: { width: innerWidth, height: innerHeight },
    scrollwidth: Math.max(document.documentElement.scrollWidth, document.body.scrollWidth),
    keys: all("#id-pad button"),
    taps: [...all("#identify input[type=text]"), ...all("#identify fieldset label")],
    links: all("#views a"),
    first: first ? box(first) : null,
  };
}

async function check(page, size) {
  await listed(page);
  const m = await page.evaluate(measure);
  const faults = [];
  if (m.scrollwidth > size.width) faults.push(`scrolls sideways: ${m.scrollwidth} px on ${size.width}`);
  const small = (list, min) =>
    list.filter((k) => k.width < min - 0.01 || k.height < min - 0.01).map((k) => `${k.name} ${k.width.toFixed(1)}x${k.height.toFixed(1)}`);
  const tiny = [...small(m.keys, MINKEY), ...small(m.taps, MINKEY), ...small(m.links, MINLINK)];
  if (tiny.length) faults.push(`too small to tap: ${tiny.join(", ")}`);
  const on = (b) => b.top >= -0.5 && b.bottom <= m.inner.height + 0.5 && b.left >= -0.5 && b.right <= m.inner.width + 0.5;
  const off = [...m.keys, ...m.taps].filter((k) => !on(k)).map((k) => `${k.name} ${k.top.toFixed(0)}-${k.bottom.toFixed(0)}`);
  if (off.length) faults.push(`off the screen of ${m.inner.width}x${m.inner.height}: ${off.join(", ")}`);
  if (!m.first || !(m.first.top < m.inner.height)) faults.push(`the first candidate begins off the screen: ${JSON.stringify(m.first)}`);
  if (faults.length) throw new Error(faults.join("; "));
  return m;
}

// Run in the page: notes, for each key typed in the Diameter field, the time to the list
// updated (the view's input handler has run) and to the frame that shows it drawn (a task
// queued from that frame's animation callback runs once it is rendered).
// It counts the frames too: a list drawn in the first frame that begins after its key is
// within one frame of it.
function watchkeys() {
  window.tfkeys = [];
  let frame = 0;
  const count = () => {
    ++frame;
    requestAnimationFrame(count);
  };
  requestAnimationFrame(count);
  let t0 = 0;
  let f0 = 0;
  document.getElementById("id-d").addEventListener("keydown", (e) => {
    t0 = e.timeStamp;
    f0 = frame;
  });
  document.addEventListener("input", () => {
    const t1 = performance.now();
    requestAnimationFrame(() => {
      const frames = frame - f0;
      setTimeout(() => window.tfkeys.push({ update: t1 - t0, drawn: performance.now() - t0, frames }), 0);
    });
  });
}

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)];
};

async function bench(browser, pageurl) {
  const ctx = await browser.createBrowserContext();
  try {
    const page = await ctx.newPage();
    await page.setViewport(phone({ width: 360, height: 740 }));
    await page.goto(pageurl + "index.html" + QUERY, { waitUntil: "load" });
    await listed(page);
    const cdp = await page.createCDPSession();
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: 4 });
    await page.evaluate(watchkeys);
    await page.click("#id-d", { clickCount: 3 });
    // A measurement typed anew, key by key, at a quick typist's pace.
    const typed = [];
    while (typed.length < KEYS) typed.push(..."0.2470", "Backspace", "Backspace", "Backspace", "Backspace", "Backspace", "Backspace");
    for (const k of typed.slice(0, KEYS)) {
      if (k === "Backspace") await page.keyboard.press(k);
      else await page.keyboard.type(k);
      await sleep(120);
    }
    await sleep(300);
    const got = await page.evaluate(() => window.tfkeys);
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: 1 });
    if (got.length < KEYS) throw new Error(`${got.length} of ${KEYS} keys noted`);
    const u = got.map((g) => g.update);
    const d = got.map((g) => g.drawn);
    const first = got.filter((g) => g.frames <= 1).length;
    const later = got.filter((g) => g.frames > 1).map((g) => g.frames);
    console.log(
      `benchmark: the Identify view at 360x740, CPU 4x slower, ${got.length} keys: key to list updated ` +
        `median ${median(u).toFixed(1)} ms (max ${Math.max(...u).toFixed(1)}), key to its frame drawn ` +
        `median ${median(d).toFixed(1)} ms (max ${Math.max(...d).toFixed(1)}); ${first} of ${got.length} ` +
        `drawn in the first frame after the key` + (later.length ? ` (the others after ${later.join(", ")} frames)` : "")
    );
  } finally {
    await ctx.close();
  }
}

async function main() {
  const [pagedir] = process.argv.slice(2);
  if (!pagedir) {
    console.error("usage: identify_phones_test.js PAGEDIR");
    process.exit(2);
  }
  const page0 = path.resolve(pagedir);
  if (!fs.existsSync(path.join(page0, "index.html")) || !fs.existsSync(path.join(page0, "threadidweb.js")))
    chromium.skip(`no page in ${page0} (the web build's page target)`);
  const pageurl = pathToFileURL(page0).href + "/";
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
        await page.goto(pageurl + "index.html" + QUERY, { waitUntil: "load" });
        if (size.from) {
          await listed(page);
          await page.setViewport(phone(size));
          await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
        }
        const m = await check(page, size);
        console.log(`ok: ${name}: pad keys from ${Math.min(...m.keys.map((k) => k.height)).toFixed(1)} px high, ` +
                    `the first candidate at ${m.first.top.toFixed(0)} px`);
      } catch (e) {
        ++failed;
        console.log(`FAILED: ${name}\n  ${String(e.stack || e).replace(/\n/g, "\n  ")}`);
      } finally {
        await ctx.close();
      }
    }
    await bench(browser, pageurl);
    console.log(`${ROWS.length - failed} passed, ${failed} failed`);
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
