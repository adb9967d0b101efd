// The browser build's service worker taking a new version: served in place of the old one, it
// installs, takes over, drops the old version's cache, and the page offers to reload.
// Run by scripts/test.sh with the other browser tests: node --test tests/web/
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { cp, mkdir, readFile, rm, writeFile } from "node:fs/promises";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { serveFolder } from "../../scripts/web-server.mjs";
import { launchChromium } from "./support/browser.mjs";
import { GamePage, kPhone } from "./support/game_page.mjs";

const kRoot = join(dirname(fileURLToPath(import.meta.url)), "..", "..");
const kPageFolder = join(kRoot, "build", "web", "page");
const kOutput = join(kRoot, "build", "web", "test-output");

let browser;

before(async () => {
  await mkdir(kOutput, { recursive: true });
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
});

test("a new version served in place of the old one takes over cleanly and the page offers to reload", async () => {
  const served = join(kOutput, "served");
  await rm(served, { recursive: true, force: true });
  await cp(kPageFolder, served, { recursive: true });
  const local = await serveFolder(served);
  const context = await browser.newContext(kPhone);
  const game = await GamePage.create(context, local.url);
  try {
    await game.open();
    await game.page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 20000 });
    const version = await game.page.evaluate(() => window.tapwright.version);
    assert.equal(await game.page.isHidden("#notice"), true, "the first install takes over quietly");

    // The same page built anew: a service worker of another version.
    const worker = await readFile(join(served, "sw.js"), "utf8");
    await writeFile(join(served, "sw.js"), worker.replace(`const kVersion = "${version}"`, `const kVersion = "${version}-next"`));
    await game.open({ reload: true });
    // The page looks for a new worker once the game runs; Chromium holds that check back until
    // a minute after the worker's install, so this test waits that long (in its own file, so
    // that it waits beside the other tests).
    await game.page.waitForFunction(() => !document.getElementById("notice").hidden, null, { timeout: 90000 });
    assert.match(await game.page.textContent("#notice-text"), /new version/);
    await game.page.waitForFunction((expected) => caches.keys().then((keys) => keys.join() === expected), `tapwright-${version}-next`, { timeout: 10000 });
    assert.deepEqual(game.problems(), []);
  } finally {
    await context.close();
    local.close();
  }
});
