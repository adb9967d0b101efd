// The browser build in headless Chromium, held like a phone (portrait, devicePixelRatio 3, touch):
// it loads cleanly, downloads each file once on a first visit, plays level 1 to a win by touch alone, keeps the win across a reload, draws
// nothing on a still board, goes silent out of sight, keeps unreadable saved data aside, starts with no server after the first visit, and says so where
// WebGL2 is missing (update.test.mjs: a new version taking over). Run by scripts/test.sh after the web build (bash scripts/web.sh --build-only):
//   node --test tests/web/
// Screenshots and the measured figures go to build/web/test-output/.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { mkdir, readFile, writeFile } from "node:fs/promises";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { serveFolder } from "../../scripts/web-server.mjs";
import { launchChromium } from "./support/browser.mjs";
import { drawCost, mainThreadPerFrame } from "./support/measure.mjs";
import { readPng } from "./support/png.mjs";
import { GamePage, hammersOnPins, kPhone, nextPin } from "./support/game_page.mjs";

const kRoot = join(dirname(fileURLToPath(import.meta.url)), "..", "..");
const kPageFolder = join(kRoot, "build", "web", "page");
const kOutput = join(kRoot, "build", "web", "test-output");
const kStoreName = "tapwright-progress";

let browser;
let server;
const figures = {};

before(async () => {
  await mkdir(join(kOutput, "messages"), { recursive: true });
  browser = await launchChromium();
  server = await serveFolder(kPageFolder);
});

after(async () => {
  await browser?.close();
  server?.close();
  await writeFile(join(kOutput, "figures.json"), JSON.stringify(figures, null, 2) + "\n");
  console.log(`figures: ${JSON.stringify(figures)}`);
});

/// The end panel dims the whole picture evenly: its four corner pixels are as dark as the dimmed
/// board a few pixels further in (a division by zero once left pixels undimmed along the
/// overlay's diagonals, from the bottom-left corner).
function assertEvenlyDimmed(picture) {
  const brightness = (x, y) => picture.rgb(x, y).reduce((sum, value) => sum + value, 0);
  // The rows of the picture, less those the screenshot's scaling blends with the letterbox bars.
  const middle = brightness(8, picture.height >> 1);
  const rows = Array.from({ length: picture.height }, (_, y) => y).filter((y) => Math.abs(brightness(8, y) - middle) <= 24);
  const [top, bottom] = [rows[0], rows[rows.length - 1]];
  const [left, right] = [0, picture.width - 1];
  for (const [x, y, dx, dy] of [[left, top, 4, 4], [right, top, -4, 4], [left, bottom, 4, -4], [right, bottom, -4, -4]])
    assert.ok(Math.abs(brightness(x, y) - brightness(x + dx, y + dy)) <= 24, `the dimmed picture's corner (${x}, ${y}) is ${picture.rgb(x, y)}, ${picture.rgb(x + dx, y + dy)} further in`);
}

