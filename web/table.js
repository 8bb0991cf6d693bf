// The user's table: a BOLTSPEC.DAT of one's own, opened with the page's file input or dropped on
// the page, read here (it stays on the user's computer) and handed to each run from then on,
// until the shipped table is asked for again. Loaded by the page (TF.table) and by its tests
// under Node (require), which try the parts that need no browser.
/* global module */
(function (root, make) {
  "use strict";
  if (typeof module === "object" && module.exports) module.exports = make();
  else (root.TF = root.TF || {}).table = make();
})(typeof self !== "undefined" ? self : this, function () {
  "use strict";

  // What the page says of the table in use, { name, bytes } or null for the shipped one.
  function named(t) {
    return t ? "Table: " + t.name + " (yours)." : "Table: the shipped one.";
  }

  // The file of a drop, or null where it brought none.
  function dropped(e) {
    return e.dataTransfer && e.dataTransfer.files.length > 0 ? e.dataTransfer.files[0] : null;
  }

  // ---- On the page ----

  // The page's table controls. page.read(file) reads a file as a table (the terminal adapter's
  // readtable) and holds the keys typed meanwhile; a table chosen goes to page.use(t) (t as
  // above), which starts a run on it, or page.say tells what went wrong; page.release() then
  // gives the held keys to the run in use.
  function start(page) {
    const el = page.el;
    function use(t) {
      el.tablename.textContent = named(t);
      el.shipped.hidden = !t;
      page.use(t);
    }
    function load(file) {
      if (file) page.read(file).then(use, page.say).then(page.release);
    }
    el.tableinput.addEventListener("change", function () {
      load(el.tableinput.files[0]);
      el.tableinput.value = ""; // the same file again is a fresh choice
    });
    el.shipped.addEventListener("click", function () {
      use(null);
    });
    document.addEventListener("dragover", function (e) {
      e.preventDefault();
      document.body.classList.add("dropping");
    });
    document.addEventListener("dragleave", function () {
      document.body.classList.remove("dropping");
    });
    document.addEventListener("drop", function (e) {
      e.preventDefault();
      document.body.classList.remove("dropping");
      load(dropped(e));
    });
  }

  return { named: named, dropped: dropped, start: start };
});
