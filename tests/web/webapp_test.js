#!/usr/bin/env node
// The page served over http from localhost, as from any static web host, in Debian's chromium
// (headless, puppeteer-core): installable (Chromium finds no installability error, the manifest
// names what a home screen needs and its icons are the sizes it says), a copy kept by the
// service worker on the first visit in a cache named after the content of its files, the menu
// and a search (and the Identify view's candidates) with the server stopped and the network cut,
// at the start address and at one with a query (as a home screen's), no request that fails and
// no source map named. From disk the page names no manifest and registers no worker. The
// updates are updates_test.js's.
//
//   webapp_test.js PAGEDIR LINUXPROG DATADIR
//
// Exit code 77 (skipped) when chromium or node_modules are missing.
"use strict";
const assert = require("node:assert/strict");
const { test, before, after } = require("node:test");
const fs = require("node:fs");
const http = require("node:http");
const os = require("node:os");
const path = require("node:path");
const { spawnSync } = require("node:child_process");
const { pathToFileURL } = require("node:url");
const { decode } = require("./png.js");

const chromium = require("./chromium.js");
// How long any one wait may take: a guard for slow shared machines, which measures nothing.
const WAIT = 1000 * Number(process.env.TF_BROWSER_WAIT || "20");
const POLL = 25;
const texts = require("../common/texts.js");
const { PROMPT } = texts;

const [pagedir, linuxprog, datadir] = process.argv.slice(2).map((a) => path.resolve(a));
if (!datadir) {
  console.error("usage: webapp_test.js PAGEDIR LINUXPROG DATADIR");
  process.exit(2);
}

const puppeteer = chromium.puppeteer();
if (!fs.existsSync(path.join(pagedir, "index.html"))) chromium.skip("no page (configured without node_modules)");

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function until(what, probe) {
  const end = Date.now() + WAIT;
  for (;;) {
    const got = await probe();
    if (got) return got;
    if (Date.now() > end) throw new Error(`no ${what} within ${WAIT} ms`);
    await sleep(POLL);
  }
}

// ---- A static web host of a copy of the page's folder ----

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".png": "image/png",
  ".webmanifest": "application/manifest+json",
  ".md": "text/plain; charset=utf-8",
  ".txt": "text/plain; charset=utf-8",
};

const site = fs.mkdtempSync(path.join(os.tmpdir(), "tf-webapp-site-"));
fs.cpSync(pagedir, site, { recursive: true });
const served = []; // { url, status } of every request the host saw
let server = null;
let port = 0;

function start() {
  server = http.createServer((req, res) => {
    const url = new URL(req.url, "http://localhost");
    let name = decodeURIComponent(url.pathname).replace(/^\/+/, "");
    if (name === "") name = "index.html";
    const file = path.join(site, name);
    const ok = !name.includes("..") && fs.existsSync(file) && fs.statSync(file).isFile();
    served.push({ url: url.pathname, status: ok ? 200 : 404 });
    if (!ok) {
      res.writeHead(404, { "Content-Type": "text/plain" });
      res.end("not found\n");
      return;
    }
    res.writeHead(200, { "Content-Type": TYPES[path.extname(name)] || "application/octet-stream" });
    res.end(fs.readFileSync(file));
  });
  return new Promise((resolve) => server.listen(port, "127.0.0.1", () => {
    port = server.address().port;
    resolve();
  }));
}

function stop() {
  return new Promise((resolve) => {
    server.close(() => resolve());
    server.closeAllConnections();
  });
}

// ---- The browser ----

let browser;
let profile;
let page;
const failed = []; // requests that failed or were answered with an error, and console errors

function watch(p) {
  p.on("requestfailed", (r) => {
    if (!offline) failed.push(`failed: ${r.url()} ${r.failure()?.errorText}`);
  });
  p.on("response", (r) => {
    if (r.status() >= 400) failed.push(`${r.status()}: ${r.url()}`);
  });
  p.on("console", (m) => {
    if (m.type() === "error" || m.type() === "warn") failed.push(`console: ${m.text()}`);
  });
  p.on("pageerror", (e) => failed.push(`page error: ${e}`));
}
let offline = false;

function rows(p) {
  return p.evaluate(() =>
    [...document.querySelectorAll(".xterm-rows > div")].map((d) =>
      d.textContent.replace(/\u00a0/g, " ").trimEnd()
    )
  );
}

async function menu(p) {
  return until("menu prompt", async () => (await rows(p)).some((l) => l === PROMPT.trimEnd()));
}

// The records that the Linux build lists for a search of 0.25 in with the default error.
function listed() {
  const r = spawnSync(linuxprog, [], { cwd: datadir, input: "a0.25\n\nq", timeout: WAIT });
  const lines = r.stdout.toString("latin1").split("\n").filter((l) => /^ *\d+: /.test(l));
  assert.ok(lines.length > 0, "the Linux build lists the 1/4 threads");
  return lines;
}

async function search(p) {
  await menu(p);
  await p.focus(".xterm-helper-textarea");
  await p.keyboard.type("a0.25");
  await p.keyboard.press("Enter");
  await p.keyboard.press("Enter");
  const want = listed();
  await until("listing of 0.25 in", async () => {
    const r = await rows(p);
    return want.every((l) => r.includes(l.trimEnd()));
  });
}

async function cachenames(p) {
  return p.evaluate(() => caches.keys());
}

