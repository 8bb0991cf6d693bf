// The Identify view's words with threadid: a field and its unit choice in threadid's text of
// a measurement and back, the query in the page's address (#identify?d=0.247in&p=20tpi&at=nut)
// and back, and threadid's JSON in the words of its own listing. Loaded by the page
// (TF.idtext) and by its tests under Node (require).
/* global module */
(function (root, make) {
  "use strict";
  if (typeof module === "object" && module.exports) module.exports = make();
  else (root.TF = root.TF || {}).idtext = make();
})(typeof self !== "undefined" ? self : this, function () {
  "use strict";

  // The units of each field, the first one chosen unless the address says otherwise, and the
  // units threadid reads at the end of each (a unit typed in the field is taken as typed).
  const UNITS = { d: ["in", "mm"], p: ["tpi", "mm"] };
  const TYPED = { d: /^(.*?)\s*(in|"|mm)$/i, p: /^(.*?)\s*(tpi|mm)$/i };
  const VIEW = "#identify";

  // threadid's text for a field's `text` and its unit choice `unit` ("in", "mm", "tpi"):
  // "" for a blank field, a numbered size (#10) or a value with its own unit as typed, else
  // the value with the unit chosen.
  function form(kind, text, unit) {
    const t = text.trim();
    if (t === "") return "";
    if (kind === "d" && t.startsWith("#")) return t;
    if (TYPED[kind].test(t)) return t;
    return t + unit;
  }

  // A value in threadid's text back into a field: { text, unit }, unit null where the value
  // names none (a numbered size, or a value threadid will refuse).
  function split(kind, value) {
    const t = value.trim();
    const m = TYPED[kind].exec(t);
    if (!m || m[1] === "" || (kind === "d" && t.startsWith("#"))) return { text: t, unit: null };
    const u = m[2].toLowerCase();
    return { text: m[1], unit: u === '"' ? "in" : u };
  }

  // The query in an address's fragment: { d, p, nut } for the Identify view, null for any
  // other (the terminal's).
  function readhash(hash) {
    if (hash !== VIEW && !hash.startsWith(VIEW + "?")) return null;
    const q = new URLSearchParams(hash.slice(VIEW.length + 1));
    return { d: q.get("d") || "", p: q.get("p") || "", nut: q.get("at") === "nut" };
  }

  // The fragment for a query: its values URL-encoded, the blank ones left out.
  function writehash(q) {
    const parts = [];
    if (q.d !== "") parts.push("d=" + encodeURIComponent(q.d));
    if (q.p !== "") parts.push("p=" + encodeURIComponent(q.p));
    if (q.nut) parts.push("at=nut");
    return VIEW + (parts.length ? "?" + parts.join("&") : "");
  }

  // A figure as threadid writes it: rounded half away from zero to `decimals`, a "+" before
  // it where `sign` asks, and no "-" before a figure that rounds to 0.
  function fixed(v, decimals, sign) {
    const scale = Math.pow(10, decimals);
    const q = Math.floor(Math.abs(v) * scale + 0.5);
    const lead = q === 0 ? (sign ? "+" : "") : v < 0 ? "-" : sign ? "+" : "";
    const whole = Math.floor(q / scale);
    const frac = String(q % scale).padStart(decimals, "0");
    return lead + whole + (decimals > 0 ? "." + frac : "");
  }

  // Decimals of a distance in its unit, as threadid's listing gives them.
  const DECIMALS = { in: 4, mm: 3, tpi: 2 };

  // The name of a table as threadid's listing gives it: the shipped ones by their folder, any
  // other by its path.
  function tablename(path) {
    if (/(^|\/)everyday\/BOLTSPEC\.DAT$/.test(path)) return "everyday";
    if (/^\/.*\/BOLTSPEC\.DAT$/.test(path)) return "standard";
    return path;
  }

  function distance(off, delta, unit) {
    return fixed(off, 2, true) + " % (" + fixed(delta, DECIMALS[unit], true) + " " + unit + ")";
  }

  // What the view shows of a candidate of threadid's JSON, in the words of its listing:
  // { name, head, figures, off, form, pipe, alike: [lines], within }.
  function describe(c) {
    const off = [];
    if ("diameter_off_percent" in c) {
      const nut = c.compared_with === "basic minor diameter";
      let t = (nut ? "bore " : "diameter ") + distance(c.diameter_off_percent, c.diameter_off, c.diameter_unit);
      if (nut) t += " from the basic minor diameter " + fixed(c.compared_figure, 4, false) + " " + c.diameter_unit;
      off.push(t);
    }
    if ("pitch_off_percent" in c) off.push("pitch " + distance(c.pitch_off_percent, c.pitch_off, c.pitch_unit));
    const f = c.form;
    let formtext = "form unknown";
    if (f) {
      formtext = f.angle_deg + " degrees, " + (f.taper ? "taper " + f.taper : "parallel");
      if (f.series) formtext += ", series " + f.series;
    }
    return {
      name: c.name,
      head: "no. " + c.index + ", " + tablename(c.table) + " table" + (c.within ? "" : ", outside the tolerance"),
      figures:
        fixed(c.diam_in, 4) + " in, " + fixed(c.diam_mm, 4) + " mm, " + fixed(c.pitch_tpi, 4) + " tpi, " +
        fixed(c.pitch_mm, 4) + " mm",
      off: off.join(", "),
      form: formtext,
      pipe: f && f.pipe ? PIPE : "",
      alike: c.lookalikes.map(function (b) {
        return "look-alike " + b.index + " " + b.name + " (" + tablename(b.table) + "): " + b.tell;
      }),
      within: c.within,
    };
  }
  const PIPE =
    "named by a nominal size (pipe, hose, conduit): its figure is the outside diameter, which is what is measured";

  // The line above the list for what threadid answered (its JSON text, parsed): { text, list },
  // list null where there is none to show.
  function answer(json) {
    let got;
    try {
      got = JSON.parse(json);
    } catch (e) {
      return { text: "threadid gave no answer that can be read.", list: null };
    }
    if (!Array.isArray(got)) return { text: String(got.error), list: null };
    if (got.length === 0) return { text: "No record of the tables searched has these figures.", list: [] };
    const within = got.filter(function (c) {
      return c.within;
    }).length;
    return { text: within + " of " + got.length + " within the tolerance.", list: got };
  }

  return {
    UNITS: UNITS,
    form: form,
    split: split,
    readhash: readhash,
    writehash: writehash,
    fixed: fixed,
    tablename: tablename,
    describe: describe,
    answer: answer,
  };
});
