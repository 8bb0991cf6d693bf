// The Identify view's own logic (web/idtext.js, web/identify.js) under Node, as tables of
// cases: a field and its unit in threadid's text and back, the query in the address and back,
// threadid's figures and JSON in the words the view shows, the number pad's typing.
//
// Usage: node identify_test.js
"use strict";
const assert = require("node:assert/strict");
const { test } = require("node:test");
const path = require("node:path");

const id = require(path.join(__dirname, "..", "..", "web", "idtext.js"));
const view = require(path.join(__dirname, "..", "..", "web", "identify.js"));

test("a field and its unit choice in threadid's text", () => {
  const rows = [
    // [kind, field, unit, threadid's text]
    ["d", "0.247", "in", "0.247in"],
    ["d", "  6.2 ", "mm", "6.2mm"],
    ["d", "6,35", "mm", "6,35mm"],
    ["d", "1/4", "in", "1/4in"],
    ["d", "1 1/2", "in", "1 1/2in"],
    ["d", "1-1/2", "in", "1-1/2in"],
    // A numbered size has no unit; a unit typed in the field wins over the choice.
    ["d", "#10", "mm", "#10"],
    ["d", "0.247in", "mm", "0.247in"],
    ["d", '5/16"', "mm", '5/16"'],
    ["d", "6.2 MM", "in", "6.2 MM"],
    ["d", "", "in", ""],
    ["d", "   ", "mm", ""],
    ["p", "20", "tpi", "20tpi"],
    ["p", "1.25", "mm", "1.25mm"],
    ["p", "1.25mm", "tpi", "1.25mm"],
    ["p", "18 tpi", "mm", "18 tpi"],
    // What threadid refuses is still handed over, for its own message: "in" is no pitch unit.
    ["p", "0.3in", "tpi", "0.3intpi"],
    ["p", "#10", "tpi", "#10tpi"],
  ];
  for (const [kind, text, unit, want] of rows) assert.equal(id.form(kind, text, unit), want, `${kind} "${text}" ${unit}`);
});

test("threadid's text back into a field and its unit", () => {
  const rows = [
    ["d", "0.247in", { text: "0.247", unit: "in" }],
    ["d", '0.247"', { text: "0.247", unit: "in" }],
    ["d", "6,35mm", { text: "6,35", unit: "mm" }],
    ["d", "1 1/2 in", { text: "1 1/2", unit: "in" }],
    ["d", "6.2MM", { text: "6.2", unit: "mm" }],
    ["d", "#10", { text: "#10", unit: null }],
    ["d", "0.247", { text: "0.247", unit: null }],
    ["d", "in", { text: "in", unit: null }],
    ["d", "", { text: "", unit: null }],
    ["p", "20tpi", { text: "20", unit: "tpi" }],
    ["p", "1.5mm", { text: "1.5", unit: "mm" }],
    ["p", "0.3in", { text: "0.3in", unit: null }],
  ];
  for (const [kind, value, want] of rows) assert.deepEqual(id.split(kind, value), want, `${kind} "${value}"`);
  // What a field and its unit make is read back as the same field and unit.
  for (const [kind, text, unit] of [["d", "1 1/2", "in"], ["d", "6,35", "mm"], ["p", "11.5", "tpi"], ["p", "2", "mm"]])
    assert.deepEqual(id.split(kind, id.form(kind, text, unit)), { text, unit });
});

test("the query in the address", () => {
  const rows = [
    // [query, fragment]
    [{ d: "0.247in", p: "20tpi", nut: false }, "#identify?d=0.247in&p=20tpi"],
    [{ d: "0.196in", p: "20tpi", nut: true }, "#identify?d=0.196in&p=20tpi&at=nut"],
    [{ d: "", p: "1.5mm", nut: false }, "#identify?p=1.5mm"],
    [{ d: "5.92mm", p: "", nut: false }, "#identify?d=5.92mm"],
    [{ d: "", p: "", nut: false }, "#identify"],
    [{ d: "", p: "", nut: true }, "#identify?at=nut"],
    // URL-encoded: a blank, a slash, an inch mark, a numbered size's #, an ampersand.
    [{ d: "1 1/2in", p: "", nut: false }, "#identify?d=1%201%2F2in"],
    [{ d: '5/16"', p: "", nut: false }, "#identify?d=5%2F16%22"],
    [{ d: "#10", p: "32tpi", nut: false }, "#identify?d=%2310&p=32tpi"],
    [{ d: "1&p=2mm", p: "", nut: false }, "#identify?d=1%26p%3D2mm"],
  ];
  for (const [q, hash] of rows) {
    assert.equal(id.writehash(q), hash, JSON.stringify(q));
    assert.deepEqual(id.readhash(hash), q, hash);
  }
});

