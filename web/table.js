// The table in use: one of the two shipped tables (the standard series, carried inside the
// program, and the everyday threads in its folder beside it), or a BOLTSPEC.DAT of one's own,
// opened with the page's file input or dropped on the page, read here (it stays on the user's
// computer) and handed to each run from then on. Loaded by the page (TF.table) and by its tests
// under Node (require), which try the parts that need no browser.
/* global module */
(function (root, make) {
  "use strict";
  if (typeof module === "object" && module.exports) module.exports = make();
  else (root.TF = root.TF || {}).table = make();
})(typeof self !== "undefined" ? self : this, function () {
  "use strict";

  // The shipped tables by the names the page gives them: `folder`, the folder of the program's
  // own beside it that holds the table ("" for the one in the program's folder itself), and
  // the families the page's help names.
  const SHIPPED = {
    standard: { name: "Standard series", folder: "" },
    everyday: { name: "Everyday threads", folder: "everyday" },
  };

  // The loader's reading of a data file (threadfind's records.cpp and datatext.cpp), as far
  // as it decides whether a record is there: CR LF read as LF, Ctrl-Z the end of the file,
  // each line read in pieces of PIECELEN characters (its line feed counted) and cut at a NUL,
  // trimmed of blanks; the records lie after a piece holding STARTOFDATA, up to one holding
  // ENDOFDATA, where a piece that is not empty and not a ";" comment is a record.
  const PIECELEN = 80;
  const CTRLZ = 26;
  const BLANKS = " \t\n\v\f\r";
  // Largest table file handed to the program: far above any table (500 records of 80
  // characters and a preamble), far below what would strain a phone.
  const MAXTABLE = 16 * 1024 * 1024;

  // What the loader finds in the bytes: { started, records } (whether a start line was there,
  // and the records up to `most`, as far as there is any need to count).
  function scan(bytes, most) {
    let started = false;
    let records = 0;
    let piece = "";
    let i = 0;
    const n = bytes.length;
    // One piece: false once the records are counted or the file has ended.
    function take() {
      let s = piece;
      const nul = s.indexOf("\0");
      if (nul >= 0) s = s.slice(0, nul);
      let a = 0;
      let b = s.length;
      while (b > a && BLANKS.includes(s[b - 1])) --b;
      while (a < b && BLANKS.includes(s[a])) ++a;
      s = s.slice(a, b);
      piece = "";
      if (s.includes("STARTOFDATA")) started = true;
      else if (!started) return true;
      else if (s.includes("ENDOFDATA")) return false;
      else if (s !== "" && s[0] !== ";" && ++records >= most) return false;
      return true;
    }
    while (i < n) {
      let c = bytes[i++];
      if (c === 13 && i < n && bytes[i] === 10) c = bytes[i++];
      if (c === CTRLZ) break;
      piece += String.fromCharCode(c);
      if ((c === 10 || piece.length === PIECELEN) && !take()) return { started, records };
    }
    if (piece !== "") take();
    return { started, records };
  }

  // Why a file of `bytes` named `name` cannot be a table, or null where it holds a record:
  // a table without one would list nothing at every search.
  function refusal(name, bytes) {
    const found = scan(bytes, 1);
    if (found.records > 0) return null;
    let why = "it holds no line STARTOFDATA, after which the records come";
    if (bytes.length === 0) why = "it is empty";
    else if (found.started) why = "no record follows its line STARTOFDATA";
    return name + " was not opened as a table: " + why + ". The table in use is kept.";
  }

  // What the page says of the table in use: { shipped } (a key of SHIPPED) or { name, bytes },
  // the user's own.
  function named(t) {
    return t.shipped ? "Table: " + SHIPPED[t.shipped].name + "." : "Table: " + t.name + " (yours).";
  }

  // A table file of one's own (a File, or anything with name, size and arrayBuffer()), read
  // for the program: a promise of { name, bytes }, refused with the page's message when it is
  // too large (without reading it) or cannot be read.
  function readtable(file) {
    if (file.size > MAXTABLE)
      return Promise.reject(file.name + " is too large for a table (" + file.size + " bytes).");
    return Promise.resolve()
      .then(function () {
        return file.arrayBuffer();
      })
      .then(
        function (buf) {
          return { name: file.name, bytes: new Uint8Array(buf) };
        },
        function (e) {
          throw file.name + " could not be read: " + e + ".";
        }
      );
  }


  // The file of a drop, or null where it brought none.
  function dropped(e) {
    return e.dataTransfer && e.dataTransfer.files.length > 0 ? e.dataTransfer.files[0] : null;
  }

  // ---- On the page ----

  // The page's table controls: a button for each shipped table (el.shipped: key to button),
  // the file input and drops. page.read(file) reads a file (readtable above)
  // and holds the keys typed meanwhile; a table chosen goes to page.use(t) (t as above),
  // which starts a run on it; page.say tells what went wrong, and the table in use stays;
  // page.release() then gives the held keys to the run in use.
  function start(page) {
    const el = page.el;
    function use(t) {
      el.tablename.textContent = named(t);
      for (const k of Object.keys(el.shipped)) el.shipped[k].setAttribute("aria-pressed", String(t.shipped === k));
      page.use(t);
    }
    function check(t) {
      const no = refusal(t.name, t.bytes);
      if (no !== null) throw no;
      return t;
    }
    function load(file) {
      if (file) page.read(file).then(check).then(use, page.say).then(page.release);
    }
    el.tableinput.addEventListener("change", function () {
      load(el.tableinput.files[0]);
      el.tableinput.value = ""; // the same file again is a fresh choice
    });
    for (const k of Object.keys(el.shipped))
      el.shipped[k].addEventListener("click", function () {
        use({ shipped: k });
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

  return {
    SHIPPED: SHIPPED,
    PIECELEN: PIECELEN,
    MAXTABLE: MAXTABLE,
    scan: scan,
    refusal: refusal,
    named: named,
    readtable: readtable,
    dropped: dropped,
    start: start,
  };
});
