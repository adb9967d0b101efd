// Measures the browser build as docs/web.md quotes it, in Debian's headless Chromium on this
// machine: what a first visit downloads (gzip as served, brotli as a server would send it), the
// first frame on a local server and on a throttled link, the main thread's time per still and
// in-play frame, the GPU process's CPU on a still board against a board in play, Lighthouse's
// scores on its phone profile with a compressing server, and the installable app's checks.
// Prints a table with the goals beside each figure and keeps the figures in
// build/web/figures/figures.json; --write puts the table into docs/web.md and the summary into
// README.md (between their "web-figures" markers). scripts/web-figures.sh builds first.
//   node scripts/web-figures.mjs [PAGE_FOLDER] [--runs N] [--no-lighthouse] [--write]
import { mkdir, mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { cpus, loadavg, tmpdir } from "node:os";
import { chromium } from "playwright-core";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { brotliCompressSync, constants as zlib } from "node:zlib";
import { serveFolder } from "./web-server.mjs";
import { kChromium, kChromiumArgs, launchChromium } from "../tests/web/support/browser.mjs";
import { GamePage, kPhone, nextPin } from "../tests/web/support/game_page.mjs";
import { drawCost, mainThreadPerFrame } from "../tests/web/support/measure.mjs";

const kRoot = join(dirname(fileURLToPath(import.meta.url)), "..");
/// The tests' Chromium, but SwiftShader composites the page too, as a phone's GPU does: with the
/// GPU off, the compositor reads every drawn WebGL frame back to the CPU on the main thread,
/// which no phone does (some 40 ms of a frame in play on this machine).
const kArgs = kChromiumArgs.filter((argument) => argument !== "--disable-gpu");
/// The common "slow 4G" link: 1.6 Mbit/s down, 750 kbit/s up, 150 ms of latency.
const kSlowLink = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 };
const kGoals = { firstVisitGzipBytes: 700 * 1024, throttledFirstFrameMillis: 4500, lighthousePerformance: 90, stillGpuShare: 0.1 };

function parseArguments(argv) {
  const options = { page: join(kRoot, "build", "web", "page"), runs: 3, lighthouse: true, write: false };
  for (let i = 0; i < argv.length; ++i) {
    const argument = argv[i];
    if (argument === "--runs" && Number.isInteger(Number(argv[i + 1])) && Number(argv[i + 1]) > 0) options.runs = Number(argv[++i]);
    else if (argument === "--no-lighthouse") options.lighthouse = false;
    else if (argument === "--write") options.write = true;
    else if (!argument.startsWith("--")) options.page = argument;
    else throw new Error(`unknown argument "${argument}" (try PAGE_FOLDER, --runs N, --no-lighthouse, --write)`);
  }
  return options;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const spread = (values) => ({ median: median(values), least: Math.min(...values), most: Math.max(...values), runs: values });

/// A first visit on a fresh server: every file fetched (gzip), until the service worker keeps the game.
async function firstVisit(browser, page) {
  const server = await serveFolder(page);
  const context = await browser.newContext(kPhone);
  try {
    const game = await GamePage.create(context, server.url);
    await game.open();
    await game.page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 20000 });
    await game.page.waitForTimeout(1000);
    const files = {};
    for (const { file, status, bytes } of server.requests) {
      const raw = await readFile(join(page, file));
      const brotli = brotliCompressSync(raw, { params: { [zlib.BROTLI_PARAM_QUALITY]: 11, [zlib.BROTLI_PARAM_SIZE_HINT]: raw.length } }).length;
      const seen = files[file] ?? { downloads: 0, revalidations: 0, bytes: raw.length, gzip: 0, brotli: 0 };
      // A "not modified" answer sends no file.
      if (status === 304) seen.revalidations += 1;
      else Object.assign(seen, { downloads: seen.downloads + 1, gzip: seen.gzip + bytes, brotli: seen.brotli + brotli });
      files[file] = seen;
    }
    const total = (key) => Object.values(files).reduce((sum, file) => sum + file[key], 0);
    return {
      files,
      requests: server.requests.length,
      revalidations: total("revalidations"),
      eachOnce: server.requests.every(({ status }) => status === 200 || status === 304) && Object.values(files).every(({ downloads }) => downloads === 1),
      gzip: total("gzip"),
      brotli: total("brotli"),
    };
  } finally {
    await context.close();
    server.close();
  }
}