test("an address as a bookmark or a shared link gives it", () => {
  const rows = [
    // Any other fragment is the terminal's view.
    ["", null],
    ["#", null],
    ["#terminal", null],
    ["#identifyx", null],
    ["#Identify?d=1in", null],
    // A "+" is a blank, as forms write it; the order of the values is free; an unknown "at" is
    // a bolt; a value given twice is its first.
    ["#identify?d=1+1/2in", { d: "1 1/2in", p: "", nut: false }],
    ["#identify?at=nut&p=20tpi&d=0.196in", { d: "0.196in", p: "20tpi", nut: true }],
    ["#identify?d=0.247in&at=bolt", { d: "0.247in", p: "", nut: false }],
    ["#identify?d=0.247in&at=NUT", { d: "0.247in", p: "", nut: false }],
    ["#identify?d=1in&d=2in", { d: "1in", p: "", nut: false }],
    ["#identify?d=", { d: "", p: "", nut: false }],
    ["#identify?x=1", { d: "", p: "", nut: false }],
    // A broken escape is kept as the character for one, not thrown on.
    ["#identify?d=%E0%A4%A", { d: "\ufffd%A", p: "", nut: false }],
  ];
  for (const [hash, want] of rows) assert.deepEqual(id.readhash(hash), want, hash);
});

test("a figure as threadid writes it", () => {
  const rows = [
    // [value, decimals, sign, text]
    [0.25, 4, false, "0.2500"],
    [6.35, 4, false, "6.3500"],
    [20, 4, false, "20.0000"],
    [-1.2, 2, true, "-1.20"],
    [0, 2, true, "+0.00"],
    [1.57, 2, true, "+1.57"],
    [-0.003, 4, true, "-0.0030"],
    [-2, 2, true, "-2.00"],
    // Half away from zero, and a figure that rounds to 0 has no minus.
    [0.125, 2, false, "0.13"],
    [-0.125, 2, true, "-0.13"],
    [-0.004, 2, true, "+0.00"],
    // The double nearest 12.34565 lies under it: rounded as threadid's own arithmetic does.
    [12.34565, 4, false, "12.3456"],
    [123.5, 0, false, "124"],
  ];
  for (const [v, d, sign, want] of rows) assert.equal(id.fixed(v, d, sign), want, `${v} ${d} ${sign}`);
});

test("a table by the name threadid's listing gives it", () => {
  const rows = [
    ["/threadfind/BOLTSPEC.DAT", "standard"],
    ["/threadfind/everyday/BOLTSPEC.DAT", "everyday"],
    ["/usr/share/threadfind/everyday/BOLTSPEC.DAT", "everyday"],
    ["BOLTSPEC.DAT", "BOLTSPEC.DAT"],
    ["mine/parts.dat", "mine/parts.dat"],
  ];
  for (const [p, want] of rows) assert.equal(id.tablename(p), want, p);
});

// Candidates as threadid --json writes them (0.247in 20tpi; 0.822in 14tpi; --internal 6,72mm
// 1.25mm; a record without form data).
const UNC = {
  index: 9, name: "1/4 UNC", diam_in: 0.25, pitch_tpi: 20, diam_mm: 6.35, pitch_mm: 1.27,
  table: "/threadfind/BOLTSPEC.DAT", diameter_off_percent: -1.2, diameter_off: -0.003,
  diameter_unit: "in", compared_with: "major diameter", compared_figure: 0.25,
  pitch_off_percent: 0, pitch_off: 0, pitch_unit: "tpi",
  form: { angle_deg: 60, taper: null, pipe: false, series: "Unified coarse (UNC)" }, within: true,
  lookalikes: [{ index: 255, name: "1/4 BSW", table: "/threadfind/BOLTSPEC.DAT",
    tell: "55 degree form against 60: a Whitworth gauge fits, rounded crests" }],
};
const PIPE = {
  index: 426, name: "1/2 NPT", diam_in: 0.84, pitch_tpi: 14, diam_mm: 21.336, pitch_mm: 1.8143,
  table: "/threadfind/everyday/BOLTSPEC.DAT", diameter_off_percent: -2.14, diameter_off: -0.018,
  diameter_unit: "in", compared_with: "major diameter", compared_figure: 0.84,
  pitch_off_percent: 0, pitch_off: 0, pitch_unit: "tpi",
  form: { angle_deg: 60, taper: "1:16", pipe: true, series: "NPT" }, within: false, lookalikes: [],
};
const NUT = {
  index: 114, name: "M8x1.25", diam_in: 0.315, pitch_tpi: 20.32, diam_mm: 8, pitch_mm: 1.25,
  table: "/threadfind/BOLTSPEC.DAT", diameter_off_percent: 0.24, diameter_off: 0.016,
  diameter_unit: "mm", compared_with: "basic minor diameter", compared_figure: 6.6469,
  pitch_off_percent: 0, pitch_off: 0, pitch_unit: "mm",
  form: { angle_deg: 47.5, taper: null, pipe: false, series: "" }, within: true, lookalikes: [],
};
const BARE = {
  index: 3, name: "WIDGET 7", diam_in: 0.31, pitch_tpi: 19, diam_mm: 7.874, pitch_mm: 1.3368,
  table: "BOLTSPEC.DAT", pitch_off_percent: 0, pitch_off: 0, pitch_unit: "tpi", form: null,
  within: true, lookalikes: [],
};

