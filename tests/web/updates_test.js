#!/usr/bin/env node
// The page's updates over a real http server, in one browser engine (Chromium and Firefox
// through puppeteer-core, WebKitGTK through its WebDriver, as engines_test.js drives them): a
// copy of the page's folder is served and then deployed anew as a static host would be, one
// file changed without the version, its service worker written again by the build's own script
// (web/swfiles.cmake). The change is there by the second load after it, with the server stopped
// too; the page offers a version that is ready while it runs, and its control takes it up; a
// deploy with a file missing or cut short never takes over, online or offline.
//
//   updates_test.js ENGINE PAGEDIR CMAKE SOURCEDIR     ENGINE: chromium, firefox or webkit
//
// Exit code 77 (skipped) when the engine's package, node_modules or the page is missing.
"use strict";
const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const { spawn, spawnSync } = require("child_process");
const { WAIT } = require("./screens.js");

const SKIP = 77;
const POLL = 50;
const PROMPT = "(A,B,C,D,M,Q) ?";
const MODULES = path.join(__dirname, "..", "..", "node_modules");
const CHROMIUM = process.env.TF_CHROMIUM || "/usr/bin/chromium";
const FIREFOX = process.env.TF_FIREFOX || "/usr/bin/firefox-esr";
const WEBDRIVER = process.env.TF_WEBKITDRIVER || "/usr/bin/WebKitWebDriver";
// The file each deploy changes: a line that leaves its mark on the page.
const CHANGED = "keys.js";

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function skip(why) {
  console.log(`skipped: ${why}`);
  process.exit(SKIP);
}

function load(name) {
  try {
    return require(path.join(MODULES, name));
  } catch (e) {
    return skip(`node_modules/${name} not found (run npm ci at the top of the tree)`);
  }
}

// ---- The host: a copy of the page's folder, deployed anew by the cases ----

const TYPES = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".png": "image/png",
  ".webmanifest": "application/manifest+json", ".md": "text/plain", ".txt": "text/plain" };

let site;
let server = null;
let port = 0;
let names; // the files of the page's folder that the worker keeps

function serve() {
  server = http.createServer((req, res) => {
    let name = decodeURIComponent(new URL(req.url, "http://localhost").pathname).replace(/^\/+/, "");
    if (name === "") name = "index.html";
    const file = path.join(site, name);
    if (name.includes("..") || !fs.existsSync(file)) {
      res.writeHead(404, { "Content-Type": "text/plain" });
      return res.end("not found\n");
    }
    res.writeHead(200, { "Content-Type": TYPES[path.extname(name)] || "application/octet-stream" });
    return res.end(fs.readFileSync(file));
  });
  return new Promise((resolve) => server.listen(port, "127.0.0.1", () => {
    port = server.address().port;
    resolve();
  }));
}

function unserve() {
  return new Promise((resolve) => {
    server.close(() => resolve());
    server.closeAllConnections();
  });
}

// A deploy: the changed file marks the page with `mark`, the worker is written again for the
// folder as it is then, and `after` spoils the folder as a deploy gone wrong would.
let cmake;
let source;
function deploy(mark, after) {
  const file = path.join(site, CHANGED);
  const text = fs.readFileSync(file, "utf8").replace(/\nwindow\.tfmark = .*\n$/, "");
  fs.writeFileSync(file, `${text}\nwindow.tfmark = ${JSON.stringify(mark)};\n`);
  const r = spawnSync(cmake, [`-DIN=${path.join(source, "web", "sw.js")}`, `-DOUT=${path.join(site, "sw.js")}`,
    `-DDIR=${site}`, `-DNAMES=${names.join(",")}`, "-P", path.join(source, "web", "swfiles.cmake")]);
  if (r.status !== 0) throw new Error(`swfiles.cmake: ${r.stderr}`);
  if (after) after();
}

function cachename() {
  return /const CACHE = "([^"]+)"/.exec(fs.readFileSync(path.join(site, "sw.js"), "utf8"))[1];
}

// ---- The engines: a tab whose script can be run, and its loads ----

async function puppeteertab(engine) {
  const puppeteer = load("puppeteer-core");
  let opts;
  if (engine === "firefox") {
    if (!fs.existsSync(FIREFOX)) skip(`${FIREFOX} not found (Debian package firefox-esr)`);
    opts = { browser: "firefox", executablePath: FIREFOX, headless: true };
  } else {
    if (!fs.existsSync(CHROMIUM)) skip(`${CHROMIUM} not found (Debian package chromium)`);
    const args = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
      "--disable-component-update", "--disable-sync"];
    // Chromium's sandbox refuses to run as root; as any other user it stays on.
    if (process.getuid?.() === 0) args.push("--no-sandbox");
    opts = { executablePath: CHROMIUM, headless: true, args };
  }
  const browser = await puppeteer.launch(opts);
  const page = await browser.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  return {
    errors,
    go: (url) => page.goto(url, { waitUntil: "load" }).catch((e) => errors.push(`load: ${e}`)),
    reload: () => page.reload({ waitUntil: "load" }).catch((e) => errors.push(`reload: ${e}`)),
    run: (fn, ...args) => page.evaluate(fn, ...args),
    quit: () => browser.close(),
  };
}

