// The order form's controls in the page: one HTML control per component at
// the project's pixel geometry, and the accessors GetComponent and
// SetComponent reach them through. Which kinds and properties exist, and
// which label names which field, comes from the core's description.
"use strict";

// The system colours ($800000nn) by index, as the nearest CSS system colour.
const SYSTEM_COLOURS = [
  "ButtonFace", "Canvas", "Highlight", "GrayText", "Canvas", "Canvas", "ButtonBorder", "CanvasText",
  "CanvasText", "HighlightText", "ButtonBorder", "ButtonBorder", "GrayText", "Highlight", "HighlightText",
  "ButtonFace", "GrayText", "GrayText", "ButtonText", "CanvasText", "ButtonFace", "ButtonBorder", "ButtonFace",
  "InfoText", "InfoBackground",
];

function cssColour(value) {
  const bits = value >>> 0;
  if (bits >>> 24 === 0x80) return SYSTEM_COLOURS[bits & 0xff] || "CanvasText";
  const hex = (n) => n.toString(16).padStart(2, "0");
  return "#" + hex(bits & 0xff) + hex((bits >>> 8) & 0xff) + hex((bits >>> 16) & 0xff);
}

// Faces the desktop form resolves to metric-compatible ones.
function fontStack(name) {
  const quoted = '"' + String(name).replace(/["\\]/g, "") + '"';
  const mono = /courier/i.test(name);
  return quoted + (mono ? ', "Liberation Mono", "Courier New", monospace'
                        : ', "Liberation Sans", Arial, Helvetica, sans-serif');
}

// A negative height is the character height in pixels; a positive one the
// cell height, of which the character takes about seven eighths.
function fontPixels(height) {
  if (height < 0) return -height;
  return height === 0 ? 13 : Math.max(1, Math.round(height * 0.87));
}

// A caption as shown: "&" marks the mnemonic, "&&" is one "&".
function shownCaption(caption) {
  return String(caption).replace(/&(&?)/g, (_, second) => second);
}

// The spin edit's clamp: equal limits mean none; the lower limit wins.
function clampSpin(value, min, max) {
  if (min !== max) {
    if (value > max) value = max;
    if (value < min) value = min;
  }
  return Math.max(-2147483648, Math.min(2147483647, value));
}

// The integer value rule of the spin edit's "value": a whole decimal number
// (optional sign and blanks); anything else is 0.
function integerValue(text) {
  const m = /^\s*([+-]?\d+)\s*$/.exec(text);
  if (!m) return 0;
  const n = Number(m[1]);
  return n > 2147483647 || n < -2147483648 ? 0 : n;
}

class FormControls {
  constructor(description, events) {
    this.description = description;
    this.events = events;
    this.entries = [];
    this.pageBodies = [];
    this.tabs = [];
    this.currentPage = 0;
  }

  // Builds the form inside `root`: pages as tabs when the form has pages.
  build(root) {
    const d = this.description;
    const form = d.form;
    root.style.width = (form.width !== undefined ? Math.max(0, form.width) : 400) + "px";
    root.style.height = (form.height !== undefined ? Math.max(0, form.height) : 300) + "px";
    let surface = root;
    if (d.pages.length > 0) surface = this.buildPages(root, d.pages, form.tabWidth);
    this.namingLabels = new Set(d.components.map((c) => c.label).filter((l) => l >= 0));
    d.components.forEach((c, position) => {
      const parent = c.page >= 0 && c.page < this.pageBodies.length ? this.pageBodies[c.page] : surface;
      const entry = this.makeControl(c, position);
      entry.box.style.left = c.left + "px";
      entry.box.style.top = c.top + "px";
      entry.box.style.width = Math.max(0, c.width) + "px";
      entry.box.style.height = Math.max(0, c.height) + "px";
      parent.appendChild(entry.box);
      this.entries.push(entry);
    });
    this.nameFields();
  }

  buildPages(root, pages, tabWidth) {
    const strip = document.createElement("div");
    strip.className = "fs-tabs";
    strip.setAttribute("role", "tablist");
    const bodies = document.createElement("div");
    bodies.className = "fs-page-area";
    pages.forEach((title, index) => {
      const tab = document.createElement("button");
      tab.type = "button";
      tab.className = "fs-tab";
      tab.id = "fs-tab-" + index;
      tab.setAttribute("role", "tab");
      tab.textContent = shownCaption(title);
      if (tabWidth > 0) tab.style.width = tabWidth + "px";
      tab.addEventListener("click", () => this.showPage(index, true));
      tab.addEventListener("keydown", (e) => this.tabKey(e, index));
      strip.appendChild(tab);
      this.tabs.push(tab);
      const body = document.createElement("div");
      body.className = "fs-page";
      body.id = "fs-page-" + index;
      body.setAttribute("role", "tabpanel");
      body.setAttribute("aria-labelledby", tab.id);
      tab.setAttribute("aria-controls", body.id);
      bodies.appendChild(body);
      this.pageBodies.push(body);
    });
    root.appendChild(strip);
    root.appendChild(bodies);
    // Ctrl+Tab and Ctrl+Shift+Tab page through, as on the desktop.
    root.addEventListener("keydown", (e) => {
      if (e.key === "Tab" && e.ctrlKey) {
        e.preventDefault();
        const n = this.tabs.length;
        this.showPage((this.currentPage + (e.shiftKey ? n - 1 : 1)) % n, true);
      }
    });
    this.showPage(0, false);
    return bodies;
  }

  tabKey(e, index) {
    const n = this.tabs.length;
    let next = -1;
    if (e.key === "ArrowRight") next = (index + 1) % n;
    else if (e.key === "ArrowLeft") next = (index + n - 1) % n;
    else if (e.key === "Home") next = 0;
    else if (e.key === "End") next = n - 1;
    if (next < 0) return;
    e.preventDefault();
    this.showPage(next, true);
    this.tabs[next].focus();
  }

  showPage(index, raise) {
    const changed = index !== this.currentPage;
    this.currentPage = index;
    this.tabs.forEach((tab, i) => {
      tab.setAttribute("aria-selected", i === index ? "true" : "false");
      tab.tabIndex = i === index ? 0 : -1;
      this.pageBodies[i].hidden = i !== index;
    });
    if (raise && changed) this.events.pageChanged();
  }

  makeControl(c, position) {
    const id = "fs-c" + position;
    const entry = { c, position, box: null, control: null, items: null, kind: c.kind };
    const fire = () => this.events.controlEvent(position);
    switch (c.kind) {
      case "label": {
        const el = document.createElement(this.namingLabels.has(position) ? "label" : "div");
        el.className = "fs-label";
        el.textContent = shownCaption(c.caption);
        el.style.font = (c.bold ? "bold " : "") + fontPixels(c.fontHeight) + "px " + fontStack(c.fontName);
        el.style.color = cssColour(c.color);
        el.style.textAlign = c.align;
        entry.box = entry.control = el;
        break;
      }
      case "edit": {
        const el = document.createElement("input");
        el.type = "text";
        el.value = c.text;
        el.readOnly = c.readOnly;
        this.onFocusLeft(el, fire);
        entry.box = entry.control = el;
        break;
      }
      case "memo": {
        const el = document.createElement("textarea");
        el.value = c.lines.join("\n");
        el.readOnly = c.readOnly;
        const horizontal = c.scrollBars === "horizontal" || c.scrollBars === "both";
        const vertical = c.scrollBars === "vertical" || c.scrollBars === "both";
        if (horizontal) el.wrap = "off";
        el.style.overflowX = horizontal ? "scroll" : "hidden";
        el.style.overflowY = vertical ? "scroll" : "hidden";
        this.onFocusLeft(el, fire);
        entry.box = entry.control = el;
        break;
      }
      case "button": {
        const el = document.createElement("button");
        el.type = "button";
        el.textContent = shownCaption(c.caption);
        el.addEventListener("click", fire);
        entry.box = entry.control = el;
        break;
      }
      case "checkbox": {
        const box = document.createElement("label");
        box.className = "fs-check";
        const el = document.createElement("input");
        el.type = "checkbox";
        el.checked = c.checked;
        el.addEventListener("change", fire);
        const caption = document.createElement("span");
        caption.textContent = shownCaption(c.caption);
        box.append(el, caption);
        entry.box = box;
        entry.control = el;
        entry.captionNode = caption;
        break;
      }
      case "listbox":
      case "combobox": {
        const el = document.createElement("select");
        if (c.kind === "listbox") el.size = Math.max(2, c.lines.length);
        entry.box = entry.control = el;
        this.setItems(entry, c.lines);
        el.selectedIndex = c.kind === "combobox" ? c.itemIndex : -1;
        el.addEventListener("change", fire);
        break;
      }
      case "radiogroup": {
        const set = document.createElement("fieldset");
        set.className = "fs-radios";
        const legend = document.createElement("legend");
        legend.textContent = shownCaption(c.caption);
        set.appendChild(legend);
        const grid = document.createElement("div");
        grid.className = "fs-radio-grid";
        grid.style.gridTemplateColumns = "repeat(" + Math.max(1, c.columns) + ", 1fr)";
        set.appendChild(grid);
        entry.box = entry.control = set;
        entry.grid = grid;
        entry.legend = legend;
        entry.groupName = id + "-group";
        entry.onRadio = fire;
        this.setItems(entry, c.lines);
        this.setItemIndex(entry, c.itemIndex);
        break;
      }
      case "spinedit": {
        const el = document.createElement("input");
        el.type = "number";
        el.step = "1";
        if (c.minValue !== c.maxValue) {
          el.min = String(c.minValue);
          el.max = String(c.maxValue);
        }
        el.value = String(c.value);
        let last = el.value;
        el.addEventListener("input", () => {
          if (el.value === last) return;
          last = el.value;
          fire();
        });
        entry.syncSpin = () => { last = el.value; };
        entry.box = entry.control = el;
        break;
      }
      default: {
        entry.box = entry.control = document.createElement("div");
      }
    }
    entry.box.classList.add("fs-control");
    entry.control.dataset.name = c.name;
    // A control without an area is not seen on the desktop either.
    if (c.width <= 0 || c.height <= 0) entry.box.hidden = true;
    if (entry.control !== entry.box || c.kind !== "label") entry.control.id = id;
    return entry;
  }

  // Edits and memos raise their event when focus moves on within the form.
  onFocusLeft(el, fire) {
    el.addEventListener("blur", (e) => {
      const next = e.relatedTarget;
      if (next && next.closest && next.closest("#fs-form")) fire();
    });
  }

  // Each field gets its label's <label for>, or its spoken component name.
  nameFields() {
    this.entries.forEach((entry) => {
      const c = entry.c;
      if (!c.labelled) return;
      if (c.label >= 0) {
        const label = this.entries[c.label].control;
        if (label.tagName === "LABEL" && !label.htmlFor) {
          label.htmlFor = entry.control.id;
          return;
        }
        if (!label.id) label.id = "fs-c" + c.label;
        entry.control.setAttribute("aria-labelledby", label.id);
        return;
      }
      entry.control.setAttribute("aria-label", c.spokenName);
    });
  }

  itemsOf(entry) {
    return entry.items ? entry.items.slice() : [];
  }

  setItems(entry, items) {
    entry.items = items.map(String);
    if (entry.kind === "radiogroup") {
      entry.grid.textContent = "";
      entry.radios = entry.items.map((item, i) => {
        const row = document.createElement("label");
        row.className = "fs-radio";
        const radio = document.createElement("input");
        radio.type = "radio";
        radio.name = entry.groupName;
        radio.addEventListener("change", () => { if (radio.checked) entry.onRadio(); });
        const text = document.createElement("span");
        text.textContent = shownCaption(item);
        row.append(radio, text);
        entry.grid.appendChild(row);
        return radio;
      });
      return;
    }
    const el = entry.control;
    const before = el.selectedIndex;
    el.textContent = "";
    for (const item of entry.items) {
      const option = document.createElement("option");
      option.textContent = item;
      el.appendChild(option);
    }
    el.selectedIndex = entry.kind === "listbox" ? -1 : (before < entry.items.length ? before : -1);
    if (entry.kind === "combobox" && before >= entry.items.length) el.selectedIndex = -1;
  }

  itemIndex(entry) {
    if (entry.kind === "radiogroup") return entry.radios.findIndex((r) => r.checked);
    return entry.control.selectedIndex;
  }

  setItemIndex(entry, index) {
    if (entry.kind === "radiogroup") {
      entry.radios.forEach((r, i) => { r.checked = i === index; });
      return;
    }
    entry.control.selectedIndex = index >= 0 && index < entry.items.length ? index : -1;
  }
}

// GetComponent and SetComponent by property word. A read gives the text to
// store; a write gives true when the state changed (the core decides from
// its property table whether that raises the control's event).
const PROPERTY_ACCESSORS = {
  caption: {
    read: (f, e) => e.captionText ?? e.c.caption,
    write: (f, e, value) => {
      e.captionText = value;
      const node = e.kind === "checkbox" ? e.captionNode : e.kind === "radiogroup" ? e.legend : e.control;
      node.textContent = shownCaption(value);
      return false;
    },
  },
  text: {
    read: (f, e) => e.control.value.replace(/\r?\n/g, "\r\n"),
    write: (f, e, value) => {
      e.control.value = e.kind === "edit" ? value : value.replace(/\r\n/g, "\n");
      return false;
    },
  },
  checked: {
    read: (f, e) => (e.control.checked ? "1" : "0"),
    write: (f, e, value) => {
      const checked = value !== "0";
      if (e.control.checked === checked) return false;
      e.control.checked = checked;
      return true;
    },
  },
  count: { read: (f, e) => String(e.items.length) },
  item: { read: (f, e, index) => (index >= 0 && index < e.items.length ? e.items[index] : "") },
  itemindex: {
    read: (f, e) => String(f.itemIndex(e)),
    write: (f, e, value, index) => {
      const before = f.itemIndex(e);
      f.setItemIndex(e, index);
      return f.itemIndex(e) !== before;
    },
  },
  selecteditem: {
    read: (f, e) => {
      const i = f.itemIndex(e);
      return i >= 0 && i < e.items.length ? e.items[i] : "";
    },
  },
  add: {
    write: (f, e, value) => {
      const index = f.itemIndex(e);
      f.setItems(e, e.items.concat([value]));
      f.setItemIndex(e, index);
      return true;
    },
  },
  clear: {
    write: (f, e) => {
      const had = e.items.length > 0;
      f.setItems(e, []);
      return had;
    },
  },
  delete: {
    write: (f, e, value, index) => {
      if (index < 0 || index >= e.items.length) return false;
      let selected = f.itemIndex(e);
      const items = e.items.slice();
      items.splice(index, 1);
      f.setItems(e, items);
      if (selected === index) selected = -1;
      else if (selected > index) selected -= 1;
      f.setItemIndex(e, selected);
      return true;
    },
  },
  value: {
    read: (f, e) => String(integerValue(e.control.value)),
    write: (f, e, value) => {
      const c = e.c;
      const before = e.control.value;
      e.control.value = String(clampSpin(integerValue(value), c.minValue, c.maxValue));
      e.syncSpin();
      return e.control.value !== before;
    },
  },
};
