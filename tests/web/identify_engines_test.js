#!/usr/bin/env node
// The page's Identify view in each of the three browser engines (the drivers of
// engines_test.js): for measured parts, opened from an address and typed in with the keyboard
// and with the view's number pad, every candidate of the list is the native threadid --json's
// of the same query, in its order, told in the words of the native listing; the address follows
// what is typed; the view and the terminal are one tap apart; axe-core finds nothing.
//
//   identify_engines_test.js ENGINE PAGEDIR THREADID     ENGINE: chromium, firefox or webkit
//
// THREADID is the build machine's threadid of the same sources. Exit code 77 (skipped) when the
// engine's package, node_modules or the page is missing.
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const { spawnSync } = require("child_process");
const { pathToFileURL } = require("url");
const { WAIT } = require("./screens.js");
const engines = require("./engines_test.js");

const POLL = 25;
const DESKTOP = { width: 1000, height: 800 };
const PHONE = { width: 360, height: 740 };
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// ---- The native threadid ----

// Its arguments for a query, as the page's module builds them.
function args(q, json) {
  const a = json ? ["--json"] : [];
  if (q.nut) a.push("--internal");
  if (q.d) a.push(q.d);
  if (q.p) {
    if (!q.d) a.push("-p");
    a.push(q.p);
  }
  return a;
}

// A run in a directory without a BOLTSPEC.DAT, so that it searches the shipped tables alone,
// as the module does.
function native(prog, q, json) {
  const cwd = fs.mkdtempSync(path.join(os.tmpdir(), "tf-threadid-"));
  try {
    const r = spawnSync(prog, args(q, json), { cwd, timeout: WAIT });
    if (r.error) throw r.error;
    return { out: r.stdout.toString("utf8"), err: r.stderr.toString("utf8"), code: r.status };
  } finally {
    fs.rmSync(cwd, { recursive: true, force: true });
  }
}

// The candidates of the native listing: for each, its number, name, four figures, table and
// whether it is outside the tolerance, and its lines under it, trimmed.
function listing(text) {
  const got = [];
  for (const line of text.split("\n")) {
    const m = /^ {0,4}(\d+) {2}(.{13})(.*)$/.exec(line);
    if (m) {
      const rest = m[3].split(/ {2,}/);
      got.push({
        index: Number(m[1]),
        name: m[2].trim(),
        figures: rest.slice(0, 4),
        table: rest[4],
        outside: rest[5] === "outside the tolerance",
        lines: [],
      });
    } else if (got.length && line.startsWith("       ")) {
      got[got.length - 1].lines.push(line.trim());
    }
  }
  return got;
}

// What the view must show for a query: its line above the list, or its list, each candidate
// as identify.js lays it out, from the native JSON (which and in which order) and listing
// (the words).
function expected(prog, q) {
  const j = native(prog, q, true);
  if (j.code === 2) return { error: j.err.replace(/\n$/, "") };
  if (j.code !== 0 && j.code !== 1) throw new Error(`threadid ${args(q, true).join(" ")}: exit ${j.code}`);
  const json = JSON.parse(j.out);
  const text = listing(native(prog, q, false).out);
  if (text.length !== json.length) throw new Error(`the native listing has ${text.length} candidates, its JSON ${json.length}`);
  return {
    list: json.map((c, i) => {
      const t = text[i];
      if (t.index !== c.index || t.name !== c.name) throw new Error(`listing and JSON differ at ${i}: ${t.name}, ${c.name}`);
      const [din, dmm, tpi, pmm] = t.figures;
      const [off, form, ...more] = t.lines;
      return {
        name: c.name,
        head: `no. ${t.index}, ${t.table} table${t.outside ? ", outside the tolerance" : ""}`,
        within: c.within,
        lines: [`${din} in, ${dmm} mm, ${tpi} tpi, ${pmm} mm`, off, form, ...more],
      };
    }),
  };
}

// A bore's basic minor diameter: the native listing gives it to its unit's decimals, the view to
// four (the JSON's); the same figure within half the listing's last place.
const MINOR = /( from the basic minor diameter )(\d+\.\d+)( \w+)/;
function sameline(page, want) {
  const a = MINOR.exec(page);
  const b = MINOR.exec(want);
  if (!a || !b) return page === want;
  const places = b[2].split(".")[1].length;
  return (
    page.replace(MINOR, "$1$3") === want.replace(MINOR, "$1$3") &&
    Math.abs(Number(a[2]) - Number(b[2])) <= 0.5 * Math.pow(10, -places) + 1e-9
  );
}

