// The program's fixed texts as the JavaScript tests expect them, read from texts.json beside
// this file (which the C++ tests and the test scripts read too); the names and views are those
// of texts.py.
"use strict";
const fs = require("node:fs");
const path = require("node:path");

const TEXTS = JSON.parse(fs.readFileSync(path.join(__dirname, "texts.json"), "ascii"));

// The subset of printf that the two record formats use: %s, %d and %f, each with an optional
// "-" (left-aligned), width and precision. toFixed rounds a value that lies exactly halfway up
// where printf rounds it to even; no test's figure lies there.
function format(fmt, ...args) {
  let next = 0;
  return fmt.replace(/%(-?)(\d*)(?:\.(\d+))?([sdf])/g, (_, left, width, prec, conv) => {
    const arg = args[next++];
    let s;
    if (conv === "s") s = String(arg);
    else if (conv === "d") s = String(Math.trunc(arg));
    else s = Number(arg).toFixed(prec === undefined ? 6 : Number(prec));
    const w = width === "" ? 0 : Number(width);
    return left ? s.padEnd(w) : s.padStart(w);
  });
}

const MENU = TEXTS.menu;
const HEADING = TEXTS.heading;
const VALUE_PROMPTS = TEXTS.questions;

module.exports = {
  // The menu as the program writes it, a blank line after it; MENU_LINES as a screen shows it.
  MENU,
  MENU_LINES: MENU.replace(/\n+$/, "").split("\n"),
  // The choice prompt; piped, the program ends its line once the key is read.
  PROMPT: TEXTS.prompt,
  // A key that is no option: a bell and the message, then the menu again.
  INVALID: TEXTS.invalid,
  // The heading as written before a listing: a blank line before it and one after.
  HEADING,
  HEADING_LINE: HEADING.replace(/^\n+|\n+$/g, ""),
  // Each search option's value prompt and error prompt, and the two as written when piped.
  VALUE_PROMPTS,
  ASK: Object.fromEntries(Object.entries(VALUE_PROMPTS).map(([k, [v, e]]) => [k, v + e])),
  // A record as a data file holds it, in the record columns (values in the data file's order).
  recordLine: (name, diamIn, diamMm, tpi, pitchMm) =>
    format(TEXTS.record_line, name, diamIn, diamMm, tpi, pitchMm),
  // A record as the listing shows it: index, name, then inches, tpi, millimetres, pitch.
  listedLine: (index, name, diamIn, diamMm, tpi, pitchMm) =>
    format(TEXTS.listed_line, index, name, diamIn, tpi, diamMm, pitchMm),
};