async function webkittab() {
  if (!fs.existsSync(WEBDRIVER)) skip(`${WEBDRIVER} not found (Debian package webkit2gtk-driver)`);
  const { Builder } = load("selenium-webdriver");
  const lib = "/usr/lib";
  let mini = null;
  for (const arch of fs.readdirSync(lib))
    for (const api of ["webkit2gtk-4.1", "webkit2gtk-4.0"])
      if (fs.existsSync(path.join(lib, arch, api, "MiniBrowser"))) mini = path.join(lib, arch, api, "MiniBrowser");
  if (!mini) skip("MiniBrowser not found (Debian package libwebkit2gtk-4.1-0)");
  const wport = 20000 + (process.pid % 20000);
  const driver = spawn(WEBDRIVER, [`--port=${wport}`], { stdio: "ignore" });
  const url = `http://127.0.0.1:${wport}`;
  for (const end = Date.now() + WAIT; ; await sleep(100)) {
    try {
      if ((await fetch(`${url}/status`)).ok) break;
    } catch (e) {
      if (Date.now() > end) throw new Error(`WebKitWebDriver did not answer on ${url}`);
    }
  }
  const session = await new Builder().usingServer(url).withCapabilities({
    browserName: "MiniBrowser",
    "webkitgtk:browserOptions": { binary: mini, args: ["--automation"] },
  }).build();
  await session.manage().setTimeouts({ script: WAIT });
  return {
    errors: [],
    go: (u) => session.get(u),
    reload: () => session.navigate().refresh(),
    run: (fn, ...args) =>
      session.executeAsyncScript(
        `const done = arguments[arguments.length - 1];
         Promise.resolve((${fn}).apply(null, Array.from(arguments).slice(0, -1))).then(done, (e) => done("error: " + e));`,
        ...args
      ),
    async quit() {
      try {
        await session.quit();
      } finally {
        driver.kill();
      }
    },
  };
}

// ---- What the page shows ----

// Polled until `probe` gives something true; a probe that meets a page between loads tries again.
async function until(what, probe) {
  const end = Date.now() + WAIT;
  for (;;) {
    let got = null;
    try {
      got = await probe();
    } catch (e) {
      got = null;
    }
    if (got) return got;
    if (Date.now() > end) throw new Error(`no ${what} within ${WAIT} ms`);
    await sleep(POLL);
  }
}

// The page as it stands once its menu is on the screen: its mark, the worker's caches and
// whether a new version waits and is offered.
async function shown(tab, what) {
  return until(what, async () => {
    const s = await tab.run((prompt) =>
      caches.keys().then((keys) =>
        navigator.serviceWorker.getRegistration().then((reg) => ({
          menu: [...document.querySelectorAll(".xterm-rows > div")].some((d) =>
            d.textContent.replace(/\u00a0/g, " ").startsWith(prompt)),
          mark: window.tfmark === undefined ? null : window.tfmark,
          caches: keys.filter((k) => k.startsWith("threadfind-")).sort(),
          controlled: !!navigator.serviceWorker.controller,
          waiting: !!(reg && reg.waiting),
          offered: !document.getElementById("update").hidden,
        }))
      ), PROMPT
    );
    return s && s.menu ? s : null;
  });
}

function same(got, want, what) {
  for (const k of Object.keys(want))
    if (JSON.stringify(got[k]) !== JSON.stringify(want[k]))
      throw new Error(`${what}: ${k} is ${JSON.stringify(got[k])}, not ${JSON.stringify(want[k])}`);
}

// ---- The cases, in order: each starts where the one before left the browser ----

