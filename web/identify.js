// The Identify view: a measured diameter and pitch typed into two fields (or with the view's own
// number pad), bolt or nut, and threadid's candidates for them as a list, best first, updated at
// each key, the query kept in the address (idtext.js has the words). threadid itself ranks, in
// its WebAssembly module, loaded the first time the view is shown. Loaded by the page
// (TF.identify) and by its tests under Node (require), which try the number pad's typing.
/* global module, require, createThreadidWeb */
(function (root, make) {
  "use strict";
  if (typeof module === "object" && module.exports) module.exports = make(require("./idtext.js"));
  else (root.TF = root.TF || {}).identify = make(root.TF.idtext);
})(typeof self !== "undefined" ? self : this, function (text) {
  "use strict";

  // The module's file: threadid's C++ built for the browser, with the shipped tables inside.
  const MODULE = "threadidweb.js";
  const { form, split, readhash, writehash, describe, answer } = text;

  // A key of the number pad typed into a field's `value` whose selection runs from `a` to `b`:
  // `key` over the selection, or "back" for the selection or else the character before it.
  // Gives the new value and where the caret goes.
  function typed(value, a, b, key) {
    if (key !== "back") return { value: value.slice(0, a) + key + value.slice(b), caret: a + key.length };
    if (a === b && a > 0) a -= 1;
    return { value: value.slice(0, a) + value.slice(b), caret: a };
  }

  // ---- On the page ----

  // A key of the number pad into a field: at its caret where it has the focus, else at its end.
  function padkey(input, key) {
    const focused = document.activeElement === input;
    const n = input.value.length;
    const t = typed(input.value, focused ? input.selectionStart : n, focused ? input.selectionEnd : n, key);
    input.value = t.value;
    if (focused) input.setSelectionRange(t.caret, t.caret);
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
          if (!el.view.hidden) show(last); // else when the view is shown again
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
      // A choice's click gives an input and a change: the second changes nothing.
      if (call && last && q.d === last.d && q.p === last.p && q.nut === last.nut) return;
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

  return { typed: typed, start: start };
});
