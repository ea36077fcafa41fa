// Screenshots of the web site at a phone's 2340x1080 and a tablet's 2048x1536 (device pixels), and the
// portrait hint, into docs/screenshots/web/. After tools/web.sh and `cd tests/web && npm ci`:
//   node tools/web/screenshots.mjs [SITE]
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { startServer } from '../../tests/web/server.mjs';
import { launch, watchConsole, markTime } from '../../tests/web/browser.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const top = path.resolve(here, '../..');
const site = path.resolve(process.argv[2] || path.join(top, 'build/web/site'));
const out = path.join(top, 'docs/screenshots/web');
fs.mkdirSync(out, { recursive: true });

const DEVICES = [
  { name: 'phone', viewport: { width: 780, height: 360 }, deviceScaleFactor: 3 },    // 2340x1080
  { name: 'tablet', viewport: { width: 1024, height: 768 }, deviceScaleFactor: 2 },  // 2048x1536
];
// What to show, and when (seconds after the scene's first frame).
const SHOTS = [
  { name: 'menu', query: '?seed=5', at: 3 },
  { name: 'letter-A', query: '?scene=A&seed=5', at: 4 },
  { name: 'compose-the-word', query: '?scene=SostavSlovo&seed=5', at: 4 },
  { name: 'gate', query: '?seed=5&script=/shots/gate.txt', at: 4.5 },
];

const server = await startServer({ root: site });
fs.mkdirSync(path.join(site, 'shots'), { recursive: true });
fs.writeFileSync(path.join(site, 'shots', 'gate.txt'), '2.5 tap Settings\n');
try {
  for (const d of DEVICES) {
    const { context, close } = await launch({ viewport: d.viewport, screen: d.viewport, deviceScaleFactor: d.deviceScaleFactor,
      hasTouch: true, isMobile: true });
    const page = context.pages()[0] || await context.newPage();
    watchConsole(page);
    for (const s of SHOTS) {
      await page.goto(server.origin + '/' + s.query + '&fullscreen=0');
      await markTime(page, 'zv-first-frame');
      await page.waitForTimeout(s.at * 1000);
      const file = path.join(out, d.name + '-' + s.name + '.png');
      await page.screenshot({ path: file });
      console.log(path.relative(top, file));
    }
    await close();
  }
  // The portrait hint, on a phone held upright.
  const { context, close } = await launch({ viewport: { width: 360, height: 780 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
  const page = context.pages()[0] || await context.newPage();
  await page.goto(server.origin + '/?fullscreen=0');
  await markTime(page, 'zv-first-frame');
  await page.waitForTimeout(1000);
  await page.screenshot({ path: path.join(out, 'phone-portrait-hint.png') });
  console.log('docs/screenshots/web/phone-portrait-hint.png');
  await close();
} finally {
  fs.rmSync(path.join(site, 'shots'), { recursive: true, force: true });
  await server.close();
}