/// Milliseconds from navigation to the first drawn frame on a first visit, `runs` times.
async function firstFrames(browser, page, runs, link = null) {
  const server = await serveFolder(page);
  const millis = [];
  try {
    for (let run = 0; run < runs; ++run) {
      const context = await browser.newContext(kPhone);
      const game = await GamePage.create(context, server.url);
      if (link !== null) {
        const cdp = await context.newCDPSession(game.page);
        await cdp.send("Network.enable");
        await cdp.send("Network.emulateNetworkConditions", link);
      }
      millis.push(Math.round(await game.open()));
      await context.close();
    }
  } finally {
    server.close();
  }
  return spread(millis);
}

/// The main thread per frame and the GPU process, on a still board and with a hammer in flight.
async function frameCosts(browser, page) {
  const server = await serveFolder(page);
  const context = await browser.newContext(kPhone);
  const cdp = await browser.newBrowserCDPSession();
  try {
    const game = await GamePage.create(context, server.url);
    await game.open();
    let state = await game.until((s) => s.board?.onStart === true, "play to open");
    await game.page.waitForTimeout(1500);
    const still = { ...(await mainThreadPerFrame(game, 2000)), ...(await drawCost(game, cdp, 2000)) };
    await game.touch(state.pinScreenPoints[nextPin(state)]);
    const inPlay = { ...(await mainThreadPerFrame(game, 1000)) };
    state = await game.state();
    await game.touch(state.pinScreenPoints[nextPin(state)]);
    Object.assign(inPlay, await drawCost(game, cdp, 1000));
    return { still, inPlay, stillGpuShare: still.gpuSecondsPerSecond / inPlay.gpuSecondsPerSecond };
  } finally {
    await cdp.detach();
    await context.close();
    server.close();
  }
}

/// The installable app's checks: Chromium's own installability verdict, and a start with no
/// server. In a profile of its own: Chromium installs nothing from an incognito window.
async function appChecks(page) {
  const server = await serveFolder(page, { keepAlive: false });
  const profile = await mkdtemp(join(tmpdir(), "tapwright-figures-"));
  const context = await chromium.launchPersistentContext(profile, { ...kPhone, executablePath: kChromium, headless: true, args: kArgs });
  try {
    const game = await GamePage.create(context, server.url);
    await game.open();
    await game.page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 20000 });
    const cdp = await context.newCDPSession(game.page);
    const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
    server.closeAllConnections();
    await new Promise((resolve) => server.close(resolve));
    let startsOffline = true;
    await game.open({ reload: true }).catch(() => (startsOffline = false));
    return { installable: installabilityErrors.length === 0, installabilityErrors: installabilityErrors.map(({ errorId }) => errorId), startsOffline };
  } finally {
    await context.close();
    await rm(profile, { recursive: true, force: true });
  }
}

/// Lighthouse's phone profile (simulated slow 4G and a 4× slower CPU) against a gzip server, `runs` times.
async function lighthouseRuns(page, runs) {
  const { default: lighthouse } = await import("lighthouse");
  const chromeLauncher = await import("chrome-launcher");
  const server = await serveFolder(page);
  const results = [];
  const failures = [];
  try {
    // A run that Lighthouse could not finish (it says why) is tried again, twice at the most.
    while (results.length < runs && failures.length <= 2) {
      // Root runs Chromium without its sandbox, as playwright-core does.
      const chrome = await chromeLauncher.launch({ chromePath: kChromium, chromeFlags: [...kArgs, "--no-sandbox"] });
      try {
        const { lhr } = await lighthouse(server.url, { port: chrome.port, output: "json", logLevel: "error", onlyCategories: ["performance", "accessibility", "best-practices"] });
        const unscored = Object.values(lhr.categories).find(({ score }) => score === null);
        const broken = unscored?.auditRefs.map(({ id }) => lhr.audits[id]).find(({ scoreDisplayMode }) => scoreDisplayMode === "error");
        const failure = lhr.runtimeError?.message ?? (unscored && `${unscored.title}: ${broken ? `${broken.id}, ${broken.errorMessage}` : "no score"}`);
        if (failure !== undefined) {
          failures.push(failure);
          continue;
        }
        const score = (category) => Math.round(lhr.categories[category].score * 100);
        const audit = (id) => Math.round(lhr.audits[id].numericValue);
        results.push({
          performance: score("performance"),
          accessibility: score("accessibility"),
          bestPractices: score("best-practices"),
          firstContentfulPaintMillis: audit("first-contentful-paint"),
          largestContentfulPaintMillis: audit("largest-contentful-paint"),
          totalBlockingTimeMillis: audit("total-blocking-time"),
          speedIndexMillis: audit("speed-index"),
          interactiveMillis: audit("interactive"),
          failedAccessibility: lhr.categories.accessibility.auditRefs.map(({ id }) => lhr.audits[id]).filter((a) => a.score !== null && a.score < 1).map(({ id }) => id),
          lighthouse: lhr.lighthouseVersion,
        });
      } finally {
        await chrome.kill();
      }
    }
  } finally {
    server.close();
  }
  if (results.length === 0) throw new Error(`Lighthouse could not finish a run: ${failures.join("; ")}`);
  const keys = Object.keys(results[0]).filter((key) => typeof results[0][key] === "number");
  return { ...Object.fromEntries(keys.map((key) => [key, spread(results.map((result) => result[key]))])), failedAccessibility: results[0].failedAccessibility, lighthouse: results[0].lighthouse, failedRuns: failures };
}

