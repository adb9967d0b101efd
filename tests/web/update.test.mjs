// A new version of the browser build reaching players: a host takes the new build in file by file,
// in the worst order (the service worker and the page first, the code last), while a player plays
// and newcomers arrive. At every step, every tab runs one whole version, the one it reports, old
// or new; a returning player stays on the old version until the new one is served complete; then
// every open tab, the first visit's included, is offered the new version.
// Run by scripts/test.sh with the other browser tests: node --test tests/web/
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { appendFile, cp, mkdir, readdir, readFile, rm } from "node:fs/promises";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { serveFolder } from "../../scripts/web-server.mjs";
import { launchChromium } from "./support/browser.mjs";
import { GamePage, kPhone } from "./support/game_page.mjs";

const kRoot = join(dirname(fileURLToPath(import.meta.url)), "..", "..");
const kCodeFolder = join(kRoot, "build", "web", "code");
const kOutput = join(kRoot, "build", "web", "test-output", "update");

let browser;

before(async () => {
  await rm(kOutput, { recursive: true, force: true });
  await mkdir(kOutput, { recursive: true });
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
});

/// A WebAssembly custom section named `name` holding `text` (short enough for one-byte lengths).
function customSection(name, text) {
  const body = Buffer.concat([Buffer.from([name.length]), Buffer.from(name), Buffer.from(text)]);
  return Buffer.concat([Buffer.from([0, body.length]), body]);
}

/// A build of its own, laid out by the build's own page step from the game's code marked as
/// `mark`: its loader says so (Module.tapwrightTestBuild), and its code and data differ too.
/// Resolves to { folder, version, mark, hashed } (hashed: the files named after their content).
async function buildMarked(mark) {
  const code = join(kOutput, `code-${mark}`);
  const folder = join(kOutput, `page-${mark}`);
  await cp(kCodeFolder, code, { recursive: true });
  await appendFile(join(code, "tapwright.js"), `\nModule.tapwrightTestBuild = "${mark}";\n`);
  await appendFile(join(code, "tapwright.wasm"), customSection("tapwright-test-build", mark));
  await appendFile(join(code, "tapwright.data"), mark);
  execFileSync("cmake", [`-DSOURCE=${join(kRoot, "web")}`, `-DCODE=${code}`, `-DPAGE=${folder}`, "-P", join(kRoot, "cmake", "web-page.cmake")]);
  const worker = await readFile(join(folder, "sw.js"), "utf8");
  const version = /const kVersion = "([0-9a-f]+)"/.exec(worker)[1];
  const hashed = (await readdir(folder)).filter((file) => /\.[0-9a-f]{16}\./.test(file));
  return { folder, version, mark, hashed };
}

/// What a tab runs: the version its page reports, the build its loader is of, and the files named
/// after their content that it loaded (from the network or the service worker).
function whatRuns(game) {
  return game.page.evaluate(() => ({
    version: window.tapwright.version,
    build: window.Module.tapwrightTestBuild,
    files: performance.getEntriesByType("resource").map((entry) => new URL(entry.name).pathname.slice(1)).filter((file) => /\.[0-9a-f]{16}\./.test(file)),
  }));
}

/// Asserts that the tab runs one whole build and returns its mark.
async function assertWhole(game, builds, when) {
  const runs = await whatRuns(game);
  const build = builds.find(({ version }) => version === runs.version);
  assert.ok(build, `${when}: the page reports version ${runs.version}, which is no build`);
  assert.equal(runs.build, build.mark, `${when}: the page reports ${build.mark}'s version but runs ${runs.build}'s code`);
  const files = [...new Set(runs.files)];
  for (const file of files) assert.ok(build.hashed.includes(file), `${when}: ${build.mark}'s page loaded ${file}`);
  assert.equal(files.length, 5, `${when}: the page loaded its script, style, code, wasm and data (${files})`);
  return build.mark;
}

/// Has the tab's service worker registration look for a new version now, and waits until what it
/// found has installed or failed to.
function checkForUpdate(game) {
  return game.page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    await registration.update().catch(() => {});
    const worker = registration.installing;
    if (worker === null) return;
    await new Promise((resolve) => {
      const settled = () => worker.state === "installed" || worker.state === "activating" || worker.state === "activated" || worker.state === "redundant";
      worker.addEventListener("statechange", () => settled() && resolve());
      if (settled()) resolve();
    });
  });
}

/// A newcomer's first visit: a whole version runs, or the page says plainly that it could not load.
async function firstVisit(url, builds, when) {
  const context = await browser.newContext(kPhone);
  try {
    const game = await GamePage.create(context, url);
    try {
      await game.open();
    } catch {
      assert.match(await game.page.textContent("#failure"), /could not be loaded/, `${when}: a first visit that cannot start says why`);
      return "failed";
    }
    return await assertWhole(game, builds, when);
  } finally {
    await context.close();
  }
}

test("a new version uploaded file by file in the worst order never runs mixed, and every tab is offered it once it is whole", async () => {
  const [old, next] = await Promise.all([buildMarked("old"), buildMarked("next")]);
  const builds = [old, next];
  const served = join(kOutput, "served");
  await cp(old.folder, served, { recursive: true });
  const local = await serveFolder(served);
  const context = await browser.newContext(kPhone);
  const player = await GamePage.create(context, local.url);
  try {
    await player.open();
    assert.equal(await assertWhole(player, builds, "the first visit"), "old");
    await player.page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 20000 });
    // One tab plays at a time: the other one waits, and is offered the new version all the same.
    const otherTab = await GamePage.create(context, local.url);
    await otherTab.page.goto(local.url);
    await otherTab.page.waitForSelector("#elsewhere", { state: "visible" });

    // The files that differ, the worker and the page first, the code last; then the old
    // version's files go.
    const changed = [];
    for (const file of await readdir(next.folder)) {
      const before = await readFile(join(old.folder, file)).catch(() => null);
      if (before === null || !before.equals(await readFile(join(next.folder, file)))) changed.push(file);
    }
    const rank = (file) => ["sw.js", "index.html"].indexOf(file) + 1 || (file.startsWith("tapwright.") ? (file.endsWith(".wasm") ? 5 : 4) : 3);
    changed.sort((a, b) => rank(a) - rank(b) || a.localeCompare(b));
    assert.deepEqual(changed.slice(0, 2), ["sw.js", "index.html"]);
    const steps = [...changed.map((file) => ({ what: `${file} uploaded`, run: () => cp(join(next.folder, file), join(served, file)) }))];
    steps.push({ what: "the old files removed", run: () => Promise.all(old.hashed.map((file) => rm(join(served, file)))) });

    const seen = [];
    for (const [index, step] of steps.entries()) {
      await step.run();
      const complete = index >= changed.length - 1;
      await checkForUpdate(player);
      if (index === changed.length - 1) {
        // The new version is whole: the worker takes it, and every open tab is offered it.
        for (const tab of [player, otherTab]) await tab.page.waitForFunction(() => !document.getElementById("notice").hidden, null, { timeout: 20000 });
        assert.match(await otherTab.page.textContent("#notice-text"), /new version/);
      }
      await player.open({ reload: true });
      const playerRuns = await assertWhole(player, builds, `the player after ${step.what}`);
      assert.equal(playerRuns, complete ? "next" : "old", `the player after ${step.what}`);
      seen.push(`${step.what}: player ${playerRuns}, newcomer ${await firstVisit(local.url, builds, `a newcomer after ${step.what}`)}`);
    }
    console.log(seen.join("\n"));
    assert.deepEqual(player.problems(), []);
  } finally {
    await context.close();
    local.close();
  }
});
