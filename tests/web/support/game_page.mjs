// Opening the game's page in a phone-profile tab and playing it by touch, as a player would.
import { kPhone } from "./browser.mjs";

/// The world's screen, in pixels (the game's 9:16 picture).
// The world's screen is 1080 pixels across and 1920 tall, or as tall as a taller portrait canvas
// up to 9:22 (the game's kTallestScreenAspect).
const kScreenWidth = 1080;
const kShortestAspect = 16 / 9;
const kTallestAspect = 22 / 9;

/// Console lines that are no fault of the game: headless Chromium's software presenter reads each
/// frame back and says so once per page (a blank WebGL2 page does the same), and Chromium notes
/// that an audio context made before the first gesture waits for one (the page resumes it then).
const kHarmless = [/GL Driver Message \(OpenGL, Performance, GL_CLOSE_PATH_NV, High\): GPU stall due to ReadPixels/, /The AudioContext was not allowed to start/];

/// Records what the page sends to the browser's vibrator, audio output and WebGL (its draw and
/// clear calls), before any of the page's own scripts run.
function instrumentPage() {
  window.__drawCalls = 0;
  for (const name of ["drawArrays", "drawElements", "drawArraysInstanced", "drawElementsInstanced", "clear", "blitFramebuffer"]) {
    const draw = WebGL2RenderingContext.prototype[name];
    WebGL2RenderingContext.prototype[name] = function (...args) {
      window.__drawCalls += 1;
      return draw.apply(this, args);
    };
  }
  window.__vibrations = [];
  navigator.vibrate = (pattern) => {
    window.__vibrations.push(pattern);
    return true;
  };
  window.__clipsStarted = 0;
  const start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function (...args) {
    window.__clipsStarted += 1;
    return start.apply(this, args);
  };
}

/// A tab on the game with its console collected. `open()` navigates and waits for the first frame.
export class GamePage {
  static async create(context, url) {
    const page = await context.newPage();
    await page.addInitScript(instrumentPage);
    return new GamePage(page, url);
  }

  constructor(page, url) {
    this.page = page;
    this.url = url;
    this.console = [];
    page.on("console", (message) => this.console.push({ type: message.type(), text: message.text() }));
    page.on("pageerror", (error) => this.console.push({ type: "pageerror", text: error.message }));
  }

  /// Every console error, page error and WebGL warning so far, but the harmless lines above.
  problems() {
    return this.console.filter(
      ({ type, text }) => (type === "error" || type === "pageerror" || /WebGL|GL_INVALID|GL Driver/i.test(text)) && !kHarmless.some((pattern) => pattern.test(text)),
    );
  }

  async open({ reload = false } = {}) {
    if (reload) await this.page.reload();
    else await this.page.goto(this.url);
    // The failure shows whatever failed, even the page's own script.
    await this.page.waitForFunction(() => (window.tapwright && window.tapwright.firstFrameMillis !== null) || !document.getElementById("failure").hidden, null, {
      timeout: 30000,
    });
    const failure = await this.page.evaluate(() => (document.getElementById("failure").hidden ? null : document.getElementById("failure").textContent.trim()));
    if (failure !== null) throw new Error(`the game did not start: ${failure}`);
    return this.page.evaluate(() => window.tapwright.firstFrameMillis);
  }

  state() {
    return this.page.evaluate(() => window.tapwright.read());
  }