describe("the browser build on a phone", () => {
  test("loads with no console error or WebGL warning, sized to the screen's pixels", async () => {
    const context = await browser.newContext(kPhone);
    const game = await GamePage.create(context, server.url);
    figures.firstFrameMillis = Math.round(await game.open());
    const canvas = await game.canvas();
    // The picture takes the phone's whole height, so the fullscreen button gets its 44-pixel
    // strip below it (page.js).
    assert.deepEqual([canvas.width, canvas.height], [kPhone.viewport.width, kPhone.viewport.height - 44], "the canvas fills the screen");
    // 390×800 CSS pixels at a ratio of 3 would be 1170×2400; the longer side is capped at 1920.
    assert.deepEqual([canvas.backingWidth, canvas.backingHeight], [936, 1920]);
    assert.equal(await game.page.isVisible("#fullscreen"), true, "Chromium has the Fullscreen API: the button is offered");
    assert.equal(await game.page.isVisible("#loading"), false);

    assert.equal(await game.page.isVisible("#turn"), false, "upright, nothing asks to turn the phone");

    // Turned sideways: the backing store follows, the picture is letterboxed, and the page asks
    // the player to turn the phone back (the board would be a strip a thumb wide).
    await game.page.setViewportSize({ width: 844, height: 390 });
    await game.page.waitForFunction(() => document.getElementById("canvas").width === 1920);
    assert.equal(await game.page.evaluate(() => document.getElementById("canvas").height), 887);
    await game.page.waitForTimeout(300);
    assert.equal(await game.page.isVisible("#turn"), true, "sideways, the page asks to turn the phone upright");
    await game.screenshot(join(kOutput, "phone-sideways.png"));
    await game.page.setViewportSize(kPhone.viewport);
    await game.page.waitForFunction(() => document.getElementById("canvas").height === 1920);
    assert.equal(await game.page.isVisible("#turn"), false, "upright again, the notice has gone");
    assert.deepEqual(game.problems(), []);

    await context.close();
  });

  test("a first visit downloads each file once, and the service worker keeps just those", async () => {
    const local = await serveFolder(kPageFolder);
    const context = await browser.newContext(kPhone);
    const game = await GamePage.create(context, local.url);
    try {
      await game.open();
      await game.page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 20000 });
      // Whatever else a browser fetches of its own accord comes in the next moments.
      await game.page.waitForTimeout(1000);
      const worker = await readFile(join(kPageFolder, "sw.js"), "utf8");
      const listed = [...worker.matchAll(/url: "\.\/([^"]*)"/g)].map(([, file]) => file || "index.html");
      // A browser may ask again whether a file changed (its favicon, say): "not modified" sends nothing.
      assert.deepEqual(local.requests.filter(({ status }) => status !== 200 && status !== 304), [], "every request found its file");
      const downloaded = local.requests.filter(({ status }) => status === 200).map(({ file }) => file);
      assert.deepEqual(downloaded.sort(), [...listed, "sw.js"].sort(), "each file the worker keeps, and the worker, downloaded once");
      const kept = await game.page.evaluate(async () => {
        const cache = await caches.open((await caches.keys()).find((name) => name.startsWith("tapwright-")));
        return (await cache.keys()).map((request) => new URL(request.url).pathname.slice(1) || "index.html");
      });
      assert.deepEqual(kept.sort(), [...listed].sort());
      figures.firstVisitGzipBytes = Object.fromEntries(local.requests.map(({ file, bytes }) => [file, bytes]).sort());
      figures.firstVisitGzipTotal = local.requests.reduce((sum, { bytes }) => sum + bytes, 0);
      assert.deepEqual(game.problems(), []);
    } finally {
      await context.close();
      local.close();
    }
  });

  test("level 1 is won by touch alone, one hammer per touch, with sound and vibration; the win survives a reload", async () => {
    const context = await browser.newContext(kPhone);
    const game = await GamePage.create(context, server.url);
    await game.open();
    let state = await game.until((s) => s.board?.onStart === true, "play to open");
    assert.equal(state.progress.GameManager.level, 1);
    await game.page.waitForTimeout(1500);
    figures.stillBoard = await mainThreadPerFrame(game, 2000);
    await game.screenshot(join(kOutput, "web-board.png"));

    let taps = 0;
    while (state.progress.DataManager.level === 1) {
      const pin = nextPin(state);
      if (pin === undefined) {
        state = await game.until((s) => s.progress.DataManager.level === 2 || nextPin(s) !== undefined, "a hammer to tap or the win");
        continue;
      }
      const onPins = hammersOnPins(state);
      await game.touch(state.pinScreenPoints[pin]);
      taps += 1;
      state = await game.until((s) => hammersOnPins(s) < onPins, `touch ${taps} (pin ${pin}) to take a hammer`);
      if (taps === 2) figures.inPlay = await mainThreadPerFrame(game, 1000);
      else await game.page.waitForTimeout(400);
      state = await game.state();
      assert.equal(hammersOnPins(state), onPins - 1, `touch ${taps} moved exactly one hammer`);
      if (taps === 1) {
        assert.deepEqual(await game.page.evaluate(() => window.__vibrations), [25], "the tapped hammer's flight vibrates 25 ms");
        assert.ok((await game.page.evaluate(() => window.__clipsStarted)) > 0, "a clip played");
        assert.deepEqual(await game.page.evaluate(() => window.tapwright.audioContexts.map((c) => c.state)), ["running"], "sound runs after the first tap");
      }
      if (hammersOnPins(state) === 0) state = await game.until((s) => s.progress.DataManager.level === 2, "the win");
    }
    assert.equal(taps, 6, "six hammers, six touches");
    state = await game.until((s) => s.progress.DataManager.money > 0, "the level's coins");
    const coins = state.progress.DataManager.money;
    // The end panel fades in and the coins fly to the counter.
    await game.page.waitForTimeout(2500);
    await game.screenshot(join(kOutput, "web-level-won.png"));
    assertEvenlyDimmed(readPng(await readFile(join(kOutput, "web-level-won.png"))));
    state = await game.state();
    const won = { level: state.progress.DataManager.level, money: state.progress.DataManager.money };
    assert.equal(won.level, 2);
    assert.ok(won.money > 0 && won.money >= coins, `the level's coins are paid (${won.money})`);
    assert.deepEqual(JSON.parse(await game.page.evaluate((name) => localStorage.getItem(name), kStoreName)).level, 2);

    await game.open({ reload: true });
    state = await game.state();
    assert.deepEqual({ level: state.progress.DataManager.level, money: state.progress.DataManager.money }, won);
    assert.equal(state.progress.GameManager.level, 2, "the next level is played");
    assert.deepEqual(game.problems(), []);
    await context.close();
  });

  test("a still board draws nothing and costs the GPU process a small part of a board in play, a resized one is drawn anew, a hidden page is silent", async () => {
    const context = await browser.newContext(kPhone);
    const game = await GamePage.create(context, server.url);
    const cdp = await browser.newBrowserCDPSession();
    try {
      await game.open();
      const state = await game.until((s) => s.board?.onStart === true, "play to open");
      // The level's opening moves settle first.
      await game.page.waitForTimeout(1500);
      const still = await drawCost(game, cdp, 1000);
      assert.equal(still.drawCalls, 0, "a board where nothing moves is not drawn again");
      // A new size is a new, blank drawing buffer: the still board is drawn into it, then rests.
      // (A tablet turned sideways: a phone's would be covered by the notice to turn it upright.)
      await game.page.setViewportSize({ width: 1280, height: 720 });
      await game.page.waitForFunction(() => document.getElementById("canvas").width === 1920);
      await game.page.waitForTimeout(300);
      const turned = readPng(await game.page.screenshot());
      const middle = turned.rgb(turned.width >> 1, turned.height >> 1);
      assert.ok(middle[0] + middle[1] + middle[2] > 300, `the turned canvas shows the board, not a blank buffer (${middle})`);
      assert.equal((await drawCost(game, cdp, 500)).drawCalls, 0, "and rests again");

      // The turned screen has a shape of its own: where the hammers are now.
      const turnedState = await game.state();
      await game.touch(turnedState.pinScreenPoints[nextPin(turnedState)]);
      const inPlay = await drawCost(game, cdp, 1000);
      figures.gpuProcess = { still, inPlay };
      assert.ok(inPlay.drawCalls > 0, "a hammer's flight is drawn");
      assert.ok(still.gpuSecondsPerSecond <= 0.25 * inPlay.gpuSecondsPerSecond, `GPU process: still ${still.gpuSecondsPerSecond} s/s, in play ${inPlay.gpuSecondsPerSecond} s/s`);

      const soundStates = () => game.page.evaluate(() => window.tapwright.audioContexts.map((c) => c.state));
      assert.deepEqual(await soundStates(), ["running"], "the tap started the sound");
      await game.setHidden(true);
      await game.page.waitForFunction(() => window.tapwright.audioContexts.every((c) => c.state === "suspended"));
      await game.setHidden(false);
      await game.page.waitForFunction(() => window.tapwright.audioContexts.every((c) => c.state === "running"));
      assert.deepEqual(game.problems(), []);
    } finally {
      await cdp.detach();
      await context.close();
    }
  });

  test("unreadable saved progress is kept under another name and the game starts from the beginning, saying so", async () => {
    const context = await browser.newContext(kPhone);
    await context.addInitScript((name) => {
      if (sessionStorage.getItem("seeded") === null) {
        localStorage.setItem(name, '{"level": "three", "money": 500}');
        sessionStorage.setItem("seeded", "1");
      }
    }, kStoreName);
    const game = await GamePage.create(context, server.url);
    await game.open();
    const state = await game.state();
    assert.equal(state.progress.DataManager.level, 1);
    assert.equal(state.progress.DataManager.money, 0);
    const kept = await game.page.evaluate((name) => Object.keys(localStorage).filter((key) => key.startsWith(`${name}.corrupt-`)).map((key) => localStorage.getItem(key)), kStoreName);
    assert.deepEqual(kept, ['{"level": "three", "money": 500}']);
    const messages = game.problems().map(({ text }) => text);
    assert.equal(messages.length, 1);
    assert.match(messages[0], /tapwright \[store\] error: the saved progress "tapwright-progress" cannot be read \(the value of "level" is not a 32-bit whole number\); it is kept as "tapwright-progress\.corrupt-/);
    assert.equal(await game.page.isVisible("#message"), true, "the player is told, in the player's words");
    assert.match(await game.page.textContent("#message"), /could not be read, so the game starts from the first level/);
    await game.screenshot(join(kOutput, "messages", "saved-progress-unreadable.png"));
    await game.page.tap("#message-action");
    assert.equal(await game.page.isHidden("#message"), true);
    await context.close();
  });

  test("after the first visit the game starts with no server at all", async () => {
    const local = await serveFolder(kPageFolder, { keepAlive: false });
    const context = await browser.newContext(kPhone);
    const game = await GamePage.create(context, local.url);
    await game.open();
    await game.page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 20000 });
    local.closeAllConnections();
    await new Promise((resolve) => local.close(resolve));
    await game.open({ reload: true });
    assert.equal((await game.state()).progress.GameManager.level, 1);
    assert.deepEqual(game.problems(), []);
    await context.close();
  });

  test("a browser without WebGL2 is told so before anything is downloaded", async () => {
    const local = await serveFolder(kPageFolder);
    const context = await browser.newContext(kPhone);
    await context.addInitScript(() => {
      const getContext = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
        return type === "webgl2" ? null : getContext.call(this, type, ...rest);
      };
    });
    const page = await context.newPage();
    await page.goto(local.url);
    await page.waitForSelector("#failure", { state: "visible" });
    assert.match(await page.textContent("#failure"), /cannot draw WebGL2/);
    assert.deepEqual([...local.sentBytes.keys()].filter((file) => file.startsWith("tapwright.")), [], "none of the game's code or data was sent");
    await context.close();
    local.close();
  });
});
