// Draws the web app's icons (web/icon-*.png) from web/icon.svg with headless Chromium:
//   node scripts/web-icons.mjs
// The PNGs are committed; run this again only after changing the drawing.
import { readFile } from "node:fs/promises";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { launchChromium } from "../tests/web/support/browser.mjs";

const web = join(dirname(fileURLToPath(import.meta.url)), "..", "web");
const svg = await readFile(join(web, "icon.svg"), "utf8");
const icons = [
  { file: "icon-192.png", size: 192, radius: "22%" },
  { file: "icon-512.png", size: 512, radius: "22%" },
  { file: "icon-maskable-512.png", size: 512, radius: "0" },
];

const browser = await launchChromium();
try {
  for (const { file, size, radius } of icons) {
    const page = await browser.newPage({ viewport: { width: size, height: size } });
    await page.setContent(
      `<style>html,body{margin:0;background:transparent}div{width:${size}px;height:${size}px;border-radius:${radius};overflow:hidden}svg{width:100%;height:100%;display:block}</style><div>${svg}</div>`,
    );
    await page.screenshot({ path: join(web, file), omitBackground: true });
    await page.close();
  }
} finally {
  await browser.close();
}
