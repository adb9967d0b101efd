// What a tab of the game costs, measured over a stretch of time: the browser tests and the figures
// script (scripts/web-figures.mjs) share these.
import { gpuProcessSeconds } from "./browser.mjs";

/// The page's main-thread CPU time per animation frame over `millis`, from Chromium's own task
/// accounting, and the frames a second it reached.
export async function mainThreadPerFrame(game, millis) {
  const session = await game.page.context().newCDPSession(game.page);
  await session.send("Performance.enable");
  const taskSeconds = async () => (await session.send("Performance.getMetrics")).metrics.find((metric) => metric.name === "TaskDuration").value;
  const frames = () => game.page.evaluate(() => window.tapwright.frames);
  const [seconds0, frames0] = [await taskSeconds(), await frames()];
  await game.page.waitForTimeout(millis);
  const [seconds1, frames1] = [await taskSeconds(), await frames()];
  await session.detach();
  return { millisPerFrame: Number((((seconds1 - seconds0) * 1000) / (frames1 - frames0)).toFixed(2)), framesPerSecond: Math.round(((frames1 - frames0) * 1000) / millis) };
}

/// The WebGL draw and clear calls the page made over `millis` and the CPU seconds a second the
/// GPU process spent meanwhile; `cdp` is a browser-level CDP session.
export async function drawCost(game, cdp, millis) {
  const sample = async () => [await game.page.evaluate(() => window.__drawCalls), await gpuProcessSeconds(cdp)];
  const [draws0, seconds0] = await sample();
  await game.page.waitForTimeout(millis);
  const [draws1, seconds1] = await sample();
  return { drawCalls: draws1 - draws0, gpuSecondsPerSecond: Number((((seconds1 - seconds0) * 1000) / millis).toFixed(3)) };
}
