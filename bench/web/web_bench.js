// Benchmarks of the order form as a web page, each side by side with its
// reference in one run and given as a ratio:
//   - the example form's page size (goal: at most 1 MB);
//   - time until the form answers input in headless Chromium against a plain
//     HTML page with the same controls and no script: the example form's
//     controls as the page builds them, saved as static HTML (goal: at most
//     1.5x);
//   - the interpreter's counting loop, lines per second in the page against
//     the desktop form (goal: at least 0.5x);
//   - writing a 1536-bit encrypted block, page against desktop (goal: at
//     most 3x), after the page has built its key tables; the one-off time
//     of those tables is printed beside it.
// Loop and block figures take the difference of a long and a short run on
// each side (each the median of nine), so start-up costs cancel out.
// Usage: node bench/web/web_bench.js BUILD_DIR
"use strict";
const { execFileSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { chromium } = require(path.join(__dirname, "../../tests/web/node_modules/playwright-core"));

const build = path.resolve(process.argv[2] || "build");
const bin = path.join(build, "bin");
const native = path.join(build, "tests/web_native_report");
const work = fs.mkdtempSync(path.join(os.tmpdir(), "formsmith-web-bench-"));
const example = path.join(__dirname, "../../examples/order-form.fss");
const benchForm = path.join(__dirname, "bench_form.fss");
// Lines per turn of the outer loop: RunScript, Increment, GoToIf, and the
// inner script's Assign, Label and 999 turns of Increment and GoToIf (the
// interpreter allows 1000 jumps to one label per run).
const LOOP_LINES = 3 + 2 + 2 * 999;

function compile(project, name) {
  const out = path.join(work, name);
  execFileSync(path.join(bin, "formsmith"), ["--compile", "--web", project, out], { stdio: "pipe" });
  return out;
}

function nativeSeconds(args) {
  const start = process.hrtime.bigint();
  execFileSync(native, [benchForm, ...args], { stdio: ["ignore", "ignore", "ignore"] });
  return Number(process.hrtime.bigint() - start) / 1e9;
}

async function pageSeconds(page, button, times) {
  if (await page.locator(".fs-dialog").count()) throw new Error("the page shows: " + (await page.locator(".fs-dialog").textContent()));
  await page.fill('[data-name="Times"]', String(times));
  const start = Date.now();
  const [download] = await Promise.all([page.waitForEvent("download"), page.click('[data-name="' + button + '"]')]);
  await download.path();
  return (Date.now() - start) / 1000;
}

// The reference page: the example form's own controls, as the page builds
// them (every label, field, list, button and tab page, with the page's
// style), saved as static HTML with no script at all.
async function plainPage(browser, formFile) {
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto("file://" + formFile);
  await page.waitForFunction(() => document.documentElement.dataset.formsmith === "started");
  const html = await page.evaluate(() => {
    const copy = document.documentElement.cloneNode(true);
    for (const node of copy.querySelectorAll("script, meta[http-equiv]")) node.remove();
    delete copy.dataset.formsmith;
    delete copy.dataset.formsmithKeys;
    return "<!DOCTYPE html>" + copy.outerHTML;
  });
  await context.close();
  if (/<script/i.test(html)) throw new Error("the reference page must hold no script");
  const file = path.join(work, "plain.html");
  fs.writeFileSync(file, html);
  return file;
}

// One load: a fresh context, the page opened from disk, the ready test, then
// a key typed into the first field; milliseconds until the key is taken.
async function answerTime(browser, file, ready) {
  const context = await browser.newContext();
  const page = await context.newPage();
  const start = Date.now();
  await page.goto("file://" + file);
  await page.waitForFunction(ready);
  await page.locator("input").first().focus();
  await page.keyboard.type("1");
  const time = Date.now() - start;
  await context.close();
  return time;
}

// The two pages loaded in turn, so a change in the machine's load reaches
// both alike; the medians of `rounds` loads each, after one load of each
// that is not counted.
async function answersInput(browser, plainFile, formFile, formReady, rounds) {
  const plain = [];
  const form = [];
  await answerTime(browser, plainFile, () => true);
  await answerTime(browser, formFile, formReady);
  for (let i = 0; i < rounds; ++i) {
    plain.push(await answerTime(browser, plainFile, () => true));
    form.push(await answerTime(browser, formFile, formReady));
  }
  const median = (values) => values.sort((a, b) => a - b)[Math.floor(values.length / 2)];
  return { plain: median(plain), form: median(form) };
}

async function main() {
  const examplePage = compile(example, "example.html");
  const benchPage = compile(benchForm, "bench.html");
  const size = fs.statSync(examplePage).size;
  console.log("page size: " + (size / 1024).toFixed(0) + " KiB = " + (size / 1048576).toFixed(2) + " of the 1 MB goal");

  const browser = await chromium.launch({
    executablePath: process.env.FORMSMITH_CHROMIUM || "/usr/bin/chromium",
    args: ["--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
           "--disable-component-update", "--disable-sync"],
  });
  const answers = await answersInput(browser, await plainPage(browser, examplePage), examplePage,
    () => document.documentElement.dataset.formsmith === "started", 15);
  console.log("answers input: page " + answers.form + " ms, plain HTML " + answers.plain + " ms, ratio " +
    (answers.form / answers.plain).toFixed(2) + " (goal at most 1.5; medians of 15 loads each, taken in turn)");

  const context = await browser.newContext({ acceptDownloads: true });
  const page = await context.newPage();
  await page.goto("file://" + benchPage);
  // The page builds its key tables once, while the customer fills the form;
  // blocks are measured after that, as a customer's Send comes.
  await page.waitForFunction(() => document.documentElement.dataset.formsmithKeys === "prepared");
  const tableMs = await page.evaluate(() => performance.getEntriesByName("Formsmith key tables")[0].duration);
  // The machine is shared, so each figure is the median of nine long and
  // nine short runs, page and desktop taken in turn.
  async function medianSeconds(button, times) {
    const page_ = [];
    const native_ = [];
    for (let i = 0; i < 9; ++i) {
      page_.push(await pageSeconds(page, button, times));
      native_.push(nativeSeconds(["set:Times=" + times, "click:" + button]));
    }
    const median = (values) => values.sort((a, b) => a - b)[4];
    return { page: median(page_), native: median(native_) };
  }
  // The outer loop is one label, so at most 1000 turns a run.
  const turns = 1000;
  const loopLong = await medianSeconds("CountButton", turns);
  const loopShort = await medianSeconds("CountButton", 1);
  const pageLoop = loopLong.page - loopShort.page;
  const nativeLoop = loopLong.native - loopShort.native;
  const pageRate = (turns * LOOP_LINES) / pageLoop;
  const nativeRate = (turns * LOOP_LINES) / nativeLoop;
  console.log("counting loop: page " + (pageRate / 1e6).toFixed(2) + " M lines/s, desktop " +
    (nativeRate / 1e6).toFixed(2) + " M lines/s, ratio " + (pageRate / nativeRate).toFixed(2) + " (goal at least 0.5)");

  // 1000 blocks (999 jumps, within the interpreter's 1000 per label): with
  // 200 the desktop's 15 to 40 ms of blocks drowned in the jitter of its
  // start-up on a busy machine and the difference could come out negative.
  const blocks = 1000;
  const blocksLong = await medianSeconds("BlocksButton", blocks);
  const blocksShort = await medianSeconds("BlocksButton", 1);
  const pageBlocks = blocksLong.page - blocksShort.page;
  const nativeBlocks = blocksLong.native - blocksShort.native;
  const ratio = pageBlocks > 0 && nativeBlocks > 0 ? (pageBlocks / nativeBlocks).toFixed(2) : "not measured (a difference below zero; run again)";
  console.log("1536-bit block: page " + (1000 * pageBlocks / (blocks - 1)).toFixed(2) + " ms, desktop " +
    (1000 * nativeBlocks / (blocks - 1)).toFixed(2) + " ms, ratio " + ratio + " (goal at most 3); the page's key tables took " +
    tableMs.toFixed(1) + " ms once, after the start");
  await browser.close();
  fs.rmSync(work, { recursive: true, force: true });
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
