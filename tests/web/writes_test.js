// The browser build run by Node as the piped program: its standard output is buffered as a
// pipe's is on POSIX, written out in blocks and before a read that may wait, not line by line.
// Each row's whole input is piped at once; the write calls on descriptor 1 are counted by a
// preloaded module that wraps Node's fs.writeSync, and the bytes compared with the Linux build.
//
// Usage: node writes_test.js THREADFIND-JS HOST-THREADFIND DATA-DIR
"use strict";
const assert = require("node:assert/strict");
const { test } = require("node:test");
const { spawnSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");

const [program, host, data] = process.argv.slice(2).map((p) => path.resolve(p));
// The C library's stream buffer: one write call for each that fills, two at most (its own
// bytes and the rest of the data that overflowed it), and one for each read that finds its
// input buffer empty (the first read and the one at the end of input).
const BUFSIZ = 1024;

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "threadfind-writes-"));
process.on("exit", () => fs.rmSync(scratch, { recursive: true, force: true }));
const counter = path.join(scratch, "count.js");
fs.writeFileSync(counter, `"use strict";
const fs = require("fs");
const write = fs.writeSync;
let calls = 0;
fs.writeSync = function (fd, ...rest) {
  if (fd === 1) ++calls;
  return write.call(fs, fd, ...rest);
};
process.on("exit", () => { fs.writeFileSync(process.env.TF_COUNT, String(calls)); });
`);

const ROWS = [
  { name: "every option with its defaults", stdin: "a\n\nb\n\nc\n\nd\n\nq" },
  { name: "searches with typed values and a long listing", stdin: "a\n\nb6\n\nd1.5\n\nq" },
  { name: "the menu shown ten times", stdin: "m".repeat(10) + "q" },
];

for (const row of ROWS) {
  test(row.name, () => {
    const count = counter + ".n";
    const node = spawnSync(process.execPath, ["--require", counter, program],
                           { cwd: data, input: row.stdin, env: { ...process.env, TF_COUNT: count } });
    const linux = spawnSync(host, [], { cwd: data, input: row.stdin });
    assert.equal(node.status, linux.status, node.stderr.toString());
    assert.deepEqual(node.stdout, linux.stdout);
    const calls = Number(fs.readFileSync(count, "utf8"));
    const most = 2 + 2 * Math.ceil(linux.stdout.length / BUFSIZ);
    assert.ok(calls >= 1 && calls <= most, `${calls} write calls for ${linux.stdout.length} bytes (at most ${most})`);
  });
}
