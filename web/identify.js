// The Identify view: a measured diameter and pitch typed into two fields (or with the view's own
// number pad), bolt or nut, and threadid's candidates for them as a list, best first, updated at
// each key; the query is kept in the address (#identify?d=0.247in&p=20tpi&at=nut). threadid
// itself ranks, in its WebAssembly module (threadidweb.js), loaded the first time the view is
// shown. Loaded by the page (TF.identify) and by its tests under Node (require).
/* global module, createThreadidWeb */
(function (root, make) {
  "use strict";
  if (typeof module === "object" && module.exports) module.exports = make();
  else (root.TF = root.TF || {}).identify = make();
})(typeof self !== "undefined" ? self : this, function () {
  "use strict";

  // The units of each field, the first one chosen unless the address says otherwise, and the
  // units threadid reads at the end of each (a unit typed in the field is taken as typed).
  const UNITS = { d: ["in", "mm"], p: ["tpi", "mm"] };
  const TYPED = { d: /^(.*?)\s*(in|"|mm)$/i, p: /^(.*?)\s*(tpi|mm)$/i };
  const VIEW = "#identify";
  // The module's file: threadid's C++ built for the browser, with the shipped tables inside.
  const MODULE = "threadidweb.js";

  // ---- What runs under Node too ----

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
    "a pipe thread: its figure is the pipe's outside diameter, which is what is measured, not its nominal size";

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

  // ---- On the page ----

  // Typing of the view's number pad into a field: `key` at the caret (or over the selection),
  // or "back" for the character before it; the caret after what was typed.
  function padkey(input, key) {
    const v = input.value;
    const focused = document.activeElement === input;
    let a = focused ? input.selectionStart : v.length;
    const b = focused ? input.selectionEnd : v.length;
    if (key === "back") {
      if (a === b && a > 0) a -= 1;
      input.value = v.slice(0, a) + v.slice(b);
    } else {
      input.value = v.slice(0, a) + key + v.slice(b);
      a += key.length;
    }
    if (focused) input.setSelectionRange(a, a);
  }

  function start() {
    const root = document.documentElement;
    const el = {
      view: document.getElementById("identify"),
      d: document.getElementById("id-d"),
      p: document.getElementById("id-p"),
      said: document.getElementById("id-said"),
      list: document.getElementById("id-list"),
      pad: document.getElementById("id-pad"),
      link: document.querySelector('#views a[href^="#identify"]'),
      links: document.querySelectorAll("#views a"),
    };
    let call = null; // threadid's exported call, once its module is here
    let asked = false; // whether the module has been asked for
    let current = el.d; // the field the number pad types into
    let last = null; // the query shown, or to be shown once the module is here

    const chosen = (name) => document.querySelector('input[name="' + name + '"]:checked').value;
    const choose = (name, value) => {
      const r = document.querySelector('input[name="' + name + '"][value="' + value + '"]');
      if (r) r.checked = true;
    };
    const query = () => ({
      d: form("d", el.d.value, chosen("id-du")),
      p: form("p", el.p.value, chosen("id-pu")),
      nut: chosen("id-at") === "nut",
    });

    // threadid's answer for the query, shown; where the module is not here yet, once it is.
    function show(q) {
      last = q;
      el.list.textContent = "";
      if (q.d === "" && q.p === "") {
        el.said.textContent = "Type a diameter, a pitch or both.";
        return;
      }
      if (!call) {
        el.said.textContent = "Loading threadid\u2026";
        return load();
      }
      const a = answer(call(q.d, q.p, q.nut ? 1 : 0));
      el.said.textContent = a.text;
      for (const c of a.list || []) el.list.appendChild(item(describe(c)));
    }

    function item(t) {
      const li = document.createElement("li");
      li.className = t.within ? "within" : "outside";
      const line = (cls, text) => {
        const d = document.createElement("div");
        d.className = cls;
        d.textContent = text;
        li.appendChild(d);
      };
      const head = document.createElement("div");
      head.className = "head";
      const b = document.createElement("strong");
      b.textContent = t.name;
      head.append(b, " " + t.head);
      li.appendChild(head);
      line("figures", t.figures);
      if (t.off) line("off", t.off);
      line("form", t.form);
      if (t.pipe) line("pipe", t.pipe);
      for (const a of t.alike) line("alike", a);
      return li;
    }

    function load() {
      if (asked) return;
      asked = true;
      const s = document.createElement("script");
      s.src = MODULE;
      s.addEventListener("load", function () {
        createThreadidWeb().then(function (m) {
          call = m.cwrap("threadid_json", "string", ["string", "string", "number"]);
          show(last);
        });
      });
      s.addEventListener("error", function () {
        el.said.textContent = MODULE + " could not be loaded: the page's folder is incomplete.";
      });
      document.body.appendChild(s);
    }

    // A change of a field or a choice: the list anew, the address and the view's link with it
    // (replaced, so that the back button leaves the view rather than each key).
    function changed() {
      const q = query();
      const hash = writehash(q);
      el.link.setAttribute("href", hash);
      if (location.hash !== hash) history.replaceState(null, "", hash);
      show(q);
    }

    // The view the address names, and its query in the fields.
    function follow() {
      const q = readhash(location.hash);
      const on = q !== null;
      const was = root.dataset.view === "identify";
      root.dataset.view = on ? "identify" : "terminal";
      el.view.hidden = !on;
      for (const a of el.links) {
        if ((a === el.link) === on) a.setAttribute("aria-current", "page");
        else a.removeAttribute("aria-current");
      }
      if (!on) {
        el.said.textContent = ""; // a live region, quiet while the view is away
        // The terminal was kept laid out, out of sight: it fits its room again.
        if (was) window.dispatchEvent(new Event("resize"));
        return;
      }
      // A focus left in the terminal's part, out of sight now, is let go.
      const f = document.activeElement;
      if (f && f !== document.body && !el.view.contains(f) && !f.closest("#views")) f.blur();
      const d = split("d", q.d);
      const p = split("p", q.p);
      el.d.value = d.text;
      el.p.value = p.text;
      if (d.unit) choose("id-du", d.unit);
      if (p.unit) choose("id-pu", p.unit);
      choose("id-at", q.nut ? "nut" : "bolt");
      el.link.setAttribute("href", location.hash);
      show({ d: q.d, p: q.p, nut: q.nut });
    }

    el.view.addEventListener("input", changed);
    el.view.addEventListener("change", function (e) {
      if (e.target.type === "radio") changed();
    });
    for (const f of [el.d, el.p])
      f.addEventListener("focus", function () {
        current = f;
        el.d.classList.toggle("current", f === el.d);
        el.p.classList.toggle("current", f === el.p);
      });
    for (const b of el.pad.querySelectorAll("button")) {
      // The focus stays where it is, and with it a phone's keyboard, up or down.
      b.addEventListener("mousedown", function (e) {
        e.preventDefault();
      });
      b.addEventListener("click", function () {
        padkey(current, b.dataset.key);
        changed();
      });
    }
    // Keys typed on the page outside a control go to the terminal's program (keys.js): not
    // while it is out of sight.
    window.addEventListener(
      "keydown",
      function (e) {
        if (root.dataset.view !== "identify") return;
        const t = e.target;
        if (t === document.body || t === root || (t.closest && t.closest("#room"))) e.stopPropagation();
      },
      true
    );
    window.addEventListener("hashchange", follow);
    follow();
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
    start: start,
  };
});