// ---- In the page ----

// Run in the page: what the view shows.
function shown() {
  const view = document.getElementById("identify");
  return {
    hidden: view.hidden,
    view: document.documentElement.dataset.view,
    hash: location.hash,
    said: document.getElementById("id-said").textContent,
    d: document.getElementById("id-d").value,
    p: document.getElementById("id-p").value,
    units: ["id-du", "id-pu", "id-at"].map((n) => document.querySelector(`input[name="${n}"]:checked`).value),
    list: [...document.querySelectorAll("#id-list > li")].map((li) => {
      const [head, ...lines] = [...li.children];
      return {
        name: head.querySelector("strong").textContent,
        head: head.textContent.slice(head.querySelector("strong").textContent.length + 1),
        within: li.classList.contains("within"),
        lines: lines.map((e) => e.textContent),
      };
    }),
  };
}

function same(got, want) {
  if (want.error) return got.said === want.error && got.list.length === 0;
  if (got.list.length !== want.list.length) return false;
  return want.list.every((w, i) => {
    const g = got.list[i];
    return (
      g.name === w.name &&
      g.head === w.head &&
      g.within === w.within &&
      g.lines.length === w.lines.length &&
      w.lines.every((l, k) => sameline(g.lines[k], l))
    );
  });
}

async function waitshown(tab, ok, what) {
  const end = Date.now() + WAIT;
  for (;;) {
    const s = await tab.run(shown);
    if (ok(s)) return s;
    if (Date.now() > end) throw new Error(`no ${what} within ${WAIT} ms; the view shows:\n${JSON.stringify(s, null, 1)}`);
    await sleep(POLL);
  }
}

async function waitlist(tab, env, q) {
  const want = expected(env.threadid, q);
  if (!want.error && want.list.length === 0) throw new Error(`the native threadid finds nothing for ${JSON.stringify(q)}`);
  try {
    return await waitshown(tab, (s) => same(s, want), `list of the native threadid for ${JSON.stringify(q)}`);
  } catch (e) {
    throw new Error(`${e.message}\nwanted:\n${JSON.stringify(want, null, 1)}`);
  }
}

async function waithash(tab, hash) {
  return waitshown(tab, (s) => s.hash === hash, `address ${hash}`);
}

// The index of the element of `selector` whose text is `text`.
async function nth(tab, selector, text) {
  const i = await tab.run(
    (sel, t) => [...document.querySelectorAll(sel)].findIndex((e) => (e.getAttribute("aria-label") || e.textContent.trim()) === t),
    selector,
    text
  );
  if (i < 0) throw new Error(`no ${selector} "${text}"`);
  return i;
}
const tap = async (tab, selector, text) => tab.click(selector, await nth(tab, selector, text));
const pad = async (tab, keys) => {
  for (const k of keys) await tap(tab, "#id-pad button", k);
};
const choose = (tab, name, value) => tab.click(`#identify input[name="${name}"][value="${value}"]`, 0);
const field = (tab, id) => tab.click("#" + id, 0);

// ---- The cases ----

