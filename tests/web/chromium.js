// The browser tests' Chromium: puppeteer-core from the tree's node_modules and Debian's chromium
// (TF_CHROMIUM to use another), a test being skipped (exit code 77) where either is missing,
// and a quiet headless run of it on a profile of its own.
"use strict";
const fs = require("fs");
const path = require("path");

const SKIP = 77;
const CHROMIUM = process.env.TF_CHROMIUM || "/usr/bin/chromium";

function skip(why) {
  console.log(`skipped: ${why}`);
  process.exit(SKIP);
}

// puppeteer-core, once chromium is known to be there too; the test is skipped otherwise.
function puppeteer() {
  let p;
  try {
    p = require(path.join(__dirname, "..", "..", "node_modules", "puppeteer-core"));
  } catch (e) {
    skip("node_modules/puppeteer-core not found (run npm ci at the top of the tree)");
  }
  if (!fs.existsSync(CHROMIUM)) skip(`${CHROMIUM} not found (Debian package chromium)`);
  return p;
}

// Chromium started headless on `profile`, with nothing of its own going to the network; `more`
// adds flags, `headless` replaces the plain --headless.
function launch(pptr, profile, { more = [], headless = "--headless" } = {}) {
  const args = [headless, "--disable-gpu", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", ...more, `--user-data-dir=${profile}`];
  // Chromium's sandbox refuses to run as root; as any other user it stays on.
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  return pptr.launch({ executablePath: CHROMIUM, headless: true, args });
}

module.exports = { SKIP, CHROMIUM, skip, puppeteer, launch };
