#!/usr/bin/env node
// The web page in each of the three browser engines: Chromium and Firefox driven by
// puppeteer-core (Firefox through WebDriver BiDi), WebKitGTK through its WebDriver
// (WebKitWebDriver and its MiniBrowser, under Xvfb when there is no display) with
// selenium-webdriver. The same table of cases runs in each, and every screen is compared with
// what the Linux build writes for the same keys through a pipe; axe-core checks the page on the
// way.
//
//   engines_test.js ENGINE PAGEDIR LINUXPROG DATADIR     ENGINE: chromium, firefox or webkit
//
// Exit code 77 (skipped) when the engine's package, node_modules or the page is missing.
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const net = require("net");
const { spawn, spawnSync } = require("child_process");
const { pathToFileURL } = require("url");
const { WAIT, FIXTURE, linuxrun, termscreen, numbered, domrows, keysetage, settlewait } = require("./screens.js");

const SKIP = 77;
const POLL = 25;
const texts = require("../common/texts.js");
const PROMPT = texts.PROMPT.trimEnd(); // as a screen row shows it
const MODULES = path.join(__dirname, "..", "..", "node_modules");
const CHROMIUM = process.env.TF_CHROMIUM || "/usr/bin/chromium";
const FIREFOX = process.env.TF_FIREFOX || "/usr/bin/firefox-esr";
const WEBDRIVER = process.env.TF_WEBKITDRIVER || "/usr/bin/WebKitWebDriver";
// Debian's MiniBrowser lies in the architecture's library folder.
const MINIBROWSER = process.env.TF_MINIBROWSER || minibrowser();

function minibrowser() {
  const lib = "/usr/lib";
  for (const arch of fs.existsSync(lib) ? fs.readdirSync(lib) : [])
    for (const api of ["webkit2gtk-4.1", "webkit2gtk-4.0"]) {
      const file = path.join(lib, arch, api, "MiniBrowser");
      if (fs.existsSync(file)) return file;
    }
  return path.join(lib, "<arch>", "webkit2gtk-4.1", "MiniBrowser");
}
// How much slower Chromium's CPU is made for the cases of a busy machine; elsewhere, the page's
// thread is kept busy for BUSYMS of every BUSYMS + 10 ms, which delays each of its tasks alike.
const CPUSLOW = 8;
const BUSYMS = 40;
const BUSY = `const t0 = ${BUSYMS}; setInterval(() => { const t = performance.now(); while (performance.now() - t < t0); }, t0 + 10);`;
// A table file read late, as from a slow disk or on a busy phone.
const READLATE = `const read = Blob.prototype.arrayBuffer;
Blob.prototype.arrayBuffer = function () { return new Promise((r) => setTimeout(r, 400)).then(() => read.call(this)); };`;
const DESKTOP = { width: 1000, height: 800 };
const PHONE = { width: 360, height: 740 };

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function skip(why) {
  console.log(`skipped: ${why}`);
  process.exit(SKIP);
}

function need(file, what) {
  if (!fs.existsSync(file)) skip(`${file} not found (${what})`);
}

function load(name) {
  try {
    return require(path.join(MODULES, name));
  } catch (e) {
    return skip(`node_modules/${name} not found (run npm ci at the top of the tree)`);
  }
}

// ---- The engines: each opens the page in a fresh tab and drives it ----
//
// open(viewport, at) opens the page's index.html, or `at` (with a fragment) in its folder.
// A tab: run(fn, ...args) runs fn in the page and gives back its (awaited) result; type(text)
// types text key by key; press(name) presses Enter, Escape or Backspace; click(selector, i)
// clicks the i-th element of a selector as a pointer does; upload(selector, file) gives a file
// input a file; slow() makes the page's work slow, as on a busy machine or a slow phone (a
// slowed CPU in Chromium, the page's thread kept busy in the others); done() closes the tab and
// fails on what went wrong in it.