// The measured parts of threadid's own tests, each opened from its address, and what its
// fields and choices then hold (the diameter's unit, the pitch's, bolt or nut).
const PARTS = [
  { d: "0.247in", p: "20tpi", nut: false, hash: "#identify?d=0.247in&p=20tpi", fields: ["0.247", "20", "in", "tpi", "bolt"] },
  { d: "5.92mm", p: "1mm", nut: false, hash: "#identify?d=5.92mm&p=1mm", fields: ["5.92", "1", "mm", "mm", "bolt"] },
  { d: "0.196in", p: "20tpi", nut: true, hash: "#identify?d=0.196in&p=20tpi&at=nut", fields: ["0.196", "20", "in", "tpi", "nut"] },
  { d: "6,72mm", p: "1.25mm", nut: true, hash: "#identify?d=6%2C72mm&p=1.25mm&at=nut", fields: ["6,72", "1.25", "mm", "mm", "nut"] },
  { d: "1.06in", p: "11.5tpi", nut: false, hash: "#identify?d=1.06in&p=11.5tpi", fields: ["1.06", "11.5", "in", "tpi", "bolt"] },
  { d: "0.822in", p: "14tpi", nut: false, hash: "#identify?d=0.822in&p=14tpi", fields: ["0.822", "14", "in", "tpi", "bolt"] },
  { d: "19.8mm", p: "4mm", nut: false, hash: "#identify?d=19.8mm&p=4mm", fields: ["19.8", "4", "mm", "mm", "bolt"] },
  { d: "#10", p: "32tpi", nut: false, hash: "#identify?d=%2310&p=32tpi", fields: ["#10", "32", "in", "tpi", "bolt"] },
  { d: '5/16"', p: "", nut: false, hash: "#identify?d=5%2F16%22", fields: ["5/16", "", "in", "tpi", "bolt"] },
  { d: "1 1/2in", p: "", nut: false, hash: "#identify?d=1%201%2F2in", fields: ["1 1/2", "", "in", "tpi", "bolt"] },
  { d: "", p: "1.5mm", nut: false, hash: "#identify?p=1.5mm", fields: ["", "1.5", "in", "mm", "bolt"] },
  // threadid's message for a diameter without its unit.
  { d: "0.2x", p: "", nut: false, hash: "#identify?d=0.2x", fields: ["0.2x", "", "in", "tpi", "bolt"] },
];

const CASES = [
  {
    name: "measured parts opened from their addresses, as the native threadid --json",
    async run(engine, env) {
      for (const q of PARTS) {
        const tab = await engine.open(DESKTOP, "index.html" + q.hash);
        try {
          const s = await waitlist(tab, env, q);
          const fields = [s.d, s.p, ...s.units];
          if (fields.join("|") !== q.fields.join("|")) throw new Error(`the fields and choices hold ${fields.join(", ")}`);
        } catch (e) {
          throw new Error(`${q.hash}: ${e.message}`);
        } finally {
          await tab.done();
        }
      }
    },
  },
  {
    name: "typed with the keyboard and the number pad, the address following, then a nut",
    async run(engine, env) {
      const tab = await engine.open(DESKTOP, "index.html#identify");
      try {
        await waitshown(tab, (s) => !s.hidden && s.said === "Type a diameter, a pitch or both.", "empty view");
        await field(tab, "id-d");
        await tab.type("5.92");
        await choose(tab, "id-du", "mm");
        await field(tab, "id-p");
        await tab.type("1.5");
        await tab.press("Backspace");
        await tab.press("Backspace");
        await choose(tab, "id-pu", "mm");
        await waithash(tab, "#identify?d=5.92mm&p=1mm");
        await waitlist(tab, env, { d: "5.92mm", p: "1mm", nut: false });
        // The pad types into the field last used, at its caret: a fraction of an inch, then
        // the pitch in tpi.
        await field(tab, "id-d");
        await tab.run(() => {
          document.getElementById("id-d").value = "";
          document.getElementById("id-d").dispatchEvent(new Event("input", { bubbles: true }));
        });
        await pad(tab, ["1", "Space", "1", "/", "2", "Backspace", "4"]);
        await choose(tab, "id-du", "in");
        await waithash(tab, "#identify?d=1%201%2F4in&p=1mm");
        await field(tab, "id-p");
        await tab.run(() => document.getElementById("id-p").select());
        await pad(tab, ["7"]);
        await choose(tab, "id-pu", "tpi");
        await waithash(tab, "#identify?d=1%201%2F4in&p=7tpi");
        await waitlist(tab, env, { d: "1 1/4in", p: "7tpi", nut: false });
        await choose(tab, "id-at", "nut");
        await waithash(tab, "#identify?d=1%201%2F4in&p=7tpi&at=nut");
        await waitlist(tab, env, { d: "1 1/4in", p: "7tpi", nut: true });
        // Keys typed on the page outside a field reach no program out of sight.
        await tab.run(() => document.activeElement.blur());
        await tab.type("q");
        await sleep(300);
        const s = await waitlist(tab, env, { d: "1 1/4in", p: "7tpi", nut: true });
        if (s.d !== "1 1/4" || s.p !== "7") throw new Error(`the fields hold "${s.d}" and "${s.p}"`);
        const status = await tab.run(() => document.getElementById("status").textContent);
        if (/ended/.test(status)) throw new Error(`the terminal's program took the key: ${status}`);
      } finally {
        await tab.done();
      }
    },
  },
  {
    name: "one tap between the views, the query kept, the terminal's run on",
    async run(engine, env) {
      const tab = await engine.open(DESKTOP, "index.html");
      try {
        const prompt = () => tab.run(() => document.querySelector(".xterm-rows")?.textContent.includes("(A,B,C,D,M,Q) ?"));
        for (const end = Date.now() + WAIT; !(await prompt()); await sleep(POLL))
          if (Date.now() > end) throw new Error("no menu in the terminal");
        const s0 = await tab.run(shown);
        if (!s0.hidden || s0.view !== "terminal") throw new Error(`the page opens on ${s0.view}`);
        await tap(tab, "#views a", "Identify");
        await waitshown(tab, (s) => !s.hidden && s.view === "identify", "Identify view");
        await field(tab, "id-d");
        await tab.type("0.247");
        await field(tab, "id-p");
        await tab.type("20");
        await waitlist(tab, env, { d: "0.247in", p: "20tpi", nut: false });
        const box = () => tab.run(() => document.getElementById("room").getBoundingClientRect().height);
        await tap(tab, "#views a", "Terminal");
        await waitshown(tab, (s) => s.hidden && s.view === "terminal" && s.hash === "#terminal", "terminal view");
        if (!((await box()) > 100)) throw new Error(`the terminal's room is ${await box()} px high`);
        if (!(await prompt())) throw new Error("the terminal's menu is gone");
        await tap(tab, "#views a", "Identify");
        await waithash(tab, "#identify?d=0.247in&p=20tpi");
        await waitlist(tab, env, { d: "0.247in", p: "20tpi", nut: false });
      } finally {
        await tab.done();
      }
    },
  },
  ...[
    ["a desktop", DESKTOP],
    ["360x740", PHONE],
  ].map(([where, viewport]) => ({
    name: `axe on the view and its list at ${where}`,
    async run(engine, env) {
      const q = PARTS[0];
      const tab = await engine.open(viewport, "index.html" + q.hash);
      try {
        await waitlist(tab, env, q);
        await engines.runaxe(tab, `the Identify view at ${where}`);
      } finally {
        await tab.done();
      }
    },
  })),
];

