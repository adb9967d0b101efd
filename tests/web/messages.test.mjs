// The page's own messages, as a player on a phone meets them: laid out within the game's picture
// in its look, each with the button it needs (an installed app has no reload of its own); the
// game runs under a strict Content-Security-Policy; the fullscreen button keeps off the picture.
// Screenshots of every message go to build/web/test-output/messages/.
// Run by scripts/test.sh with the other browser tests: node --test tests/web/
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { mkdir } from "node:fs/promises";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { serveFolder } from "../../scripts/web-server.mjs";
import { launchChromium } from "./support/browser.mjs";
import { GamePage, kPhone, playUntil } from "./support/game_page.mjs";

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

/// The page box of an element, or null while it is not shown.
const boxOf = (game, selector) => game.page.locator(selector).boundingBox();

/// The game's picture on the page, from the canvas and its letterbox.
async function pictureBox(game) {
  const screen = await game.screenSize();
  const [topLeft, bottomRight] = [await game.pagePoint([0, 0]), await game.pagePoint([screen.width, screen.height])];
  return { x: topLeft.x, y: topLeft.y, width: bottomRight.x - topLeft.x, height: bottomRight.y - topLeft.y };
}

const inside = (inner, outer) =>
  inner.x >= outer.x - 0.5 && inner.y >= outer.y - 0.5 && inner.x + inner.width <= outer.x + outer.width + 0.5 && inner.y + inner.height <= outer.y + outer.height + 0.5;
const overlaps = (a, b) => a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;

/// Every violation of the page's Content-Security-Policy, as the page itself sees them.
function watchPolicy() {
  window.__violations = [];
  document.addEventListener("securitypolicyviolation", (event) => window.__violations.push(`${event.violatedDirective}: ${event.blockedURI}`));
}

describe("the page's messages on a phone", () => {
  test("the game starts under its Content-Security-Policy with no violation, and the policy holds", async () => {
    const context = await browser.newContext(kPhone);
    await context.addInitScript(watchPolicy);
    const game = await GamePage.create(context, server.url);
    await game.open();
    await game.until((s) => s.board?.onStart === true, "play to open");
    await game.page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 20000 });
    assert.deepEqual(await game.page.evaluate(() => window.__violations), []);
    assert.deepEqual(game.problems(), []);
    assert.equal(game.console.some(({ text }) => /Content Security Policy/i.test(text)), false);
    // An inline script, as an injection would bring, does not run.
    const ran = await game.page.evaluate(() => {
      const script = document.createElement("script");
      script.textContent = "window.__inlineRan = true";
      document.head.appendChild(script);
      return window.__inlineRan === true;
    });
    assert.equal(ran, false);
    assert.match((await game.page.evaluate(() => window.__violations)).join(), /script-src/);
    await context.close();
  });

  test("on a 360×640 phone the 36-pixel fullscreen button lies off the game's picture", async () => {
    const context = await browser.newContext({ ...kPhone, viewport: { width: 360, height: 640 } });
    const game = await GamePage.create(context, server.url);
    await game.open();
    const button = await boxOf(game, "#fullscreen");
    assert.ok(button !== null, "the button is offered");
    assert.deepEqual([button.width, button.height], [36, 36]);
    const picture = await pictureBox(game);
    assert.equal(overlaps(button, picture), false, `the button ${JSON.stringify(button)} lies over the picture ${JSON.stringify(picture)}`);
    assert.ok(button.y + button.height <= 640 && button.x + button.width <= 360, "the button is on the screen");
    const messages = await boxOf(game, "#picture");
    for (const side of ["x", "y", "width", "height"]) assert.ok(Math.abs(messages[side] - picture[side]) < 1, `the messages' box follows the picture (${side})`);
    await game.screenshot(join(kMessages, "fullscreen-button-360x640.png"));
    await context.close();
  });

  test("a full storage is told once, within the picture, and taken back by the next save that lands", async () => {
    const context = await browser.newContext(kPhone);
    await context.addInitScript((name) => {
      const setItem = Storage.prototype.setItem;
      window.__storageFull = true;
      Storage.prototype.setItem = function (key, value) {
        if (key === name && window.__storageFull) throw new DOMException("Failed to execute 'setItem' on 'Storage': Setting the value of 'tapwright-progress' exceeded the quota.", "QuotaExceededError");
        return setItem.call(this, key, value);
      };
    }, kStoreName);
    const game = await GamePage.create(context, server.url);
    await game.open();
    await game.until((s) => s.board?.onStart === true, "play to open");
    // A filled box pays wood, which is saved at once: the save fails.
    await playUntil(game, (s) => s.ui.saveNotice?.shown === true, "a failed save");
    await game.page.waitForSelector("#message", { state: "visible" });
    const text = await game.page.textContent("#message");
    assert.match(text, /storage for Tapwright is full/);
    assert.doesNotMatch(text, /setItem|Failed to execute|QuotaExceeded/, "no developer's message");
    assert.ok(inside(await boxOf(game, "#message .card"), await pictureBox(game)), "the card lies within the picture");
    await game.page.waitForTimeout(600);
    await game.screenshot(join(kMessages, "storage-full.png"));
    await game.page.tap("#message-action");
    assert.equal(await game.page.isHidden("#message"), true);

    await game.page.evaluate(() => (window.__storageFull = false));
    const wood = (await game.state()).progress.DataManager.wood;
    await playUntil(game, (s) => s.progress.DataManager.wood > wood && s.ui.saveNotice?.shown === false, "a save that lands");
    assert.equal(await game.page.isHidden("#message"), true);
    await context.close();
  });

  test("a download that fails says so with a button that tries again, and trying again starts the game", async () => {
    const context = await browser.newContext(kPhone);
    const game = await GamePage.create(context, server.url);
    await game.page.route(/tapwright\.[0-9a-f]+\.data$/, (route) => route.abort("internetdisconnected"));
    await game.page.goto(server.url);
    await game.page.waitForSelector("#failure", { state: "visible" });
    assert.match(await game.page.textContent("#failure"), /could not be loaded/);
    assert.ok(inside(await boxOf(game, "#failure .card"), await pictureBox(game)));
    await game.screenshot(join(kMessages, "load-failed.png"));
    await game.page.unroute(/tapwright\.[0-9a-f]+\.data$/);
    await Promise.all([game.page.waitForNavigation(), game.page.tap("#failure-action")]);
    await game.page.waitForFunction(() => window.tapwright.firstFrameMillis !== null, null, { timeout: 30000 });
    await context.close();
  });

  test("going offline while playing is told in passing, at the top of the picture", async () => {
    const context = await browser.newContext(kPhone);
    const game = await GamePage.create(context, server.url);
    await game.open();
    await game.until((s) => s.board?.onStart === true, "play to open");
    await context.setOffline(true);
    await game.page.waitForSelector("#notice", { state: "visible" });
    assert.match(await game.page.textContent("#notice"), /offline/i);
    const [notice, picture] = [await boxOf(game, "#notice"), await pictureBox(game)];
    assert.ok(inside(notice, picture) && notice.y < picture.y + picture.height * 0.1, "at the top of the picture");
    await game.screenshot(join(kMessages, "offline.png"));
    await context.setOffline(false);
    await game.page.waitForSelector("#notice", { state: "hidden" });
    await context.close();
  });
});