  /// Waits until `predicate(state)` holds, polling the game's state.
  async until(predicate, what, timeoutMillis = 15000) {
    const deadline = Date.now() + timeoutMillis;
    for (;;) {
      const state = await this.state();
      if (predicate(state)) return state;
      if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}; last state: ${JSON.stringify(state.board ?? state)}`);
      await this.page.waitForTimeout(100);
    }
  }

  /// The canvas's CSS box and backing size.
  canvas() {
    return this.page.evaluate(() => {
      const canvas = document.getElementById("canvas");
      const box = canvas.getBoundingClientRect();
      return { left: box.left, top: box.top, width: box.width, height: box.height, backingWidth: canvas.width, backingHeight: canvas.height };
    });
  }

  /// The world's screen for the canvas as it is now, in the game's pixels.
  async screenSize() {
    const canvas = await this.canvas();
    const aspect = Math.min(Math.max(canvas.height / Math.max(canvas.width, 1), kShortestAspect), kTallestAspect);
    return { width: kScreenWidth, height: kScreenWidth * aspect };
  }

  /// The page point (CSS pixels) of a point of the world's screen, through the picture's letterbox.
  async pagePoint([x, y]) {
    const canvas = await this.canvas();
    const screen = await this.screenSize();
    const scale = Math.min(canvas.width / screen.width, canvas.height / screen.height);
    return {
      x: canvas.left + (canvas.width - screen.width * scale) / 2 + x * scale,
      y: canvas.top + (canvas.height - screen.height * scale) / 2 + y * scale,
    };
  }

  /// One finger taps the screen at a point of the world's screen.
  async touch(screenPoint) {
    const { x, y } = await this.pagePoint(screenPoint);
    await this.page.touchscreen.tap(x, y);
  }

  /// Pretends the page went out of sight (`hidden` true) or came back, as a switch of tabs or the
  /// home screen does: headless Chromium keeps every tab in sight.
  setHidden(hidden) {
    return this.page.evaluate((hide) => {
      Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (hide ? "hidden" : "visible") });
      Object.defineProperty(document, "hidden", { configurable: true, get: () => hide });
      document.dispatchEvent(new Event("visibilitychange"));
    }, hidden);
  }

  async screenshot(path) {
    await this.page.screenshot({ path });
  }
}

/// Hammers that still lie on their pins.
export function hammersOnPins(state) {
  return state.pins.filter((pin) => pin.hammer !== null && pin.hammer.where.place === "pin").length;
}

/// The pin to tap next on a level without covers: a free hammer of the open box's colour, else any free one.
export function nextPin(state) {
  const free = state.pins.map((pin, index) => ({ pin, index })).filter(({ pin }) => pin.hammer !== null && pin.hammer.where.place === "pin" && !pin.locked);
  const matching = free.find(({ pin }) => pin.hammer.colorType === state.board.pipeColor);
  return (matching ?? free[0])?.index;
}

/// Touches the next hammer again and again, as a player of a level without covers would, until
/// `predicate(state)` holds (`what` names it in a time-out).
export async function playUntil(game, predicate, what) {
  let state = await game.state();
  for (let touches = 0; !predicate(state); ) {
    const pin = state.board ? nextPin(state) : undefined;
    if (pin === undefined) {
      state = await game.until((s) => predicate(s) || (s.board && nextPin(s) !== undefined), `a hammer to touch or ${what}`, 20000);
      continue;
    }
    const onPins = hammersOnPins(state);
    await game.touch(state.pinScreenPoints[pin]);
    touches += 1;
    // A touch during a box change is refused, as it is for a player: then touch again.
    state = await game.until((s) => predicate(s) || hammersOnPins(s) < onPins, `touch ${touches} (pin ${pin}) to take a hammer`, 2500).catch(() => game.state());
    if (touches > 60) throw new Error(`${what}: not reached in 60 touches`);
  }
  return state;
}

/// Where the end panel's continue button lies on the world's screen: tied to the middle, this far
/// below it.
const kContinueBelowMiddle = 476;

/// Touches the end panel's continue button and waits for the next board to open for play.
export async function continueToNextBoard(game) {
  await game.until((s) => s.ui.endPanel.alpha === 1, "the end panel");
  const screen = await game.screenSize();
  await game.touch([screen.width / 2, screen.height / 2 + kContinueBelowMiddle]);
  return game.until((s) => !s.ui.endPanel.active && s.board?.onStart === true, "the next board");
}

/// Plays the level in play to its win: the stored level has gone up by one and every coin and
/// piece of wood has landed.
export async function winLevel(game) {
  const { level, money } = (await game.state()).progress.DataManager;
  await game.until((s) => s.board?.onStart === true, "play to open");
  await playUntil(game, (s) => s.progress.DataManager.level === level + 1, `level ${level} won`);
  return game.until((s) => s.progress.DataManager.money > money && s.rewards.coinsInFlight === 0 && s.rewards.woodInFlight === 0, `level ${level} paid`);
}

export { kPhone };