test("a candidate in the words of threadid's listing", () => {
  const rows = [
    [UNC, {
      name: "1/4 UNC", head: "no. 9, standard table", figures: "0.2500 in, 6.3500 mm, 20.0000 tpi, 1.2700 mm",
      off: "diameter -1.20 % (-0.0030 in), pitch +0.00 % (+0.00 tpi)",
      form: "60 degrees, parallel, series Unified coarse (UNC)", pipe: "",
      alike: ["look-alike 255 1/4 BSW (standard): 55 degree form against 60: a Whitworth gauge fits, rounded crests"],
      within: true,
    }],
    [PIPE, {
      name: "1/2 NPT", head: "no. 426, everyday table, outside the tolerance",
      figures: "0.8400 in, 21.3360 mm, 14.0000 tpi, 1.8143 mm",
      off: "diameter -2.14 % (-0.0180 in), pitch +0.00 % (+0.00 tpi)", form: "60 degrees, taper 1:16, series NPT",
      pipe: "named by a nominal size (pipe, hose, conduit): its figure is the outside diameter, which is what is measured",
      alike: [], within: false,
    }],
    [NUT, {
      name: "M8x1.25", head: "no. 114, standard table", figures: "0.3150 in, 8.0000 mm, 20.3200 tpi, 1.2500 mm",
      off: "bore +0.24 % (+0.016 mm) from the basic minor diameter 6.6469 mm, pitch +0.00 % (+0.000 mm)",
      form: "47.5 degrees, parallel", pipe: "", alike: [], within: true,
    }],
    [BARE, {
      name: "WIDGET 7", head: "no. 3, BOLTSPEC.DAT table", figures: "0.3100 in, 7.8740 mm, 19.0000 tpi, 1.3368 mm",
      off: "pitch +0.00 % (+0.00 tpi)", form: "form unknown", pipe: "", alike: [], within: true,
    }],
  ];
  for (const [c, want] of rows) assert.deepEqual(id.describe(c), want, c.name);
});

test("the line above the list for what threadid answered", () => {
  const rows = [
    [JSON.stringify([UNC, NUT]), "2 of 2 within the tolerance.", 2],
    [JSON.stringify([UNC, PIPE, NUT]), "2 of 3 within the tolerance.", 3],
    [JSON.stringify([PIPE]), "0 of 1 within the tolerance.", 1],
    ["[\n]\n", "No record of the tables searched has these figures.", 0],
    ['{"error":"threadid: diameter \\"0.2\\": no unit"}', 'threadid: diameter "0.2": no unit', null],
    ['{"error":', "threadid gave no answer that can be read.", null],
  ];
  for (const [json, text, n] of rows) {
    const a = id.answer(json);
    assert.equal(a.text, text, json);
    assert.equal(a.list === null ? null : a.list.length, n, json);
  }
});

test("a key of the number pad in a field", () => {
  const rows = [
    // [value, selection from, to, key, new value, caret]
    ["", 0, 0, "1", "1", 1],
    ["0.24", 4, 4, "7", "0.247", 5],
    ["0.27", 3, 3, "4", "0.247", 4],
    ["1/2", 0, 0, " ", " 1/2", 1],
    ["1 1/2", 4, 5, "4", "1 1/4", 5],
    ["0.247", 0, 5, "#", "#", 1],
    ["0.247", 5, 5, "back", "0.24", 4],
    ["0.247", 1, 1, "back", ".247", 0],
    ["0.247", 2, 4, "back", "0.7", 2],
    // Backspace at the start of the field leaves it as it is.
    ["0.247", 0, 0, "back", "0.247", 0],
    ["", 0, 0, "back", "", 0],
  ];
  for (const [value, a, b, key, want, caret] of rows)
    assert.deepEqual(view.typed(value, a, b, key), { value: want, caret }, `"${value}" ${a}-${b} ${key}`);
});
