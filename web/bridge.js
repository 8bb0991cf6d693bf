// The bridge between the page's thread and a worker of the program's own, for threadfind's
// page: the terminal adapter (termline.js) on the page's thread, the program in its worker, so
// that the program's start takes nothing from the page's. Loaded by the page (TF.bridge) and by
// the tests under Node (require). The contract, whole:
//
// Two ends joined by messages, each end anything with postMessage and onmessage (a Worker, the
// worker's global scope, a MessagePort):
// - worker to page: { started } once its end is there; { out, wait } the program's output
//   since its last message (bytes, or none) and its wait, for a key (true) or a line (false),
//   for more than its end holds; { out, exit } its end and exit code; { fail } the text of
//   why it could not start.
// - page to worker: { run: { table, program } } once, to start it: the table's bytes, the
//   name of a shipped table's folder, or null (the standard table),
//   and the source text of the program's factory (a function expression, evaluated where its
//   glue finds no folder of its own script, `_scriptDir`, which a worker has no need of), or
//   null for the factory that the worker's end was made with; { give } the whole of the
//   adapter's queue once the wait has resolved.
// The worker's end then holds the queue and answers the program's reads, and the waits that
// what it holds already meets (the next bytes of a line), itself. The page's end sees the
// program's waits as the adapter's program side would, each after the output before it; the
// output before a wait that the worker's end answers goes out with the next wait it sends.
/* global module */
(function (root, make) {
  "use strict";
  if (typeof module === "object" && module.exports) module.exports = make();
  else (root.TF = root.TF || {}).bridge = make();
})(typeof self !== "undefined" ? self : this, function () {
  "use strict";

  // The worker's end, around the program's factory, or the one that the run brings as text.
  // Written to stand alone: the page sends its source text to the worker.
  function workerside(end, factory) {
    "use strict";
    let held = [];
    let next = 0;
    let out = [];
    let wake = null;
    function sent(what) {
      what.out = out.length > 0 ? Uint8Array.from(out) : null;
      out = [];
      end.postMessage(what);
    }
    const tfterm = {
      output: function (b) {
        out.push(b & 0xff);
      },
      input: function () {
        return next < held.length ? held[next++] : null;
      },
      wait: function (keymode) {
        if (keymode ? next < held.length : held.indexOf(0x0a, next) >= 0) return Promise.resolve();
        return new Promise(function (resolve) {
          wake = resolve;
          sent({ wait: keymode });
        });
      },
      exit: function (code) {
        sent({ exit: code });
      },
    };
    end.onmessage = function (e) {
      const m = e.data;
      if (m.give) {
        held = held.slice(next).concat(Array.from(m.give));
        next = 0;
        const w = wake;
        wake = null;
        if (w) w();
      } else if (m.run) {
        Promise.resolve()
          .then(function () {
            const make = m.run.program
              ? new Function("var _scriptDir;\nreturn " + m.run.program + ";")()
              : factory;
            return make({ tfterm: tfterm, tftable: m.run.table });
          })
          .catch(function (e) {
            end.postMessage({ fail: String(e) });
          });
      }
    };
    end.postMessage({ started: true });
  }

  // The page's end: starts the program (`program`, the source text of its factory, or null: see
  // run above) at the worker's end on the adapter's program side `tfterm`. Returns { heard,
  // started, failed }: heard is true once the worker has sent anything; started and failed,
  // where the page sets them, are called when the worker's end is there and with the text of a
  // program that could not start.
  function inworker(end, tfterm, table, program) {
    const run = { heard: false, started: null, failed: null };
    end.onmessage = function (e) {
      const m = e.data;
      run.heard = true;
      if (m.started && run.started) run.started();
      if (m.out) for (const b of m.out) tfterm.output(b);
      if (m.wait !== undefined) {
        tfterm.wait(m.wait).then(function () {
          const give = [];
          for (let b = tfterm.input(); b !== null; b = tfterm.input()) give.push(b);
          end.postMessage({ give: Uint8Array.from(give) });
        });
      } else if (m.exit !== undefined) {
        tfterm.exit(m.exit);
      } else if (m.fail !== undefined && run.failed) {
        run.failed(m.fail);
      }
    };
    end.postMessage({ run: { table: table, program: program || null } });
    return run;
  }

  return { workerside: workerside, inworker: inworker };
});
