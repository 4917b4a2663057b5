// The order form compiled to one web page, in headless Chromium (the system's
// browser through playwright-core; nothing is downloaded). One browser
// session runs every case: the same reports as the desktop form for a table
// of projects and actions, encrypted blocks that fsd decrypts to the same
// lines, zero requests from disk and from a loopback server, the e-mail,
// print and copy paths, axe-core's A and AA rules, and a bad project refused
// with the desktop compile's message.
"use strict";
const assert = require("assert");
const { execFileSync, spawnSync } = require("child_process");
const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const { chromium } = require("playwright-core");

const BIN = process.env.FORMSMITH_BIN_DIR;
const NATIVE = process.env.FORMSMITH_NATIVE_REPORT;
const EXAMPLES = process.env.FORMSMITH_EXAMPLES;
const CASES = process.env.FORMSMITH_WEB_CASES;
const CHROMIUM = process.env.FORMSMITH_CHROMIUM || "/usr/bin/chromium";
const work = fs.mkdtempSync(path.join(os.tmpdir(), "formsmith-web-"));
let failures = 0;

async function check(name, body) {
  try {
    await body();
    console.log("ok   " + name);
  } catch (error) {
    failures += 1;
    console.log("FAIL " + name + "\n" + (error && error.stack ? error.stack : error));
  }
}

function projectPath(name) {
  return name.startsWith("@examples/") ? path.join(EXAMPLES, name.slice(10)) : path.join(CASES, name);
}

const pages = new Map();
function compiledPage(project) {
  if (!pages.has(project)) {
    const out = path.join(work, path.basename(project, ".fss") + ".html");
    execFileSync(path.join(BIN, "formsmith"), ["--compile", "--web", project, out], { stdio: "pipe" });
    pages.set(project, out);
  }
  return pages.get(project);
}

function nativeReport(project, actions) {
  return nativeRun(project, actions).report;
}

// The desktop form's report bytes and the boxes it answered ("title: text").
function nativeRun(project, actions) {
  const run = spawnSync(NATIVE, [project, ...actions], { stdio: ["ignore", "pipe", "pipe"] });
  assert.strictEqual(run.status, 0, String(run.stderr));
  const boxes = String(run.stderr).split("\n").filter((l) => l.startsWith("box ")).map((l) => l.slice(4));
  return { report: run.stdout, boxes };
}

function decrypted(bytes, name, key) {
  const input = path.join(work, name + ".in.txt");
  const output = path.join(work, name + ".out.txt");
  fs.rmSync(output, { force: true });
  fs.writeFileSync(input, bytes);
  execFileSync(path.join(BIN, "fsd"), [input, output, projectPath(key)], { stdio: "pipe" });
  return fs.readFileSync(output);
}

function parseAction(action) {
  const colon = action.indexOf(":");
  const equals = action.indexOf("=");
  return {
    verb: action.slice(0, colon),
    name: action.slice(colon + 1, equals < 0 ? undefined : equals),
    value: equals < 0 ? "" : action.slice(equals + 1),
  };
}

// The in-page boxes answered so far, as "title: text".
const boxesSeen = [];

async function answerBoxes(page) {
  while (await page.locator("#fs-ok").isVisible()) {
    const box = page.locator(".fs-dialog").first();
    boxesSeen.push((await box.locator("h2").textContent()) + ": " + (await box.locator(".fs-dialog-text").textContent()));
    await page.click("#fs-ok");
  }
}

async function act(page, action) {
  // The desktop form's boxes are answered with OK; so are the page's.
  await answerBoxes(page);
  const { verb, name, value } = parseAction(action);
  const control = page.locator('[data-name="' + name + '"]');
  switch (verb) {
    case "set":
    case "spin":
      return control.fill(value);
    case "check":
    case "click":
      return control.click();
    case "pick":
    case "select":
      return control.selectOption({ index: Number(value) });
    case "radio":
      return control.locator('input[type="radio"]').nth(Number(value)).click();
    case "page":
      return page.locator("#fs-tab-" + name).click();
    default:
      throw new Error("unknown action " + action);
  }
}

async function openForm(context, file) {
  const page = await context.newPage();
  const problems = [];
  page.on("pageerror", (e) => problems.push(String(e)));
  page.on("console", (m) => { if (m.type() === "error") problems.push(m.text()); });
  page.on("dialog", (d) => d.accept());
  await page.goto(typeof file === "string" && file.startsWith("http") ? file : "file://" + file);
  await page.waitForFunction(() => document.documentElement.dataset.formsmith === "started");
  return { page, problems };
}

async function saveByLastAction(page, actions) {
  for (const action of actions.slice(0, -1)) await act(page, action);
  const [download] = await Promise.all([page.waitForEvent("download"), act(page, actions[actions.length - 1])]);
  return { name: download.suggestedFilename(), bytes: fs.readFileSync(await download.path()) };
}

