// Builds the web page template: the page markup with its style, the core's
// WebAssembly module (base64) and the JavaScript host in one inline script,
// and a Content-Security-Policy that allows exactly those two by hash. The
// designer's --compile --web puts the project (base64) where
// @@FORMSMITH_PROJECT@@ stands.
// Usage: node assemble_page.js OUT PAGE.html PAGE.css CORE.js CORE.wasm HOST.js...
"use strict";
const fs = require("fs");
const crypto = require("crypto");

const [out, pagePath, cssPath, corePath, wasmPath, ...hostPaths] = process.argv.slice(2);
const read = (p) => fs.readFileSync(p, "utf8");

const wasm = fs.readFileSync(wasmPath).toString("base64");
const script = [
  "(function () {",
  read(corePath),
  ...hostPaths.map(read),
  'startOrderForm(createFormsmithCore, "' + wasm + '");',
  "})();",
].join("\n");
const style = read(cssPath);
for (const [name, text] of [["script", script], ["style", style]]) {
  if (/<\/(script|style)/i.test(text)) throw new Error(name + " text must not close its element");
}
const hash = (text) => "'sha256-" + crypto.createHash("sha256").update(text, "utf8").digest("base64") + "'";

let page = read(pagePath);
const replacements = {
  "@@SCRIPT_HASH@@": hash(script),
  "@@STYLE_HASH@@": hash(style),
  "@@STYLE@@": style,
  "@@SCRIPT@@": script,
};
// One pass, so nothing inserted is replaced again.
page = page.replace(/@@(SCRIPT_HASH|STYLE_HASH|STYLE|SCRIPT)@@/g, (m) => replacements[m]);
if (page.split("@@FORMSMITH_PROJECT@@").length !== 2) throw new Error("the project marker must stand once");
const temporary = out + ".tmp";
fs.writeFileSync(temporary, page);
fs.renameSync(temporary, out);