const LAUNCHARGS = [
  "--headless",
  "--disable-gpu",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];

async function puppeteerengine(engine, pageurl) {
  const puppeteer = load("puppeteer-core");
  let opts;
  if (engine === "firefox") {
    need(FIREFOX, "Debian package firefox-esr");
    // A command unanswered for a minute is one of the times Firefox stops answering (below).
    opts = { browser: "firefox", executablePath: FIREFOX, headless: true, protocolTimeout: 60000 };
  } else {
    need(CHROMIUM, "Debian package chromium");
    const args = [...LAUNCHARGS];
    // Chromium's sandbox refuses to run as root; as any other user it stays on.
    if (process.getuid?.() === 0) args.push("--no-sandbox");
    opts = { executablePath: CHROMIUM, headless: true, args };
  }
  let browser = await puppeteer.launch(opts);
  // Firefox's automation now and then stops answering in the middle of a page's load from disk
  // or of a script run in it (seen with the page of before its files were split as well, on a
  // busy machine), and then times out every command after it: unanswered() tells such a
  // failure from the page's own, and restart() starts the browser afresh.
  async function restart() {
    browser.process()?.kill("SIGKILL");
    browser = await puppeteer.launch(opts);
  }
  async function open(viewport, at = "index.html") {
    const ctx = await browser.createBrowserContext();
    const page = await ctx.newPage();
    const asked = [];
    const errors = [];
    await page.setViewport(viewport);
    // Every request beyond the page's own folder is refused and noted; data: URLs hold
    // bytes of the page's own files.
    await page.setRequestInterception(true);
    page.on("request", (r) => {
      const url = r.url();
      if (url.startsWith(pageurl) || url.startsWith("data:")) return r.continue();
      asked.push(url);
      return r.abort();
    });
    page.on("pageerror", (e) => errors.push(String(e)));
    page.on("console", (m) => {
      if (m.type() === "error") errors.push(`console: ${m.text()}`);
    });
    try {
      await page.goto(pageurl + at, { waitUntil: "load", timeout: WAIT });
    } catch (e) {
      ctx.close().catch(() => {});
      throw e;
    }
    return {
      run: (fn, ...args) => page.evaluate(fn, ...args),
      type: (text) => page.keyboard.type(text),
      press: (name) => page.keyboard.press(name),
      click: async (selector, i) => (await page.$$(selector))[i].click(),
      upload: async (selector, file) => (await page.$(selector)).uploadFile(file),
      async slow() {
        if (engine !== "chromium") return page.evaluate(BUSY);
        const cdp = await page.createCDPSession();
        return cdp.send("Emulation.setCPUThrottlingRate", { rate: CPUSLOW });
      },
      async done() {
        await ctx.close();
        if (asked.length) throw new Error(`the page asked for what is not its own: ${asked.join(" ")}`);
        if (errors.length) throw new Error(`errors in the page: ${errors.join(" | ")}`);
      },
    };
  }
  return {
    version: await browser.version(),
    open,
    unanswered: (e) => engine === "firefox" && (e.name === "TimeoutError" || /timed out/.test(e.message)),
    restart,
    quit: () => browser.close(),
  };
}