async function main() {
  const [name, pagedir, threadid] = process.argv.slice(2);
  if (!["chromium", "firefox", "webkit"].includes(name) || !threadid) {
    console.error("usage: identify_engines_test.js chromium|firefox|webkit PAGEDIR THREADID");
    process.exit(2);
  }
  const page = path.resolve(pagedir);
  if (!fs.existsSync(path.join(page, "index.html")) || !fs.existsSync(path.join(page, "threadidweb.js")))
    engines.skip(`no page in ${page} (the web build's page target)`);
  if (name === "webkit") {
    engines.need(engines.WEBDRIVER, "Debian package webkit2gtk-driver");
    engines.need(engines.MINIBROWSER, "Debian package libwebkit2gtk-4.1-0, which webkit2gtk-driver brings");
    if (!process.env.DISPLAY && !process.env.WAYLAND_DISPLAY) {
      const xvfb = spawnSync("sh", ["-c", "command -v xvfb-run"]).status === 0;
      if (!xvfb) engines.skip("no display, and xvfb-run not found (Debian package xvfb)");
      const r = spawnSync("xvfb-run", ["-a", process.execPath, __filename, ...process.argv.slice(2)], { stdio: "inherit" });
      process.exit(r.status === null ? 1 : r.status);
    }
  }
  engines.load("axe-core");
  const pageurl = pathToFileURL(page).href + "/";
  const env = { threadid: path.resolve(threadid) };
  const engine = name === "webkit" ? await engines.webkitengine(pageurl) : await engines.puppeteerengine(name, pageurl);
  console.log(`engine: ${engine.version}`);
  let failed = 0;
  try {
    for (const c of CASES) {
      try {
        await c.run(engine, env);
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

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
