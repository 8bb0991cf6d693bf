// threadid's module for the page under Node: its exported call must give the same JSON as the
// native threadid --json for the same query, on the same shipped tables, for the measured parts
// of the ranking's tests and for queries that are errors.
// Usage: node web_test.js THREADID-JS HOST-THREADID
"use strict";
const assert = require("assert");
const childProcess = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");

const [moduleFile, hostThreadid] = process.argv.slice(2);

// [diameter, pitch, nut]: what the Identify view hands over.
const CASES = [
  ["0.247in", "20tpi", false],
  ["5.92mm", "1mm", false],
  ["0.196in", "20tpi", true],
  ["6,72mm", "1.25mm", true],
  ["1.06in", "11.5tpi", false],
  ["0.855in", "27tpi", false],
  ["0.822in", "14tpi", false],
  ["0.495in", "10tpi", false],
  ["19.8mm", "4mm", false],
  ["#10", "32tpi", false],
  ["1 1/2in", "", false],
  ["", "1.5mm", false],
  ["0.6in", "9tpi", false],
];
// Queries that are errors: the module's {"error": ...} holds threadid's line of trouble.
const ERRORS = [
  ["6.2", "", false],
  ["0in", "20tpi", false],
  ["0.25in", "0.3in", false],
  ["", "", false],
];

// The tables' folders differ (the module's own file system, the build tree's share/): the
// paths are compared from the tables' folder on.
function tablesRelative(json) {
  return json.replace(/"table":"[^"]*?\/((?:everyday\/)?BOLTSPEC\.DAT)"/g, '"table":"$1"');
}

function native(diameter, pitch, nut) {
  const args = ["--json"];
  if (nut) args.push("--internal");
  if (diameter) args.push(diameter);
  if (pitch) {
    if (!diameter) args.push("-p");
    args.push(pitch);
  }
  // A directory without a BOLTSPEC.DAT: the installed tables alone, as in the module.
  const cwd = fs.mkdtempSync(path.join(os.tmpdir(), "threadid-web-"));
  try {
    const r = childProcess.spawnSync(hostThreadid, args, { cwd });
    return { out: r.stdout.toString("utf8"), err: r.stderr.toString("utf8"), code: r.status };
  } finally {
    fs.rmSync(cwd, { recursive: true, force: true });
  }
}

require(path.resolve(moduleFile))().then((m) => {
  const call = m.cwrap("threadid_json", "string", ["string", "string", "number"]);
  for (const [d, p, nut] of CASES) {
    const want = native(d, p, nut);
    assert.ok(want.code === 0 || want.code === 1, `${d} ${p}: native exit ${want.code}`);
    const got = call(d, p, nut ? 1 : 0);
    assert.strictEqual(tablesRelative(got), tablesRelative(want.out), `${d} ${p} ${nut}`);
    assert.ok(Array.isArray(JSON.parse(got)));
  }
  for (const [d, p, nut] of ERRORS) {
    const want = native(d, p, nut);
    assert.strictEqual(want.code, 2);
    const got = JSON.parse(call(d, p, nut ? 1 : 0));
    assert.deepStrictEqual(got, { error: want.err.replace(/\n$/, "") });
  }
  console.log(`${CASES.length} queries and ${ERRORS.length} errors as the native --json`);
});
