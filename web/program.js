// The program's runs: each start is a fresh instance of the program on a fresh terminal adapter
// (termline.js, which also says what passes between the page and the program), in a worker of
// its own where the browser gives one, else on the page's thread. Nothing of a run is kept.
// Loaded by the page (TF.program) and by its tests under Node (require), which try the parts that
// need no browser.
/* global module, TF, TermLine, createThreadfind */
(function (root, make) {
  "use strict";
  if (typeof module === "object" && module.exports) module.exports = make();
  else (root.TF = root.TF || {}).program = make();
})(typeof self !== "undefined" ? self : this, function () {
  "use strict";

  // What the page says when a run is over: it ended (with its exit code where that is not 0),
  // or it was stopped by what went wrong with it.
  function ended(code) {
    return (
      "threadfind has ended" +
      (code ? " (exit code " + code + ")" : "") +
      ". Press any key or tap the screen to start it again."
    );
  }
  function stopped(why) {
    return "threadfind stopped: " + why + ". Press any key or tap the screen to start it again.";
  }

  // The worker's script: the worker's end of the bridge (bridge.js). A page opened from
  // disk may fetch no second file, so the script is made here, and the program comes to it as
  // its factory's own source text (which refers to nothing outside itself but the folder of
  // its script, which a worker has no need of). A data: URL costs the page's thread nothing to
  // make (a Blob URL is registered with the browser first).
  function workerscript(workerside) {
    return "data:text/javascript," + encodeURIComponent("(" + workerside.toString() + ")(self, null);\n");
  }

  // ---- On the page ----

  // A worker for a run, or null where none can be had: { worker, started, broken, failed }.
  // A worker's start takes a few turns of the page's thread, so the first is made as the page's
  // scripts run, while the program's file may still be loading: it has started by the time
  // the program is there for it. What it says before its run is taken (started) or what goes
  // wrong with it (broken, then failed(e) once the run has it) is kept here.
  let script = null;
  function spawn() {
    if (typeof Worker !== "function") return null;
    if (script === null) script = workerscript(TF.bridge.workerside);
    let w = null;
    try {
      w = new Worker(script);
    } catch (e) {
      return null;
    }
    const s = { worker: w, started: false, broken: null, failed: null };
    w.onmessage = function (e) {
      if (e.data && e.data.started) s.started = true;
    };
    w.addEventListener("error", function (e) {
      e.preventDefault();
      w.terminate();
      if (s.failed) s.failed(e);
      else s.broken = e;
    });
    return s;
  }

  // The runs of the page. page.draw(bytes), page.waits(keymode) and page.over(text) show what a
  // run does (its output, each wait for a key or a line, and its end or stop), each only for
  // the run in use; page.ready() is called once the program has started where it runs (its
  // worker has it, or it is on the page's thread).
  function runner(page) {
    let run = null;
    let worker = null;
    let spare = null;

    function stop(mine, why) {
      if (run !== mine || !mine.live) return;
      mine.drop();
      page.over(stopped(why));
    }

    // The program on the page's own thread.
    function onthepage(mine, bytes) {
      page.el.screen.dataset.program = "page";
      let made;
      try {
        made = Promise.resolve(createThreadfind({ tfterm: mine.tfterm, tftable: bytes }));
      } catch (e) {
        made = Promise.reject(e);
      }
      made.catch(function (e) {
        stop(mine, e);
      });
      page.ready();
    }

    function launch(mine, bytes) {
      if (worker) worker.terminate();
      worker = null;
      const s = spare || spawn();
      spare = null;
      if (!s || s.broken) return onthepage(mine, bytes);
      const w = s.worker;
      page.el.screen.dataset.program = "worker";
      worker = w;
      const end = TF.bridge.inworker(w, mine.tfterm, bytes, createThreadfind.toString());
      end.started = page.ready;
      end.failed = function (why) {
        stop(mine, why);
      };
      s.failed = function (e) {
        if (worker === w) worker = null;
        if (run !== mine) return;
        if (end.heard || s.started) return stop(mine, e.message || "its worker failed");
        onthepage(mine, bytes);
      };
      if (s.started) page.ready();
    }

    return {
      // A worker made ahead, for the first run, while the program's file loads.
      ahead() {
        spare = spawn();
      },
      // The worker made ahead left unused: the program's file could not be loaded.
      unused() {
        if (spare) spare.worker.terminate();
        spare = null;
      },
      get worker() {
        return worker !== null || spare !== null;
      },
      live() {
        return run !== null && run.live;
      },
      key(data) {
        run.key(data);
      },
      // A fresh run on the table's bytes (or null for the shipped table), in place of the one
      // before.
      start(bytes) {
        if (run) run.drop();
        const mine = TermLine.adapter({
          draw: function (b) {
            if (run === mine) page.draw(b);
          },
          mode: function (keymode) {
            if (run === mine) page.waits(keymode);
          },
          exit: function (code) {
            if (run === mine) page.over(ended(code));
          },
        });
        run = mine;
        launch(mine, bytes);
      },
    };
  }

  return { ended: ended, stopped: stopped, workerscript: workerscript, runner: runner };
});
