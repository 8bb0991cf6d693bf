// What a terminal shows of the Linux build's piped run, for the browser tests that compare the
// page's screen with it, and the page's terminal as read back from any engine's DOM.
"use strict";
const { spawnSync } = require("child_process");

const WAIT = 1000 * Number(process.env.TF_BROWSER_WAIT || "20");

// The Linux build's output for piped input (latin1 both ways) run in cwd.
function linuxrun(prog, cwd, input) {
  const r = spawnSync(prog, [], { cwd, input: Buffer.from(input, "latin1"), timeout: WAIT });
  if (r.error) throw r.error;
  return { out: r.stdout.toString("latin1"), code: r.status };
}

// The lines a terminal holds once the transcript of a piped run is on it, each reply echoed
// after its prompt as a terminal echoes what is typed; the piped run ends at the end of its
// input, whose line end after the last prompt the terminal has not seen yet. No line is
// wrapped: a terminal that wraps one shows other rows than these.
function termlines(piped, replies) {
  let t = "";
  let rest = piped;
  for (const reply of replies) {
    const at = rest.indexOf("] ? ");
    if (at < 0) throw new Error(`the transcript has no prompt for the reply "${reply}"`);
    t += rest.slice(0, at + 4) + reply + "\n";
    rest = rest.slice(at + 4);
  }
  t = (t + rest).split("\x07").join(""); // the bell, which a screen shows nothing of
  if (t.endsWith("\n")) t = t.slice(0, -1);
  return t.split("\n").map((l) => l.trimEnd());
}

// The last `rows` of those lines, as a terminal of that many rows shows them.
function termscreen(piped, replies, rows) {
  const shown = termlines(piped, replies).slice(-rows);
  while (shown.length < rows) shown.push("");
  return shown;
}

// A small table of one's own, for the cases that open one.
const FIXTURE = [
  "A small table of one's own",
  "STARTOFDATA",
  "; name      in      mm      tpi    mm",
  "WIDGET 7    0.3100  7.8740 19.000 1.3368",
  "GADGET 7    0.3110  7.8994 21.000 1.2095",
  "SPROCKET    0.5000 12.7000 13.000 1.9538",
  "ENDOFDATA",
  "",
].join("\n");

const numbered = (r) => r.map((l, i) => `${String(i).padStart(2)}|${l}`).join("\n");

// Run in the page: the terminal's rows as drawn by xterm.js's DOM renderer.
function domrows() {
  return [...document.querySelectorAll(".xterm-rows > div")].map((d) =>
    d.textContent.replace(/\u00a0/g, " ").trimEnd()
  );
}

// The page takes no tap on a key of a set of on-screen keys that has just appeared (keys.js's
// SETTLE): the tests tap a key at a reader's pace, no sooner than this after its set came.
const SETTLE = 400;

// Run in the page: how long ago (ms) the on-screen keys last changed their set, Infinity where
// they have not since the first call, which starts watching them.
function keysetage() {
  if (window.tfkeyset === undefined) {
    window.tfkeyset = -Infinity;
    new MutationObserver(() => {
      window.tfkeyset = performance.now();
    }).observe(document.getElementById("keys"), { attributes: true, attributeFilter: ["data-mode"] });
  }
  return performance.now() - window.tfkeyset;
}

// How long to wait before a tap on a key of the set that came `age` ms ago (a little more than
// SETTLE: the watch hears of a change a moment after the page made it).
const settlewait = (age) => Math.max(0, SETTLE + 50 - age);

module.exports = { WAIT, FIXTURE, SETTLE, linuxrun, termlines, termscreen, numbered, domrows, keysetage, settlewait };