function freeport() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.on("error", reject);
    s.listen(0, "127.0.0.1", () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

async function webkitengine(pageurl) {
  const { Builder, By, Key } = load("selenium-webdriver");
  const port = await freeport();
  const driver = spawn(WEBDRIVER, [`--port=${port}`], { stdio: ["ignore", "inherit", "inherit"] });
  const url = `http://127.0.0.1:${port}`;
  const end = Date.now() + WAIT;
  for (;;) {
    try {
      if ((await fetch(`${url}/status`)).ok) break;
    } catch (e) {
      // not listening yet
    }
    if (Date.now() > end) throw new Error(`WebKitWebDriver did not answer on ${url}`);
    await sleep(100);
  }
  const session = await new Builder()
    .usingServer(url)
    .withCapabilities({
      browserName: "MiniBrowser",
      "webkitgtk:browserOptions": { binary: MINIBROWSER, args: ["--automation"] },
    })
    .build();
  const caps = await session.getCapabilities();
  const KEYS = { Enter: Key.ENTER, Escape: Key.ESCAPE, Backspace: Key.BACK_SPACE };
  let framedir = null;
  return {
    version: `${caps.get("browserName")}/${caps.get("browserVersion")}`,
    async open(viewport, at = "index.html") {
      // The window's outer size is set, the page gets what is left of it: enlarged until the
      // page's own width and height are the viewport's.
      let want = { ...viewport };
      let got = [];
      for (let i = 0; i < 3; ++i) {
        await session.manage().window().setRect(want);
        got = await session.executeScript("return [innerWidth, innerHeight]");
        if (got[0] === viewport.width && got[1] === viewport.height) break;
        want = { width: want.width + viewport.width - got[0], height: want.height + viewport.height - got[1] };
      }
      await session.get("about:blank");
      if (got[0] === viewport.width && got[1] === viewport.height) {
        await session.get(pageurl + at);
      } else if (got[0] >= viewport.width && got[1] >= viewport.height) {
        // MiniBrowser's window has a least width, wider than a phone: the page then runs in a
        // frame of the phone's size, its own viewport.
        if (!framedir) framedir = fs.mkdtempSync(path.join(os.tmpdir(), "tf-frame-"));
        const frame = path.join(framedir, `${viewport.width}x${viewport.height}.html`);
        fs.writeFileSync(
          frame,
          `<!DOCTYPE html><html lang="en"><head><meta charset="utf-8"><title>frame</title></head>` +
            `<body style="margin:0"><iframe title="threadfind" src="${pageurl}${at}" ` +
            `style="border:0;width:${viewport.width}px;height:${viewport.height}px"></iframe></body></html>`
        );
        await session.get(pathToFileURL(frame).href);
        await session.switchTo().frame(0);
        const inner = await session.executeScript("return [innerWidth, innerHeight]");
        if (inner[0] !== viewport.width || inner[1] !== viewport.height)
          throw new Error(`the page's frame is ${inner.join("x")}, not ${viewport.width}x${viewport.height}`);
      } else {
        throw new Error(`the page's viewport is ${got.join("x")}, not ${viewport.width}x${viewport.height}`);
      }
      return {
        run: (fn, ...args) => session.executeScript(fn, ...args),
        type: (text) => session.actions().sendKeys(text).perform(),
        press: (name) => session.actions().sendKeys(KEYS[name]).perform(),
        click: async (selector, i) => (await session.findElements(By.css(selector)))[i].click(),
        upload: async (selector, file) => (await session.findElement(By.css(selector))).sendKeys(file),
        slow: () => session.executeScript(BUSY),
        async done() {
          await session.switchTo().defaultContent();
          await session.get("about:blank");
        },
      };
    },
    async quit() {
      try {
        await session.quit();
      } finally {
        driver.kill();
        if (framedir) fs.rmSync(framedir, { recursive: true, force: true });
      }
    },
  };
}

// ---- The cases ----


// A case's steps, in order: text is typed key by key; <Name> is one key; [Label] is a tap on
// the on-screen key of that visible text or accessible name; <upload> gives the file input the
// case's table. An object waits: { screen: PIPED, replies, holds } for the screen of the Linux
// build given PIPED (its replies echoed; the screen must hold `holds`, so that the comparison
// shows what it is for); { status: RE } for the page's status line; { prompt: true } for the
// menu's prompt on any screen; { axe: WHAT } runs axe-core, which must find nothing;
// { table: true } for the user's table named as the one in use. Other objects act: { slow }
// makes the page's work slow (tab.slow), { readlate } makes a table file's read late, { blur }
// takes the focus off the terminal and puts it nowhere.
const QUARTER = { screen: "a0.25\n\n", replies: ["0.25", ""], holds: " 1/4 UNC " };
const MENU = { screen: "", holds: PROMPT };

const CASES = [
  { name: "the first screen: the menu, from the program in a worker of its own",
    steps: [MENU, { program: "worker" }, { axe: "the first screen" }] },
  { name: "a search by typing: A 0.25 Enter Enter", steps: ["a", "0.25", "<Enter>", "<Enter>", QUARTER] },
  {
    name: "a search by typing, the reply edited: B 7 Backspace 6 Enter 0.5 Enter",
    steps: ["b", "7", "<Backspace>", "6", "<Enter>", "0.5", "<Enter>", { screen: "b6\n0.5\n", replies: ["6", "0.5"], holds: "M6" }],
  },
  {
    name: "a search by on-screen menu keys: [A] 0.25 [Enter] [Enter]",
    steps: [MENU, "[A]", "0.25", "[Enter]", "[Enter]", QUARTER, { axe: "after a listing" }],
  },
  {
    name: "a search by on-screen keys alone: [D] [1] [.] [2] [5] [Enter] [Backspace] [0] [Enter]",
    steps: [
      MENU,
      "[D]",
      "[1]",
      "[.]",
      "[2]",
      "[5]",
      "[Enter]",
      "[Backspace]",
      "[0]",
      "[Enter]",
      { screen: "d1.25\n0\n", replies: ["1.25", "0"], holds: "1.2500" },
    ],
  },
  {
    name: "Escape ends the run, the page says so, and a key starts afresh",
    steps: [
      MENU,
      "<Escape>",
      { status: /ended/ },
      { screen: "\x1b", holds: PROMPT },
      "x",
      { status: /^$/ },
      MENU,
      "a",
      "0.25",
      "<Enter>",
      "<Enter>",
      QUARTER,
    ],
  },
  {
    name: "on-screen Q ends the run and a tap on an on-screen key starts afresh",
    steps: [MENU, "[Q]", { status: /ended/ }, "[M]", { status: /^$/ }, MENU, "c", "20", "<Enter>", "0", "<Enter>",
      { screen: "c20\n0\n", replies: ["20", "0"], holds: "20.0000" }],
  },
  {
    name: "a table of one's own is searched",
    table: FIXTURE,
    steps: [MENU, "<upload>", { table: true }, MENU, "a", "0.31", "<Enter>", "<Enter>",
      { screen: "a0.31\n\n", replies: ["0.31", ""], holds: "WIDGET" }],
  },
  // A busy machine, and keys typed wherever the focus was: every key reaches the program.
  { name: "on a busy machine, a search typed as the page opens", steps: [{ slow: true }, "a", "0.25", "<Enter>", "<Enter>", QUARTER] },
  {
    name: "on a busy machine, keys typed after on-screen keys: [A] 0.25 [Enter] Enter, [Q] [M] c20 Enter 0 Enter",
    steps: [MENU, { slow: true }, "[A]", "0.25", "[Enter]", "<Enter>", QUARTER, "[Q]", { status: /ended/ }, "[M]",
      { status: /^$/ }, "c", "20", "<Enter>", "0", "<Enter>", { screen: "c20\n0\n", replies: ["20", "0"], holds: "20.0000" }],
  },
  {
    name: "keys typed with the focus on no control during a run reach it",
    steps: [MENU, { blur: true }, "a", "0.25", "<Enter>", { blur: true }, "<Enter>", QUARTER],
  },
  {
    name: "keys typed while a table is read late go to the run on it",
    table: FIXTURE,
    steps: [MENU, { readlate: true }, "<upload>", "a", "0.31", "<Enter>", "<Enter>", { table: true },
      { screen: "a0.31\n\n", replies: ["0.31", ""], holds: "WIDGET" }],
  },
  { name: "axe at 360x740", viewport: PHONE, steps: [{ prompt: true }, { axe: "the first screen at 360x740" }] },
];

// ---- Running them ----

let axesource = null;

async function waitrows(tab, ok, what) {
  const end = Date.now() + WAIT;
  for (;;) {
    const r = await tab.run(domrows);
    if (ok(r)) return r;
    if (Date.now() > end) throw new Error(`no ${what} within ${WAIT} ms; screen:\n${numbered(r)}`);
    await sleep(POLL);
  }
}

async function runaxe(tab, what) {
  if (!axesource) axesource = fs.readFileSync(path.join(MODULES, "axe-core", "axe.min.js"), "utf8");
  await tab.run((src) => {
    if (!window.axe) (0, eval)(src);
  }, axesource);
  const found = await tab.run(() =>
    window.axe.run(document, { resultTypes: ["violations"], preload: false }).then((r) =>
      r.violations.map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`)
    )
  );
  if (found.length) throw new Error(`axe-core on ${what}: ${found.length} violations:\n  ${found.join("\n  ")}`);
}

// The on-screen key whose visible text or accessible name is `label`, among those shown.
// The keys change with what the program waits for: a key is waited for as the screen is.
async function tapkey(tab, label) {
  const end = Date.now() + WAIT;
  let i;
  for (;;) {
    i = await tab.run((want) => {
      const keys = [...document.querySelectorAll("#keys button")];
      return keys.findIndex(
        (b) =>
          b.getClientRects().length > 0 &&
          !b.disabled &&
          (b.textContent.trim() === want || b.getAttribute("aria-label") === want)
      );
    }, label);
    if (i >= 0 || Date.now() > end) break;
    await sleep(POLL);
  }
  if (i < 0) {
    const shown = await tab.run(() =>
      [...document.querySelectorAll("#keys button")]
        .filter((b) => b.getClientRects().length > 0)
        .map((b) => b.getAttribute("aria-label") || b.textContent.trim())
    );
    throw new Error(`no on-screen key "${label}" among ${shown.join(" ")}`);
  }
  await sleep(settlewait(await tab.run(keysetage)));
  await tab.click("#keys button", i);
}

async function step(tab, s, env) {
  if (typeof s === "string") {
    let m;
    if (s === "<upload>") return tab.upload("input[type=file]", env.file);
    if ((m = /^<(\w+)>$/.exec(s))) return tab.press(m[1]);
    if ((m = /^\[(.+)\]$/.exec(s))) return tapkey(tab, m[1]);
    return tab.type(s);
  }
  if (s.axe) return runaxe(tab, s.axe);
  if (s.slow) return tab.slow();
  if (s.readlate) return tab.run(READLATE);
  if (s.blur) return tab.run(() => document.activeElement.blur());
  if (s.table) {
    const end = Date.now() + WAIT;
    for (;;) {
      const t = await tab.run(() => document.getElementById("tablename").textContent);
      if (t.includes("(yours)")) return undefined;
      if (Date.now() > end) throw new Error(`the table in use is "${t}", not the user's`);
      await sleep(POLL);
    }
  }
  if (s.program) {
    const where = await tab.run(() => document.getElementById("screen").dataset.program);
    if (where !== s.program) throw new Error(`the program runs in the ${where}, not in a ${s.program}`);
    return undefined;
  }
  if (s.prompt) return waitrows(tab, (r) => r.some((l) => l.startsWith(PROMPT)), "menu's prompt");
  if (s.status) {
    const end = Date.now() + WAIT;
    for (;;) {
      const t = await tab.run(() => document.getElementById("status").textContent);
      if (s.status.test(t)) return undefined;
      if (Date.now() > end) throw new Error(`no status ${s.status} within ${WAIT} ms: "${t}"`);
      await sleep(POLL);
    }
  }
  // The Linux build's screen, on as many rows as the page's terminal has, once it has them.
  const nrows = (await waitrows(tab, (r) => r.length > 0, "terminal")).length;
  const want = termscreen(linuxrun(env.linux, env.dir, s.screen).out, s.replies || [], nrows);
  if (!want.some((l) => l.includes(s.holds)))
    throw new Error(`the Linux build's screen lacks "${s.holds}":\n${numbered(want)}`);
  try {
    return await waitrows(tab, (r) => r.join("\n") === want.join("\n"), "screen of the Linux build");
  } catch (e) {
    throw new Error(`${e.message}\nwanted:\n${numbered(want)}`);
  }
}

async function runcase(engine, c, base) {
  const env = { ...base };
  let dir = null;
  if (c.table) {
    dir = fs.mkdtempSync(path.join(os.tmpdir(), "tf-table-"));
    env.dir = dir;
    env.file = path.join(dir, "BOLTSPEC.DAT");
    fs.writeFileSync(env.file, c.table, "latin1");
  }
  const tab = await engine.open(c.viewport || DESKTOP);
  try {
    for (const s of c.steps) await step(tab, s, env);
  } finally {
    await tab.done();
    if (dir) fs.rmSync(dir, { recursive: true });
  }
}

async function main() {
  const [name, pagedir, linux, datadir] = process.argv.slice(2);
  if (!["chromium", "firefox", "webkit"].includes(name) || !datadir) {
    console.error("usage: engines_test.js chromium|firefox|webkit PAGEDIR LINUXPROG DATADIR");
    process.exit(2);
  }
  const page = path.resolve(pagedir);
  if (!fs.existsSync(path.join(page, "index.html")) || !fs.existsSync(path.join(page, "threadfind.js")))
    skip(`no page in ${page} (the web build's page target)`);
  if (name === "webkit") {
    need(WEBDRIVER, "Debian package webkit2gtk-driver");
    need(MINIBROWSER, "Debian package libwebkit2gtk-4.1-0, which webkit2gtk-driver brings");
    // MiniBrowser draws on a display: a virtual one when there is none.
    if (!process.env.DISPLAY && !process.env.WAYLAND_DISPLAY) {
      const xvfb = spawnSync("sh", ["-c", "command -v xvfb-run"]).status === 0;
      if (!xvfb) skip("no display, and xvfb-run not found (Debian package xvfb)");
      const r = spawnSync("xvfb-run", ["-a", process.execPath, __filename, ...process.argv.slice(2)], {
        stdio: "inherit",
      });
      process.exit(r.status === null ? 1 : r.status);
    }
  }
  load("axe-core");
  const pageurl = pathToFileURL(page).href + "/";
  const base = { linux: path.resolve(linux), dir: path.resolve(datadir) };
  const engine = name === "webkit" ? await webkitengine(pageurl) : await puppeteerengine(name, pageurl);
  console.log(`engine: ${engine.version}`);
  let failed = 0;
  try {
    for (const c of CASES) {
      try {
        try {
          await runcase(engine, c, base);
        } catch (e) {
          // Once more in a browser started afresh where the browser stopped answering (see
          // puppeteerengine); the page's own faults fail both times.
          if (!engine.unanswered || !engine.unanswered(e)) throw e;
          console.log(`  the browser stopped answering (${e.message.split("\n")[0]}): the case runs again in a fresh one`);
          await engine.restart();
          await runcase(engine, c, base);
        }
        console.log(`ok: ${c.name}`);
      } catch (e) {
        ++failed;
        console.log(`FAILED: ${c.name}\n  ${String(e.stack || e).replace(/\n/g, "\n  ")}`);
      }
    }
    console.log(`${CASES.length - failed} passed, ${failed} failed`);
  } finally {
    await engine.quit();
  }
  process.exit(failed ? 1 : 0);
}

// The engines, for the tests of the page's other views.
module.exports = { puppeteerengine, webkitengine, runaxe, need, load, skip, WEBDRIVER, MINIBROWSER };

if (require.main === module)
  main().catch((e) => {
    console.error(e);
    process.exit(1);
  });
