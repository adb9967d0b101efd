import { serveFolder } from "../../scripts/web-server.mjs";
import { launchChromium } from "./support/browser.mjs";
import { GamePage, kPhone, nextPin } from "./support/game_page.mjs";
const server = await serveFolder("build/web-prof/page");
const browser = await launchChromium();
const context = await browser.newContext(kPhone);
const page = await context.newPage();
const game = new GamePage(page, server.url);
await game.open();
let s = await game.until((s) => s.board?.onStart === true, "play");
await page.waitForTimeout(1500);
const cdp = await context.newCDPSession(page);
await cdp.send("Profiler.enable");
await cdp.send("Profiler.setSamplingInterval", { interval: 200 });
await cdp.send("Profiler.start");
const f0 = await page.evaluate(() => window.tapwright.frames);
for (let i = 0; i < 3; i++) { s = await game.state(); await game.touch(s.pinScreenPoints[nextPin(s)]); await page.waitForTimeout(600); }
const frames = (await page.evaluate(() => window.tapwright.frames)) - f0;
const { profile } = await cdp.send("Profiler.stop");
const byId = new Map(profile.nodes.map((n) => [n.id, n]));
const parent = new Map(); for (const n of profile.nodes) for (const c of n.children ?? []) parent.set(c, n.id);
const self = new Map(), incl = new Map();
profile.samples.forEach((id, i) => {
  const d = (profile.timeDeltas[i + 1] ?? 0) / 1000;
  const n = byId.get(id); const name = n.callFrame.functionName || "(anon)";
  self.set(name, (self.get(name) ?? 0) + d);
  const seen = new Set(); let cur = id;
  while (cur !== undefined) { const m = byId.get(cur); const nm = m.callFrame.functionName || "(anon)"; if (!seen.has(nm)) { seen.add(nm); incl.set(nm, (incl.get(nm) ?? 0) + d); } cur = parent.get(cur); }
});
console.log("frames", frames);
console.log("SELF\n" + [...self].sort((a, b) => b[1] - a[1]).slice(0, 20).map(([k, v]) => `${k.slice(0,90)} ${v.toFixed(0)}`).join("\n"));
console.log("INCL\n" + [...incl].sort((a, b) => b[1] - a[1]).slice(0, 40).map(([k, v]) => `${k.slice(0,110)} ${v.toFixed(0)}`).join("\n"));
await browser.close(); server.close();
