// The style sheet and the script of the single-file timetable website.
// The script is plain ES2017 for any phone browser; it reads the DATA
// object the generator writes before it and escapes everything it puts in
// markup.

export const WEBSITE_STYLE = [
  "body{font-family:'Segoe UI',system-ui,sans-serif;margin:0;background:#f8fafc;color:#0f172a}",
  ".wrap{max-width:1100px;margin:0 auto;padding:16px}",
  "h1{font-size:20px;color:#1e3a8a;margin:0 0 4px}",
  ".sub{font-size:13px;color:#475569;margin-bottom:14px}",
  ".toolbar{display:flex;flex-wrap:wrap;gap:8px;margin-bottom:14px}",
  "button,select,input{padding:7px 11px;border:1px solid #cbd5e1;border-radius:6px;font-size:13px;background:#fff}",
  "button.active{background:#1e3a8a;color:#fff}",
  "table{width:100%;border-collapse:collapse;background:#fff;border-radius:8px;box-shadow:0 1px 3px rgba(15,23,42,.08)}",
  "th,td{border:1px solid #cbd5e1;padding:7px 5px;text-align:center;font-size:12.5px}",
  "th{background:#1e3a8a;color:#fff}",
  "td.pcol{color:#1e3a8a;background:#eef2ff;font-weight:600;width:76px}",
  "tr.lunch td{font-weight:bold;font-style:italic;color:#1e3a8a;background:#eef2ff;padding:5px}",
  "td.run{background:#f5f3ff}",
  "td.free{font-style:italic;color:#94a3b8;background:#f8fafc}",
  ".subcell{font-size:11px;color:#475569;margin-top:2px}",
  ".away{display:inline-block;font-size:11px;font-weight:bold;color:#92400e;background:#fef3c7;border-radius:4px;padding:1px 5px}",
  ".st-meta{font-size:13px;color:#1e1b4b;background:#eef2ff;border:1px solid #c7d2fe;border-radius:8px;padding:8px 12px;margin-bottom:10px}",
  ".st-foot{font-size:12px;color:#475569;margin-top:8px}",
  "#search{display:none;flex-wrap:wrap;gap:8px;background:#fff;border:1px solid #e2e8f0;border-radius:8px;padding:10px;margin-bottom:12px}",
  "#search.on{display:flex}",
  ".pinbox{padding:12px;border:1px dashed #94a3b8;border-radius:8px;background:#fff}",
  "@media print{.toolbar,#search{display:none!important}}",
].join("");

// The PIN as the page compares it: a birth date written d/m/yyyy,
// d-m-yyyy, d.m.yyyy or yyyy-m-d (leading zeros or not) becomes
// yyyy-mm-dd, anything else is the trimmed text.  The generator seals with
// `canonicalPin` of the stored birth date, so both must agree: this source
// runs in the page, the function below in the generator, and a test holds
// them to the same answers.
export const CANONICAL_PIN_SOURCE = `function canonicalPin(text) {
    var t = String(text).trim();
    var m = /^(\\d{1,2})[\\/.-](\\d{1,2})[\\/.-](\\d{4})$/.exec(t);
    var y, mo, d;
    if (m) { d = Number(m[1]); mo = Number(m[2]); y = m[3]; }
    else {
      m = /^(\\d{4})[\\/.-](\\d{1,2})[\\/.-](\\d{1,2})$/.exec(t);
      if (!m) return t;
      y = m[1]; mo = Number(m[2]); d = Number(m[3]);
    }
    if (mo < 1 || mo > 12 || d < 1 || d > 31) return t;
    return y + "-" + (mo < 10 ? "0" : "") + mo + "-" + (d < 10 ? "0" : "") + d;
  }`;

export function canonicalPin(text: string): string {
  const t = text.trim();
  const dayFirst = /^(\d{1,2})[/.-](\d{1,2})[/.-](\d{4})$/.exec(t);
  const yearFirst = dayFirst ? null : /^(\d{4})[/.-](\d{1,2})[/.-](\d{1,2})$/.exec(t);
  if (!dayFirst && !yearFirst) return t;
  const [year, month, day] = dayFirst
    ? [dayFirst[3], Number(dayFirst[2]), Number(dayFirst[1])]
    : [yearFirst![1], Number(yearFirst![2]), Number(yearFirst![3])];
  if (month < 1 || month > 12 || day < 1 || day > 31) return t;
  return `${year}-${String(month).padStart(2, "0")}-${String(day).padStart(2, "0")}`;
}