before(async () => {
  await start();
  profile = fs.mkdtempSync(path.join(os.tmpdir(), "tf-webapp-chromium-"));
  browser = await chromium.launch(puppeteer, profile, { headless: "--headless=new" });
  // The browser's own profile, not a private context: an installation is refused in private
  // windows.
  page = await browser.newPage();
  watch(page);
  await page.setViewport({ width: 1000, height: 800 });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  fs.rmSync(site, { recursive: true, force: true });
  if (profile) fs.rmSync(profile, { recursive: true, force: true });
});

test("the first visit: the menu, a search, the worker in charge, every file in the cache", async () => {
  await page.goto(`http://127.0.0.1:${port}/`, { waitUntil: "load" });
  await search(page);
  await until("service worker in charge", () =>
    page.evaluate(() => navigator.serviceWorker.ready.then(() => !!navigator.serviceWorker.controller)));
  const name = /const CACHE = "(threadfind-[0-9a-f]{16})"/.exec(fs.readFileSync(path.join(site, "sw.js"), "utf8"));
  assert.ok(name, "the cache's name is a digest");
  assert.deepEqual(await cachenames(page), [name[1]]);
  const kept = await page.evaluate((n) =>
    caches.open(n).then((c) => c.keys()).then((ks) => ks.map((k) => new URL(k.url).pathname)),
    name[1]);
  // All but the worker's own script, which the browser keeps itself.
  const files = fs.readdirSync(site).filter((f) => f !== "sw.js").map((f) => "/" + f);
  assert.deepEqual(kept.sort(), ["/", ...files].sort());
});

test("installable: no installability error, the manifest's fields and icons", async () => {
  const cdp = await page.createCDPSession();
  const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
  assert.deepEqual(installabilityErrors, []);
  const { url, errors } = await cdp.send("Page.getAppManifest");
  assert.deepEqual(errors, []);
  assert.equal(new URL(url).pathname, "/manifest.webmanifest");
  const m = JSON.parse(fs.readFileSync(path.join(site, "manifest.webmanifest"), "utf8"));
  assert.ok(m.name && m.short_name && m.start_url, "name, short name and start URL");
  assert.equal(m.display, "standalone");
  assert.match(m.background_color, /^#[0-9a-f]{6}$/);
  assert.match(m.theme_color, /^#[0-9a-f]{6}$/);
  const theme = await page.$eval('meta[name="theme-color"]', (e) => e.content);
  assert.equal(theme, m.theme_color);
  const description = await page.$eval('meta[name="description"]', (e) => e.content);
  assert.ok(description.length > 50, description);
  // Each icon is the size it says; one of 192 and one of 512 px, one of them maskable.
  for (const icon of m.icons) {
    const img = decode(fs.readFileSync(path.join(site, icon.src)));
    assert.equal(`${img.width}x${img.height}`, icon.sizes, icon.src);
  }
  const sizes = m.icons.map((i) => i.sizes);
  assert.ok(sizes.includes("192x192") && sizes.includes("512x512"), sizes.join(" "));
  assert.ok(m.icons.some((i) => (i.purpose || "").split(" ").includes("maskable")));
  for (const [sel, size] of [['link[rel="icon"]', 32], ['link[rel="apple-touch-icon"]', 180]]) {
    const href = await page.$eval(sel, (e) => e.getAttribute("href"));
    assert.equal(decode(fs.readFileSync(path.join(site, href))).width, size, sel);
  }
});

test("offline: with the server stopped and the network cut, a reload shows the menu and searches", async () => {
  await stop();
  offline = true;
  await page.setOfflineMode(true);
  await page.reload({ waitUntil: "load" });
  await search(page);
  // A home screen opens the page at its start address with a query.
  await page.goto(`http://127.0.0.1:${port}/?from=homescreen`, { waitUntil: "load" });
  await search(page);
  // The Identify view, its module from the cache, opened from its address as a bookmark is.
  await page.evaluate(() => {
    location.hash = "#identify?d=0.247in&p=20tpi";
  });
  await page.reload({ waitUntil: "load" });
  await until("the Identify view's candidates", () =>
    page.evaluate(() => document.querySelector("#id-list > li strong")?.textContent === "1/4 UNC"));
  await page.evaluate(() => history.replaceState(null, "", "/"));
  await page.setOfflineMode(false);
  offline = false;
});

test("no request failed, no console error, nothing served without the page asking", () => {
  assert.deepEqual(failed, []);
  assert.deepEqual(served.filter((s) => s.status !== 200), []);
  assert.ok(served.some((s) => s.url === "/favicon.png"), "the favicon was asked for");
});

test("no source map named by the page's scripts and styles", () => {
  for (const f of fs.readdirSync(site).filter((n) => /\.(js|css)$/.test(n))) {
    assert.ok(!fs.readFileSync(path.join(site, f), "latin1").includes("sourceMappingURL"), f);
  }
});

test("from disk: no manifest named, no worker registered, the menu as ever", async () => {
  const ctx = await browser.createBrowserContext();
  const p = await ctx.newPage();
  watch(p);
  await p.goto(pathToFileURL(path.join(pagedir, "index.html")).href, { waitUntil: "load" });
  await menu(p);
  assert.equal(await p.$('link[rel="manifest"]'), null);
  await ctx.close();
  // A registration tried from disk fails, and the page says so on the console.
  assert.deepEqual(failed, []);
});
