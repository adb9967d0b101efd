// Debian's Chromium, headless, driven by playwright-core (which downloads no browser of its own).
// Software WebGL2 through ANGLE on SwiftShader: no GPU and no display are needed.
import { chromium } from "playwright-core";

export const kChromium = process.env.TAPWRIGHT_CHROMIUM ?? "/usr/bin/chromium";

export const kChromiumArgs = [
  "--headless",
  "--disable-gpu",
  "--use-angle=swiftshader",
  "--enable-unsafe-swiftshader",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
  "--disable-quic",
];

export function launchChromium(args = kChromiumArgs) {
  return chromium.launch({ executablePath: kChromium, headless: true, args });
}

/// A phone held upright: 390×844 CSS pixels at a device pixel ratio of 3, touch, mobile viewport.
export const kPhone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

/// The CPU seconds that the browser's GPU process has used so far (where WebGL draws: on
/// SwiftShader, the whole cost of drawing). `cdp` is a browser-level CDP session.
export async function gpuProcessSeconds(cdp) {
  const { processInfo } = await cdp.send("SystemInfo.getProcessInfo");
  return processInfo.filter(({ type }) => type === "GPU").reduce((sum, { cpuTime }) => sum + cpuTime, 0);
}