export const WEBSITE_SCRIPT = `
(function () {
  var tab = "classes";
  var selected = 0;
  var $ = function (id) { return document.getElementById(id); };
  function esc(s) {
    return String(s).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;").replace(/'/g, "&#39;");
  }
  function fromBase64(text) {
    var raw = atob(text), out = new Uint8Array(raw.length);
    for (var i = 0; i < raw.length; i++) out[i] = raw.charCodeAt(i);
    return out;
  }
  ${CANONICAL_PIN_SOURCE}
  function unseal(sealed, pin, code) {
    var enc = new TextEncoder();
    return crypto.subtle.importKey("raw", enc.encode(canonicalPin(pin) + "|" + code.trim().toUpperCase()), "PBKDF2", false, ["deriveKey"])
      .then(function (material) {
        return crypto.subtle.deriveKey(
          { name: "PBKDF2", salt: fromBase64(DATA.pin.salt), iterations: DATA.pin.iterations, hash: "SHA-256" },
          material, { name: "AES-GCM", length: 256 }, false, ["decrypt"]);
      })
      .then(function (key) { return crypto.subtle.decrypt({ name: "AES-GCM", iv: fromBase64(sealed.iv) }, key, fromBase64(sealed.data)); })
      .then(function (plain) { return JSON.parse(new TextDecoder().decode(plain)); });
  }
  function filteredStudents() {
    var q = ($("query").value || "").trim().toLowerCase();
    var cls = $("class-filter").value;
    return DATA.students.filter(function (s) {
      if (cls && s.className !== cls) return false;
      return !q || s.code.toLowerCase().indexOf(q) >= 0 || (s.name || "").toLowerCase().indexOf(q) >= 0;
    });
  }
  // A typed or linked code that is exactly a student's code selects that
  // student, not the first one whose code merely contains it (HS1, HS10).
  function exactIndex(list) {
    var q = ($("query").value || "").trim().toLowerCase();
    if (!q) return 0;
    for (var i = 0; i < list.length; i++) if (list[i].code.trim().toLowerCase() === q) return i;
    return 0;
  }
  function entries() {
    if (tab === "students") return filteredStudents().map(function (s) { return s.code + (s.name ? " - " + s.name : "") + " (" + s.className + ")"; });
    return DATA[tab].map(function (e) { return e.name; });
  }
  function fillList() {
    var list = entries();
    if (selected >= list.length) selected = 0;
    $("entry").innerHTML = list.map(function (name, i) {
      return '<option value="' + i + '"' + (i === selected ? " selected" : "") + ">" + esc(name) + "</option>";
    }).join("");
  }
  var showing = 0;
  function show() {
    var view = $("view");
    var token = ++showing;
    if (tab !== "students") {
      var e = DATA[tab][selected];
      view.innerHTML = e ? "<h3>" + esc(e.name) + "</h3>" + e.html : "<p>Không có dữ liệu.</p>";
      return;
    }
    var s = filteredStudents()[selected];
    // On a PIN site the names of protected students travel only
    // enciphered: a typed name finds nobody, and the page says why.
    var typed = ($("query").value || "").trim();
    if (!s && DATA.requirePin && typed) {
      view.innerHTML = '<p data-names-protected>Không tìm thấy mã học sinh "' + esc(typed) + '". Trên trang này họ tên học sinh được bảo vệ nên không tra cứu được theo tên: vui lòng nhập <b>Mã HS</b> của em.</p>';
      return;
    }
    if (!s) { view.innerHTML = "<p>Không tìm thấy học sinh phù hợp.</p>"; return; }
    var heading = function (name) { return "<h3>" + esc(name) + " (" + esc(s.code) + ") — Lớp " + esc(s.className) + "</h3>"; };
    if (!s.sealed) { view.innerHTML = heading(s.name) + s.html; return; }
    // A typed PIN that did not open the entry leaves the same box, marked
    // (unseen) as refused: the key derivation takes a while, and a reader of
    // the page can tell "this PIN was refused" from "not answered yet".  A
    // newer PIN takes the mark off until it is answered in its turn.
    var locked = function (refused) {
      return '<div class="pinbox"' + (refused ? " data-pin-refused" : "") + '>Vui lòng nhập đúng <b>Ngày sinh / mã PIN</b> của em có mã <b>' +
        esc(s.code) + "</b> để xem TKB cá nhân (ngày sinh viết ngày/tháng/năm, ví dụ 14/05/2010).</div>";
    };
    var pin = $("pin") ? $("pin").value.trim() : "";
    if (!pin) { view.innerHTML = locked(false); return; }
    var shown = view.querySelector(".pinbox");
    if (shown) shown.removeAttribute("data-pin-refused");
    unseal(s.sealed, pin, s.code).then(function (opened) {
      if (token === showing) view.innerHTML = heading(opened.name) + opened.html;
    }, function () {
      if (token === showing) view.innerHTML = locked(true);
    });
  }
  function openTab(name) {
    tab = name;
    selected = name === "students" ? exactIndex(filteredStudents()) : 0;
    var buttons = document.querySelectorAll("[data-tab]");
    for (var i = 0; i < buttons.length; i++) buttons[i].className = buttons[i].getAttribute("data-tab") === name ? "active" : "";
    $("search").className = name === "students" ? "on" : "";
    fillList();
    show();
  }
  var tabButtons = document.querySelectorAll("[data-tab]");
  for (var i = 0; i < tabButtons.length; i++)
    tabButtons[i].addEventListener("click", function () { openTab(this.getAttribute("data-tab")); });
  $("entry").addEventListener("change", function () { selected = Number(this.value) || 0; show(); });
  $("print").addEventListener("click", function () { window.print(); });
  $("query").addEventListener("input", function () { selected = exactIndex(filteredStudents()); fillList(); show(); });
  $("class-filter").addEventListener("change", function () { selected = 0; fillList(); show(); });
  if ($("pin")) $("pin").addEventListener("input", show);
  var match = /student=([^&]*)/i.exec(location.hash || "");
  if (match && match[1] && DATA.students.length > 0) {
    var code = "";
    try { code = decodeURIComponent(match[1]); } catch (err) { code = match[1]; }
    $("query").value = code;
    openTab("students");
  } else {
    openTab("classes");
  }
})();
`;
