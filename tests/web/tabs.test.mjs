// Two tabs of the game in one browser never undo each other's progress: one plays at a time, a
// second one waits and offers to play there instead, and a tab taken over can never write its
// stale progress back. Run by scripts/test.sh with the other browser tests: node --test tests/web/
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { mkdir } from "node:fs/promises";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { serveFolder } from "../../scripts/web-server.mjs";
import { launchChromium } from "./support/browser.mjs";
import { continueToNextBoard, GamePage, kPhone, playUntil, winLevel } from "./support/game_page.mjs";

const kRoot = join(dirname(fileURLToPath(import.meta.url)), "..", "..");
const kPageFolder = join(kRoot, "build", "web", "page");
const kMessages = join(kRoot, "build", "web", "test-output", "messages");
const kStoreName = "tapwright-progress";

let browser;
let server;

before(async () => {
  await mkdir(kMessages, { recursive: true });
  browser = await launchChromium();
  server = await serveFolder(kPageFolder);
});

after(async () => {
  await browser?.close();
  server?.close();
});

const progressOf = async (game) => {
  const { level, money, wood } = (await game.state()).progress.DataManager;
  return { level, money, wood };
};
const stored = (game) => game.page.evaluate((name) => localStorage.getItem(name), kStoreName);
const started = (game) => game.page.waitForFunction(() => window.tapwright.firstFrameMillis !== null, null, { timeout: 30000 });
const waitsElsewhere = (game) => game.page.waitForSelector("#elsewhere", { state: "visible", timeout: 30000 });

describe("two tabs of one browser", () => {
  test("a second tab waits; asked to play there it takes the first's progress, and the stale first can never write it back", async () => {
    const context = await browser.newContext(kPhone);
    const first = await GamePage.create(context, server.url);
    await first.open();
    await winLevel(first);
    const won = await progressOf(first);
    assert.equal(won.level, 2);

    const second = await GamePage.create(context, server.url);
    await second.page.goto(server.url);
    await waitsElsewhere(second);
    assert.match(await second.page.textContent("#elsewhere"), /Tapwright is open in another tab/);
    await second.page.waitForTimeout(1500);
    assert.equal(await second.page.evaluate(() => window.tapwright.firstFrameMillis), null, "the waiting tab does not start the game");
    await second.screenshot(join(kMessages, "open-in-another-tab.png"));

    await second.page.tap("#play-here");
    await started(second);
    assert.deepEqual(await progressOf(second), won, "the second tab plays on from the first's progress");
    await waitsElsewhere(first);
    assert.equal(await first.page.evaluate(() => window.tapwright.playing()), false);
    await first.screenshot(join(kMessages, "taken-over.png"));

    await winLevel(second);
    const later = await stored(second);
    assert.equal(JSON.parse(later).level, 3);

    // The stale first tab, forced to play on (level 2 again, with its old coins), fills a box,
    // whose wood is saved at once with the whole table: not one write lands.
    await first.page.bringToFront();
    await first.page.evaluate(() => {
      document.getElementById("elsewhere").hidden = true;
      window.Module.resumeMainLoop();
    });
    await continueToNextBoard(first);
    const staleWood = (await progressOf(first)).wood;
    await playUntil(first, (s) => s.progress.DataManager.wood > staleWood, "the stale tab's wood");
    assert.equal(await first.page.evaluate(() => window.Module._tapwright_save()), 0, "the stale tab's saves are refused");
    assert.equal(await stored(second), later, "the storage holds what the second tab saved, to the byte");
    assert.equal(await stored(first), later);

    // Asked to play there again, the first tab takes over with the second's progress.
    await first.page.evaluate(() => (document.getElementById("elsewhere").hidden = false));
    await Promise.all([first.page.waitForNavigation(), first.page.tap("#play-here")]);
    await first.page.waitForFunction(() => window.tapwright?.firstFrameMillis != null, null, { timeout: 30000 });
    assert.deepEqual(JSON.stringify(await progressOf(first)), JSON.stringify(await progressOf(second)));
    assert.equal((await progressOf(first)).level, 3);
    await waitsElsewhere(second);
    await context.close();
  });

  test("a waiting tab in sight starts by itself once the playing tab is closed, from what it saved", async () => {
    const context = await browser.newContext(kPhone);
    const first = await GamePage.create(context, server.url);
    await first.open();
    await winLevel(first);
    const won = await progressOf(first);

    const second = await GamePage.create(context, server.url);
    await second.page.goto(server.url);
    await waitsElsewhere(second);
    await first.page.close();
    await started(second);
    assert.equal(await second.page.isHidden("#elsewhere"), true);
    assert.deepEqual(await progressOf(second), won);
    assert.deepEqual(second.problems(), []);
    await context.close();
  });
});