function serve(folder) {
  const server = http.createServer((request, response) => {
    const file = path.join(folder, path.basename(decodeURIComponent(request.url.split("?")[0])));
    fs.readFile(file, (error, data) => {
      response.writeHead(error ? 404 : 200, { "Content-Type": "text/html; charset=utf-8" });
      response.end(error ? "" : data);
    });
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

async function main() {
  const table = JSON.parse(fs.readFileSync(path.join(CASES, "cases.json"), "utf8")).cases;
  const browser = await chromium.launch({
    executablePath: CHROMIUM,
    args: ["--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
           "--disable-component-update", "--disable-sync"],
  });
  const context = await browser.newContext({ acceptDownloads: true, viewport: { width: 1000, height: 800 } });
  await context.grantPermissions(["clipboard-read", "clipboard-write"]);
  const requests = [];
  context.on("request", (r) => requests.push(r.url()));

  for (const c of table) {
    await check("same report: " + c.name, async () => {
      const project = projectPath(c.project);
      const native = nativeRun(project, c.actions);
      const expected = native.report;
      const { page, problems } = await openForm(context, compiledPage(project));
      boxesSeen.length = 0;
      // A classic key's tables are built while the customer fills the form;
      // the block is written with them here (the core's tests cover both ways).
      if (c.encrypted) await page.waitForFunction(() => document.documentElement.dataset.formsmithKeys === "prepared");
      const saved = await saveByLastAction(page, c.actions);
      await answerBoxes(page);
      await page.close();
      assert.deepStrictEqual(problems, []);
      assert.deepStrictEqual(boxesSeen, native.boxes);
      if (c.encrypted) {
        assert.ok(saved.bytes.includes("-----Start Encrypt "), "the page wrote an encrypted block");
        assert.notDeepStrictEqual(saved.bytes, expected, "two encryptions never give the same block");
        const fromPage = decrypted(saved.bytes, "page", c.encrypted).toString();
        assert.strictEqual(fromPage, decrypted(expected, "native", c.encrypted).toString());
        assert.ok(fromPage.includes(c.expect), fromPage);
        assert.ok(!saved.bytes.includes(c.expect), "the card number is not in the clear");
      } else {
        assert.strictEqual(saved.bytes.toString("hex"), expected.toString("hex"),
          "page:\n" + saved.bytes + "\nnative:\n" + expected);
      }
    });
  }

  const example = path.join(EXAMPLES, "order-form.fss");
  const cheque = table.find((c) => c.name === "example by cheque").actions;
  const sendActions = cheque.slice(0, -1);
  await check("e-mail dialog: address, mailto, download and copy of the order", async () => {
    const expected = nativeReport(example, cheque).toString("utf8");
    const { page, problems } = await openForm(context, compiledPage(example));
    for (const action of sendActions) await act(page, action);
    await act(page, "click:SendButton");
    const dialog = page.locator(".fs-email");
    await dialog.waitFor();
    assert.ok((await dialog.textContent()).includes("Larkmoor Garden Supplies <orders@larkmoor.example>"));
    const href = await page.locator("#fs-mail-open").getAttribute("href");
    assert.ok(href.startsWith("mailto:orders%40larkmoor.example?subject=Order%20from%20the%20order%20form&body="), href);
    assert.strictEqual(decodeURIComponent(href.slice(href.indexOf("&body=") + 6)), expected);
    const [download] = await Promise.all([page.waitForEvent("download"), page.click("#fs-mail-download")]);
    assert.strictEqual(fs.readFileSync(await download.path(), "utf8"), expected);
    await page.click("#fs-mail-copy");
    // The clipboard, or the select-and-copy box where the browser refuses.
    const copied = await page.evaluate(async () => {
      const box = document.querySelector(".fs-copy-box");
      if (box) return box.value;
      try { return await navigator.clipboard.readText(); } catch (e) { return "refused: " + e; }
    });
    assert.strictEqual(copied, expected);
    await page.close();
    assert.deepStrictEqual(problems, []);
  });

  await check("e-mail of modern blocks: the mailto body and the download carry the sealed blocks", async () => {
    const project = path.join(CASES, "modern.fss");
    const { page, problems } = await openForm(context, compiledPage(project));
    await act(page, "set:Card=4111 1111 1111 1111");
    await act(page, "click:SendButton").catch(() => {});
    await act(page, "click:MailButton");
    await page.locator(".fs-email").waitFor();
    const href = await page.locator("#fs-mail-open").getAttribute("href");
    const body = decodeURIComponent(href.slice(href.indexOf("&body=") + 6));
    const [download] = await Promise.all([page.waitForEvent("download"), page.click("#fs-mail-download")]);
    assert.strictEqual(fs.readFileSync(await download.path(), "utf8"), body);
    await page.close();
    assert.deepStrictEqual(problems, []);
    assert.ok(!body.includes("4111"), body);
    assert.strictEqual((body.match(/-----Start Encrypt X25519 /g) || []).length, 2);
    const plain = decrypted(Buffer.from(body, "utf8"), "mail", "modern-test.fsk").toString();
    assert.ok(plain.includes("-----Start Decrypt-----\r\n4111 1111 1111 1111\r\n"), plain);
  });

  await check("print view shows the report only", async () => {
    const expected = nativeReport(example, cheque).toString("utf8");
    const { page, problems } = await openForm(context, compiledPage(example));
    for (const action of sendActions) await act(page, action);
    await act(page, "click:PrintButton");
    const view = page.locator(".fs-print-view .fs-report");
    await view.waitFor();
    assert.strictEqual((await view.textContent()) + "\n", expected.replace(/\r\n/g, "\n"));
    await page.emulateMedia({ media: "print" });
    assert.strictEqual(await page.locator("#fs-main").isVisible(), false);
    assert.strictEqual(await view.isVisible(), true);
    await page.close();
    assert.deepStrictEqual(problems, []);
  });

  await check("zero requests from disk", async () => {
    const own = [...pages.values()].map((p) => "file://" + p);
    assert.deepStrictEqual(requests.filter((u) => !own.includes(u) && !u.startsWith("blob:")), []);
  });

  await check("zero requests from a loopback static server", async () => {
    const server = await serve(work);
    const url = "http://127.0.0.1:" + server.address().port + "/" + path.basename(compiledPage(example));
    const seen = [];
    const served = await browser.newContext();
    served.on("request", (r) => seen.push(r.url()));
    const { page, problems } = await openForm(served, url);
    await act(page, "spin:Qty1=4");
    await page.close();
    await served.close();
    server.close();
    assert.deepStrictEqual(problems, []);
    assert.deepStrictEqual(seen, [url]);
  });

  await check("axe-core: no violation of the A and AA rules on every page of the example", async () => {
    const axe = fs.readFileSync(require.resolve("axe-core/axe.min.js"), "utf8");
    const audit = await browser.newContext({ bypassCSP: true });
    const { page } = await openForm(audit, compiledPage(example));
    await page.evaluate(axe);
    const violations = [];
    for (let i = 0; i < 3; ++i) {
      await page.click("#fs-tab-" + i);
      const result = await page.evaluate(() =>
        window.axe.run(document, { runOnly: { type: "tag", values: ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa", "wcag22aa"] } }));
      for (const v of result.violations) violations.push("page " + i + ": " + v.id + " " + v.nodes.map((n) => n.target).join(" "));
    }
    await audit.close();
    assert.deepStrictEqual(violations, []);
  });

  await check("screenshots at desktop and phone width: nothing wider than the screen", async () => {
    for (const width of [1000, 390]) {
      const shots = await browser.newContext({ viewport: { width, height: 800 } });
      const { page } = await openForm(shots, compiledPage(example));
      await page.screenshot({ path: path.join(work, "example-" + width + ".png") });
      const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
      await shots.close();
      assert.ok(overflow <= 0, "the page is " + overflow + " px wider than " + width);
    }
  });

  await check("the form follows the window: scaled when it narrows, full size again when it widens", async () => {
    const resized = await browser.newContext({ viewport: { width: 1000, height: 800 } });
    const { page, problems } = await openForm(resized, compiledPage(example));
    const state = () => page.evaluate(() => ({
      transform: document.getElementById("fs-form").style.transform,
      overflow: document.documentElement.scrollWidth - window.innerWidth,
    }));
    assert.deepStrictEqual(await state(), { transform: "", overflow: 0 });
    // The example form is 468 px wide: scaled below its width and the page's
    // margins, full size from there on, even close to its width.
    for (const [width, scaled] of [[390, true], [470, true], [500, false], [420, true]]) {
      await page.setViewportSize({ width, height: 800 });
      await page.waitForFunction((scaled) => document.getElementById("fs-form").style.transform.startsWith("scale(") === scaled, scaled);
      const now = await state();
      assert.ok(now.overflow <= 0, "the page is " + now.overflow + " px wider than " + width);
    }
    await page.setViewportSize({ width: 1000, height: 800 });
    await page.waitForFunction(() => document.getElementById("fs-form").style.transform === "");
    assert.deepStrictEqual(await state(), { transform: "", overflow: 0 });
    await resized.close();
    assert.deepStrictEqual(problems, []);
  });

  await check("a project the desktop compile refuses gives the same message and no page", async () => {
    const bad = path.join(work, "bad.fss");
    fs.writeFileSync(bad, "control=form\nwidth=abc\n");
    const run = (extra, target) =>
      spawnSync(path.join(BIN, "formsmith"), ["--compile", ...extra, bad, target], { encoding: "utf8" });
    const nativeRun = run([], path.join(work, "bad.exe"));
    const webRun = run(["--web"], path.join(work, "bad.html"));
    assert.strictEqual(nativeRun.status, 1);
    assert.strictEqual(webRun.status, nativeRun.status);
    assert.strictEqual(webRun.stderr, nativeRun.stderr);
    assert.ok(nativeRun.stderr.startsWith(bad + ":2: "), nativeRun.stderr);
    assert.strictEqual(fs.existsSync(path.join(work, "bad.html")), false);
  });

  await browser.close();
  console.log(failures === 0 ? "all cases passed (" + work + ")" : failures + " case(s) failed");
  if (failures === 0 && !process.env.FORMSMITH_WEB_KEEP) fs.rmSync(work, { recursive: true, force: true });
  process.exit(failures === 0 ? 0 : 1);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