// ---- the table ----------------------------------------------------------------------------------
const kb = (bytes) => `${(bytes / 1024).toFixed(0)} KB`;
const grouped = (value) => String(value).replace(/\B(?=(\d{3})+(?!\d))/g, " ");
const seconds = (millis) => `${(millis / 1000).toFixed(2)} s`;
const ranged = ({ median: middle, least, most }, format) => `${format(middle)} (${format(least)} to ${format(most)})`;
const verdict = (met) => (met ? "met" : "**not met**");

function table(figures) {
  const { visit, local, throttled, frames, app, lighthouse: lh } = figures;
  const rows = [
    ["first visit, gzip as served", `${grouped(visit.gzip)} bytes (${kb(visit.gzip)}), ${visit.requests} requests${visit.revalidations ? ` (${visit.revalidations} answered "not modified")` : ""}, ${visit.eachOnce ? "each file once" : "**some files twice**"}`, `≤ 700 KB, each file once: ${verdict(visit.gzip <= kGoals.firstVisitGzipBytes && visit.eachOnce)}`],
    ["first visit, brotli (quality 11)", `${grouped(visit.brotli)} bytes (${kb(visit.brotli)})`, ""],
    ["first frame, local server", ranged(local, seconds), ""],
    ["first frame, 1.6 Mbit/s and 150 ms", ranged(throttled, seconds), `≤ 4.5 s: ${verdict(throttled.median <= kGoals.throttledFirstFrameMillis)}`],
    ["main thread, a still frame", `${frames.still.millisPerFrame} ms at ${frames.still.framesPerSecond} frames/s`, ""],
    ["main thread, a frame in play", `${frames.inPlay.millisPerFrame} ms at ${frames.inPlay.framesPerSecond} frames/s`, ""],
    ["GPU process, still board / in play", `${frames.still.gpuSecondsPerSecond} / ${frames.inPlay.gpuSecondsPerSecond} CPU s a second (${(frames.stillGpuShare * 100).toFixed(1)} %; ${frames.still.drawCalls} draw calls still)`, `≤ 10 %: ${verdict(frames.stillGpuShare <= kGoals.stillGpuShare)}`],
  ];
  if (lh) {
    rows.push(
      ["Lighthouse performance (phone)", ranged(lh.performance, String), `≥ 90: ${verdict(lh.performance.median >= kGoals.lighthousePerformance)}`],
      ["Lighthouse: total blocking time", ranged(lh.totalBlockingTimeMillis, (v) => `${v} ms`), ""],
      ["Lighthouse: first / largest contentful paint", `${seconds(lh.firstContentfulPaintMillis.median)} / ${seconds(lh.largestContentfulPaintMillis.median)}`, ""],
      ["Lighthouse: speed index / interactive", `${seconds(lh.speedIndexMillis.median)} / ${seconds(lh.interactiveMillis.median)}`, ""],
      ["Lighthouse accessibility", `${ranged(lh.accessibility, String)}${lh.failedAccessibility.length ? ` (fails: ${lh.failedAccessibility.join(", ")})` : ""}`, ""],
      ["Lighthouse best practices", ranged(lh.bestPractices, String), ""],
    );
  }
  rows.push(["installable app", `${app.installable ? "installable" : `not installable (${app.installabilityErrors.join(", ")})`}; ${app.startsOffline ? "starts with no server" : "**does not start with no server**"}`, ""]);
  const lines = ["| figure | last run | goal |", "|---|---|---|", ...rows.map((row) => `| ${row.join(" | ")} |`)];
  const files = Object.entries(visit.files).sort(([, a], [, b]) => b.gzip - a.gzip);
  const perFile = ["| file | bytes | gzip | brotli |", "|---|---|---|---|", ...files.map(([file, f]) => `| \`${file.replace(/\.[0-9a-f]{16}\./, ".<hash>.")}\` | ${grouped(f.bytes)} | ${grouped(f.gzip)} | ${grouped(f.brotli)} |`)];
  return `${lines.join("\n")}\n\nWhat the first visit fetched, file by file:\n\n${perFile.join("\n")}\n`;
}

