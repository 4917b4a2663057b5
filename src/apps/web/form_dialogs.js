// In-page dialogs: the message and fault boxes, the print view, the copy box
// and the e-mail dialog. Each is a modal <div role="dialog"> over the form;
// boxes the scripts raise one after another wait in line.
"use strict";

class PageDialogs {
  constructor(layer, form) {
    this.layer = layer;
    this.form = form;
    this.queue = [];
    this.open = null;
  }

  // Shows `build(dialog, close)` once every earlier dialog has closed.
  show(title, build) {
    return new Promise((resolve) => {
      this.queue.push({ title, build, resolve });
      if (!this.open) this.next();
    });
  }

  next() {
    const item = this.queue.shift();
    if (!item) {
      this.open = null;
      this.form.inert = false;
      this.layer.hidden = true;
      if (this.returnFocus && this.returnFocus.isConnected) this.returnFocus.focus();
      return;
    }
    if (!this.open) this.returnFocus = document.activeElement;
    this.form.inert = true;
    this.layer.hidden = false;
    const dialog = document.createElement("div");
    dialog.className = "fs-dialog";
    dialog.setAttribute("role", "dialog");
    dialog.setAttribute("aria-modal", "true");
    const titleId = "fs-dialog-title-" + (PageDialogs.count = (PageDialogs.count || 0) + 1);
    dialog.setAttribute("aria-labelledby", titleId);
    const heading = document.createElement("h2");
    heading.id = titleId;
    heading.textContent = item.title;
    dialog.appendChild(heading);
    const close = (value) => {
      dialog.remove();
      item.resolve(value);
      this.next();
    };
    dialog.addEventListener("keydown", (e) => {
      if (e.key === "Escape") {
        e.preventDefault();
        close(undefined);
      } else if (e.key === "Tab") {
        this.keepFocusInside(dialog, e);
      }
    });
    item.build(dialog, close);
    this.layer.appendChild(dialog);
    this.open = dialog;
    const first = dialog.querySelector("[data-default]") || dialog.querySelector("button, a, textarea");
    if (first) first.focus();
  }

  keepFocusInside(dialog, e) {
    const focusable = [...dialog.querySelectorAll("button, a[href], textarea")];
    if (focusable.length === 0) return;
    const first = focusable[0];
    const last = focusable[focusable.length - 1];
    if (e.shiftKey && document.activeElement === first) {
      e.preventDefault();
      last.focus();
    } else if (!e.shiftKey && document.activeElement === last) {
      e.preventDefault();
      first.focus();
    }
  }

  static text(dialog, text, className) {
    const p = document.createElement(className === "fs-report" ? "pre" : "p");
    p.className = className || "fs-dialog-text";
    p.textContent = text;
    dialog.appendChild(p);
    return p;
  }

  static buttons(dialog, specs) {
    const row = document.createElement("div");
    row.className = "fs-buttons";
    for (const spec of specs) {
      const el = document.createElement(spec.href ? "a" : "button");
      if (spec.href) {
        el.href = spec.href;
        el.className = "fs-button";
      } else {
        el.type = "button";
      }
      el.textContent = spec.label;
      if (spec.id) el.id = spec.id;
      if (spec.isDefault) el.dataset.default = "1";
      el.addEventListener("click", spec.action);
      row.appendChild(el);
    }
    dialog.appendChild(row);
    return row;
  }

  message(title, text) {
    return this.show(title, (dialog, close) => {
      PageDialogs.text(dialog, text);
      PageDialogs.buttons(dialog, [{ label: "OK", id: "fs-ok", isDefault: true, action: () => close(true) }]);
    });
  }
}

// The bytes of a text in UTF-8, and a download of them under `name`.
function downloadBytes(name, bytes) {
  const url = URL.createObjectURL(new Blob([bytes], { type: "text/plain" }));
  const link = document.createElement("a");
  link.href = url;
  link.download = name;
  link.hidden = true;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

function bytesFromBase64(text) {
  // The browser's own decoder where it has one: the core's bytes are
  // decoded at every start, and the loop below takes several milliseconds.
  if (typeof Uint8Array.fromBase64 === "function") return Uint8Array.fromBase64(text);
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

// Copies `text`; where the browser refuses, a box with the text selected
// for the customer to copy.
function copyText(dialogs, text) {
  const fallback = () =>
    dialogs.show("Copy the order", (dialog, close) => {
      PageDialogs.text(dialog, "Your browser did not allow copying. Press Ctrl+C (or Cmd+C) to copy the selected text.");
      const area = document.createElement("textarea");
      area.className = "fs-copy-box";
      area.readOnly = true;
      area.value = text;
      area.setAttribute("aria-label", "Order text");
      dialog.appendChild(area);
      PageDialogs.buttons(dialog, [{ label: "Close", isDefault: true, action: () => close(true) }]);
      setTimeout(() => area.select(), 0);
    });
  if (navigator.clipboard && navigator.clipboard.writeText) {
    return navigator.clipboard.writeText(text).then(() => true, fallback);
  }
  return fallback();
}