const CASES = [
  ["the first visit: the worker in charge, every file in a cache named after their content", async (tab) => {
    deploy("first");
    await tab.go(`http://127.0.0.1:${port}/`);
    await until("the worker in charge", () => tab.run(() => !!navigator.serviceWorker.controller));
    const s = await shown(tab, "menu of the first visit");
    same(s, { mark: "first", caches: [cachename()], offered: false }, "the first visit");
  }],
  ["one file changed: the second load after it has it, and the old cache is gone", async (tab) => {
    const old = cachename();
    deploy("second");
    await tab.reload();
    // The first load after the deploy is the old version whole; the new one installs meanwhile
    // and the page offers it.
    const first = await shown(tab, "menu of the first load after the deploy");
    same(first, { mark: "first" }, "the first load after the deploy");
    await until("the new version offered", () => tab.run(() => !document.getElementById("update").hidden));
    same(await shown(tab, "the old version"), { mark: "first", caches: [old, cachename()].sort(), waiting: true },
      "the new version waiting");
    await tab.reload();
    const s = await until("the new version", async () => {
      const t = await shown(tab, "menu of the second load");
      return t.mark === "second" ? t : null;
    });
    same(s, { caches: [cachename()], waiting: false, offered: false }, "the second load after the deploy");
  }],
  ["with the server stopped: the new version opens, at a start address with a query too", async (tab) => {
    await unserve();
    try {
      for (const at of ["/", "/?from=homescreen", "/index.html?source=pwa"]) {
        await tab.go(`http://127.0.0.1:${port}${at}`);
        same(await shown(tab, `menu offline at ${at}`), { mark: "second", caches: [cachename()] }, `offline at ${at}`);
      }
    } finally {
      await serve();
    }
  }],
  ["a version ready while the page runs: the page's control takes it up", async (tab) => {
    deploy("third");
    await tab.reload();
    await until("the new version offered", () => tab.run(() => !document.getElementById("update").hidden));
    same(await shown(tab, "the old version"), { mark: "second" }, "before the control");
    await tab.run(() => document.querySelector("#update button").click());
    const s = await until("the new version after the control", async () => {
      const t = await shown(tab, "menu after the control");
      return t.mark === "third" ? t : null;
    });
    same(s, { caches: [cachename()], waiting: false }, "after the control");
  }],
  ...[
    ["a file missing", (f) => fs.rmSync(f)],
    ["a file cut short", (f) => fs.writeFileSync(f, fs.readFileSync(f).subarray(0, 4096))],
  ].map(([how, spoil]) => [`a deploy with ${how} never takes over, online or offline`, async (tab) => {
    const good = cachename();
    const kept = {};
    for (const f of ["threadfind.js"]) kept[f] = fs.readFileSync(path.join(site, f));
    deploy("spoilt", () => spoil(path.join(site, "threadfind.js")));
    for (let load = 1; load <= 3; ++load) {
      await tab.reload();
      const s = await shown(tab, `menu at load ${load} after the spoilt deploy`);
      // An update asked for and waited out: the spoilt version's install has been tried.
      await until("the update tried", () =>
        tab.run(() => navigator.serviceWorker.getRegistration().then((r) => r.update().then(() => true, () => true))));
      same(await shown(tab, "the good version"), { mark: "third", caches: [good], waiting: false, offered: false },
        `load ${load} after the spoilt deploy`);
      if (!s.controlled) throw new Error("the page is not the worker's");
    }
    await unserve();
    try {
      await tab.reload();
      same(await shown(tab, "menu offline"), { mark: "third", caches: [good] }, "offline after the spoilt deploy");
    } finally {
      await serve();
    }
    // The folder as it was, for the next case; its worker is the good one's again.
    for (const [f, b] of Object.entries(kept)) fs.writeFileSync(path.join(site, f), b);
    deploy("third");
  }]),
];

async function main() {
  const [engine, pagedir, cmakeexe, sourcedir] = process.argv.slice(2);
  if (!["chromium", "firefox", "webkit"].includes(engine) || !sourcedir) {
    console.error("usage: updates_test.js chromium|firefox|webkit PAGEDIR CMAKE SOURCEDIR");
    process.exit(2);
  }
  if (!fs.existsSync(path.join(pagedir, "sw.js"))) skip(`no page in ${pagedir} (the web build's page target)`);
  if (engine === "webkit" && !process.env.DISPLAY && !process.env.WAYLAND_DISPLAY) {
    // MiniBrowser draws on a display: a virtual one when there is none.
    if (spawnSync("sh", ["-c", "command -v xvfb-run"]).status !== 0) skip("no display, and xvfb-run not found");
    const r = spawnSync("xvfb-run", ["-a", process.execPath, __filename, ...process.argv.slice(2)], { stdio: "inherit" });
    process.exit(r.status === null ? 1 : r.status);
  }
  cmake = cmakeexe;
  source = path.resolve(sourcedir);
  site = fs.mkdtempSync(path.join(os.tmpdir(), "tf-updates-"));
  fs.cpSync(pagedir, site, { recursive: true });
  names = fs.readdirSync(site).filter((f) => f !== "sw.js").sort();
  await serve();
  const tab = engine === "webkit" ? await webkittab() : await puppeteertab(engine);
  let failed = 0;
  try {
    for (const [name, run] of CASES) {
      try {
        await run(tab);
        console.log(`ok: ${name}`);
      } catch (e) {
        ++failed;
        console.log(`FAILED: ${name}\n  ${String(e.stack || e).replace(/\n/g, "\n  ")}`);
        break; // the cases after it start where it left the browser
      }
    }
    if (tab.errors.length) {
      ++failed;
      console.log(`FAILED: errors in the page: ${tab.errors.join(" | ")}`);
    }
  } finally {
    await tab.quit();
    await unserve();
    fs.rmSync(site, { recursive: true, force: true });
  }
  console.log(failed ? "failed" : `${CASES.length} passed`);
  process.exit(failed ? 1 : 0);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