function summary(figures) {
  const { visit, throttled, frames, lighthouse: lh } = figures;
  const parts = [
    `a first visit downloads ${kb(visit.gzip)} with gzip (${kb(visit.brotli)} with brotli), ${visit.eachOnce ? "each file once" : "some files twice"} (goal: at most 700 KB, each file once)`,
    `draws its first frame in ${seconds(throttled.median)} on a 1.6 Mbit/s link with 150 ms of latency (goal: 4.5 s)`,
    `the GPU process spends ${(frames.stillGpuShare * 100).toFixed(1)} % on a still board of what it spends on a board in play (goal: 10 %)`,
  ];
  if (lh) parts.push(`Lighthouse's phone profile scores performance ${lh.performance.median} (goal: 90), accessibility ${lh.accessibility.median}, best practices ${lh.bestPractices.median}`);
  return `In the last run of \`bash scripts/web-figures.sh\` (${figures.when}), ${parts.join("; ")}.`;
}

/// Replaces what stands between the file's "web-figures" markers.
async function writeBetweenMarkers(file, text) {
  const begin = "<!-- web-figures: written by scripts/web-figures.mjs -->";
  const end = "<!-- /web-figures -->";
  const content = await readFile(file, "utf8");
  const from = content.indexOf(begin);
  const to = content.indexOf(end);
  if (from < 0 || to < from) throw new Error(`${file} has no web-figures markers`);
  await writeFile(file, `${content.slice(0, from + begin.length)}\n${text.trim()}\n${content.slice(to)}`);
}

async function main() {
  const options = parseArguments(process.argv.slice(2));
  const browser = await launchChromium(kArgs);
  const figures = { when: new Date().toISOString().slice(0, 16).replace("T", " ") + " UTC", chromium: browser.version(), cpus: cpus().length, loadAverage: loadavg()[0] };
  try {
    console.error("web-figures: a first visit");
    figures.visit = await firstVisit(browser, options.page);
    console.error("web-figures: first frames");
    figures.local = await firstFrames(browser, options.page, options.runs + 2);
    figures.throttled = await firstFrames(browser, options.page, options.runs, kSlowLink);
    console.error("web-figures: frames");
    figures.frames = await frameCosts(browser, options.page);
  } finally {
    await browser.close();
  }
  figures.app = await appChecks(options.page);
  if (options.lighthouse) {
    console.error("web-figures: Lighthouse");
    figures.lighthouse = await lighthouseRuns(options.page, options.runs);
  }
  const folder = join(kRoot, "build", "web", "figures");
  await mkdir(folder, { recursive: true });
  await writeFile(join(folder, "figures.json"), JSON.stringify(figures, null, 2) + "\n");
  const context = `Measured ${figures.when} by \`bash scripts/web-figures.sh\` in headless Chromium ${figures.chromium} with SwiftShader (software WebGL2 and compositing, no GPU), phone profile 390×844 at a ratio of 3, on a ${figures.cpus}-core machine (load ${figures.loadAverage.toFixed(1)} at the start); first frames are the median of ${options.runs + 2} runs on a local server and ${options.runs} on the throttled link (CDP network emulation)${options.lighthouse ? `, Lighthouse ${figures.lighthouse.lighthouse} the median of ${figures.lighthouse.performance.runs.length}${figures.lighthouse.failedRuns.length ? ` (runs it could not finish: ${figures.lighthouse.failedRuns.join("; ")})` : ""}` : ""}.`;
  const text = `${context}\n\n${table(figures)}`;
  console.log(text);
  if (options.write) {
    await writeBetweenMarkers(join(kRoot, "docs", "web.md"), text);
    await writeBetweenMarkers(join(kRoot, "README.md"), summary(figures));
    console.error("web-figures: docs/web.md and README.md rewritten");
  }
}

main().catch((error) => {
  console.error(`web-figures: ${error.stack ?? error.message}`);
  process.exit(1);
});
