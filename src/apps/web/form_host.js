// The page's script host and start-up: decodes the embedded project and
// WebAssembly module, builds the form from the core's description, and
// answers the core's host calls (see web_host.cpp).
"use strict";

const BOX_TITLES = { Warning: "Warning", Error: "Error", Information: "Information" };
const decoder = new TextDecoder();
const encoder = new TextEncoder();

// The mailto: body as the core encodes it: every byte but A-Z a-z 0-9 - . _ ~ as %XX.
function percentEncode(bytes) {
  let out = "";
  for (const b of bytes) {
    const c = String.fromCharCode(b);
    out += /[A-Za-z0-9\-._~]/.test(c) ? c : "%" + b.toString(16).toUpperCase().padStart(2, "0");
  }
  return out;
}

function startOrderForm(createCore, wasmBase64) {
  const formRoot = document.getElementById("fs-form");
  const layer = document.getElementById("fs-dialog-layer");
  const main = document.getElementById("fs-main");
  const dialogs = new PageDialogs(layer, main);
  let core = null;
  let controls = null;
  // Modern blocks are sealed with WebCrypto before any output shows them.
  const sealer = new ModernSealer(() => {
    const pointer = core._formsmith_pending_seals();
    const text = textAt(pointer);
    core._formsmith_free(pointer);
    return JSON.parse(text);
  });
  const sealFailed = (error) => dialogs.message(title, "The order could not be encrypted: " + error);
  // Fault boxes carry the application title: the caption, else "Order Form".
  let title = "Order Form";
  let ended = false;

  const entry = (position) => controls.entries[position];
  const wordOf = (property) => wordsByProperty[property];
  const wordsByProperty = {};

  const itemsText = (items) => items.map((i) => i.replace(/\\/g, "\\\\").replace(/\n/g, "\\n")).join("\n");

  const host = {
    messageBox: (kind, text) => { dialogs.message(BOX_TITLES[kind] || kind, text); },
    // The run waits for the answer, so it is the browser's own modal box.
    confirmBox: (text) => (window.confirm(text) ? "1" : "0"),
    faultBox: (text) => { dialogs.message(title, text); },
    getProperty: (position, property, index) => {
      const accessor = PROPERTY_ACCESSORS[wordOf(property)];
      return accessor && accessor.read ? accessor.read(controls, entry(position), index) : "";
    },
    setProperty: (position, property, value, index) => {
      const accessor = PROPERTY_ACCESSORS[wordOf(property)];
      return accessor && accessor.write && accessor.write(controls, entry(position), value, index) ? "1" : "0";
    },
    items: (position) => itemsText(controls.itemsOf(entry(position))),
    setItems: (position, lines) => {
      const e = entry(position);
      controls.setItems(e, lines);
      if (sealer.hasPending()) sealer.sealLines(lines).then((sealed) => controls.setItems(e, sealed), sealFailed);
    },
    saveItems: (position, name) => {
      const lines = controls.itemsOf(entry(position));
      downloadBytes(name, encoder.encode(lines.map((l) => l + "\r\n").join("")));
    },
    pageNumber: () => String(controls.tabs.length > 0 ? controls.currentPage : 0),
    localTime: () => {
      const d = new Date();
      return [d.getFullYear(), d.getMonth() + 1, d.getDate(), d.getHours(), d.getMinutes(), d.getSeconds()].join(" ");
    },
    reportToClipboard: (base64) => {
      sealer.sealBytes(bytesFromBase64(base64)).then((bytes) => copyText(dialogs, decoder.decode(bytes)), sealFailed);
    },
    reportToFile: (name, base64) => {
      sealer.sealBytes(bytesFromBase64(base64)).then((bytes) => downloadBytes(name, bytes), sealFailed);
    },
    reportToPrinter: (lines) => { sealer.sealLines(lines).then(showPrintView, sealFailed); },
    reportToEmail: (toName, toAddress, fromName, fromAddress, subject, base64, mailto) => {
      sealer.sealBytes(bytesFromBase64(base64)).then((bytes) => {
        const body = mailto.indexOf("&body=");
        const sealedMailto = body < 0 ? mailto : mailto.slice(0, body + 6) + percentEncode(bytes);
        showEmailDialog({ toName, toAddress, subject, bytes, mailto: sealedMailto });
      }, sealFailed);
    },
    openMailProgram: (mailto) => (openMailto(mailto) ? "1" : "0"),
    requestExit: () => { endForm(); },
    continueLongRun: () => (window.confirm("This form's script is taking a long time. Stop it?") ? "0" : "1"),
  };

  function openMailto(mailto) {
    if (!/^mailto:/i.test(mailto)) return false;
    const link = document.createElement("a");
    link.href = mailto;
    link.hidden = true;
    document.body.appendChild(link);
    link.click();
    link.remove();
    return true;
  }

  function showPrintView(lines) {
    dialogs.show("Print the order", (dialog, close) => {
      dialog.classList.add("fs-print-view");
      PageDialogs.text(dialog, lines.join("\n"), "fs-report");
      PageDialogs.buttons(dialog, [
        { label: "Print", id: "fs-print", isDefault: true, action: () => window.print() },
        { label: "Close", id: "fs-print-close", action: () => close(true) },
      ]);
    });
  }

  function showEmailDialog(mail) {
    const to = mail.toName ? mail.toName + " <" + mail.toAddress + ">" : mail.toAddress;
    const text = decoder.decode(mail.bytes);
    dialogs.show("Send the order", (dialog, close) => {
      dialog.classList.add("fs-email");
      PageDialogs.text(dialog, "This page cannot send e-mail itself. Send the order to " + to +
        " with your mail program, or download or copy it and send it yourself.");
      if (mail.subject) PageDialogs.text(dialog, "Subject: " + mail.subject);
      PageDialogs.buttons(dialog, [
        { label: "Open in mail program", id: "fs-mail-open", href: mail.mailto, isDefault: true,
          action: () => {} },
        { label: "Download the order", id: "fs-mail-download", action: () => downloadBytes("order.txt", mail.bytes) },
        { label: "Copy the order", id: "fs-mail-copy", action: () => copyText(dialogs, text) },
        { label: "Close", id: "fs-mail-close", action: () => close(true) },
      ]);
    });
  }

  function endForm() {
    ended = true;
    main.inert = true;
    main.classList.add("fs-ended");
  }

  // Runs a core entry point; a fault the core could not show ends nothing else.
  function run(fn, ...args) {
    if (ended) return 1;
    return fn(...args);
  }

  // Matches while the window is not clearly wider than the form; only then
  // is the form measured (which makes the browser lay the page out at once).
  let narrowWindow = null;
  function fitToWidth() {
    if (narrowWindow && !narrowWindow.matches) {
      formRoot.style.transform = "";
      main.style.height = "";
      return;
    }
    const width = formRoot.offsetWidth;
    const available = document.documentElement.clientWidth - 16;
    const scale = width > available && width > 0 ? available / width : 1;
    formRoot.style.transform = scale < 1 ? "scale(" + scale + ")" : "";
    main.style.height = scale < 1 ? Math.ceil(formRoot.offsetHeight * scale) + 16 + "px" : "";
  }

  // The NUL-terminated UTF-8 text the core wrote at `pointer`.
  const utf8 = new TextDecoder();
  function textAt(pointer) {
    return utf8.decode(core.HEAPU8.subarray(pointer, core.HEAPU8.indexOf(0, pointer)));
  }

  function callWithText(name, bytes) {
    const pointer = core._malloc(bytes.length + 1);
    core.HEAPU8.set(bytes, pointer);
    core.HEAPU8[pointer + bytes.length] = 0;
    const result = core["_" + name](pointer, bytes.length);
    core._free(pointer);
    const text = textAt(result);
    core._formsmith_free(result);
    return text;
  }

  const project = bytesFromBase64(document.getElementById("fs-project").textContent.replace(/\s+/g, ""));
  // The core is compiled and started at once, inside this script (it is
  // small, and the browser compiles its functions as they are first called),
  // so the form is built and its start script run before the first paint.
  // A failure to compile or start rejects, and the catch below says so.
  const created = new Promise((resolve) => resolve(createCore({ wasmBinary: bytesFromBase64(wasmBase64), formHost: host })));
  return created.then((instance) => {
    core = instance;
    const description = JSON.parse(callWithText("formsmith_load", project));
    description.properties.forEach((row) => { wordsByProperty[row.property] = row.word; });
    if (description.form.caption !== undefined) title = description.form.caption;
    const caption = description.form.caption !== undefined ? description.form.caption : "Form1";
    document.title = caption;
    document.getElementById("fs-heading").textContent = caption;
    controls = new FormControls(description, {
      controlEvent: (position) => run(core._formsmith_run_control_event, position),
      pageChanged: () => run(core._formsmith_run_page_event),
    });
    controls.build(formRoot);
    document.addEventListener("keydown", () => core._formsmith_stir(Math.floor(performance.now()) & 0xff), true);
    narrowWindow = window.matchMedia("(max-width: " + ((parseFloat(formRoot.style.width) || 0) + 48) + "px)");
    window.addEventListener("resize", fitToWidth);
    window.addEventListener("pagehide", () => run(core._formsmith_run_exit_event));
    fitToWidth();
    document.documentElement.dataset.formsmith = "ready";
    run(core._formsmith_run_start);
    document.documentElement.dataset.formsmith = "started";
    // The tables that make a block for the merchant's classic key quick are
    // built once, while the customer fills the form: a second after the
    // start, when the page is idle, so they never hold up the first key
    // presses (they take a few milliseconds). A block written before they
    // are ready is only slower.
    const prepareKeys = () => {
      const start = performance.now();
      core._formsmith_prepare_keys();
      performance.measure("Formsmith key tables", { start: start, end: performance.now() });
      document.documentElement.dataset.formsmithKeys = "prepared";
    };
    window.setTimeout(() => {
      if (window.requestIdleCallback) window.requestIdleCallback(prepareKeys, { timeout: 2000 });
      else prepareKeys();
    }, 1000);
    return description;
  }).catch((error) => {
    // A browser without WebAssembly (and its exception handling) or WebCrypto:
    // say so instead of a blank page.
    const note = document.createElement("p");
    note.setAttribute("role", "alert");
    note.textContent = "This order form could not start in this browser: " + (error && error.message ? error.message : error);
    main.appendChild(note);
    document.documentElement.dataset.formsmith = "failed";
  });
}
