// The web site's measurements in headless Chromium (run by hand, after tools/web.sh and
// `cd tests/web && npm ci`):
//   node bench/web/bench.mjs [SITE] [load] [frames] [memory]      (all three by default)
// load:   the menu's first frame after navigation on a 9 Mbit/s, 40 ms link (DevTools throttling) and
//         from the offline copy; the bytes sent before the menu shows and in all, gzipped by the
//         bench's server as a host would (Content-Encoding: gzip).
// frames: the intervals between animation frames in Find the letter's celebration at 1280x800, and the
//         colouring book's longest frame over a few pictures, with WebGL and the software renderer.
// memory: the tab after a whole game of Find the letter: the renderer processes' resident memory, the
//         JavaScript heap and the program's WebAssembly memory.
import fs from 'node:fs';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { startServer } from '../../tests/web/server.mjs';
import { launch, watchConsole, markTime } from '../../tests/web/browser.mjs';
import { playFindTheLetter } from '../../tests/web/play.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
const site = path.resolve(args.find((a) => !/^(load|frames|memory)$/.test(a)) || path.join(here, '../../build/web/site'));
const parts = args.filter((a) => /^(load|frames|memory)$/.test(a));
const want = (p) => parts.length === 0 || parts.includes(p);
const VIEW = { width: 1280, height: 800 };
const RUNS = Number(process.env.ZV_BENCH_RUNS || 5);

const median = (xs) => { const s = xs.slice().sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const pct = (xs, p) => { const s = xs.slice().sort((a, b) => a - b); return s[Math.min(s.length - 1, Math.floor(p / 100 * s.length))]; };
const kb = (n) => (n / 1024).toFixed(0) + ' KiB';
const ms = (n) => n.toFixed(0) + ' ms';

async function throttle(page, on) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', on
    ? { offline: false, latency: 40, downloadThroughput: 9e6 / 8, uploadThroughput: 9e6 / 8 }
    : { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  return cdp;
}

// Until the service worker of the page's site is active: its cache then holds the whole site.
export async function activated(page, ms = 120000) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    const state = await page.evaluate(async () => {
      const r = await navigator.serviceWorker.getRegistration();
      return r && r.active ? r.active.state : null;
    });
    if (state === 'activated') return;
    await page.waitForTimeout(200);
  }
  throw new Error('the service worker did not activate');
}

async function loadBench() {
  const first = [], before = [], total = [], cached = [];
  for (let run = 0; run < RUNS; run++) {
    const server = await startServer({ root: site, gzip: true });
    const { context, close } = await launch({ viewport: VIEW, hasTouch: true, isMobile: true });
    const page = context.pages()[0] || await context.newPage();
    await throttle(page, true);
    await page.goto(server.origin + '/?fullscreen=0');
    const t = await markTime(page, 'zv-first-frame', 60000);
    first.push(t);
    const markAt = await page.evaluate((x) => performance.timeOrigin + x, t);
    before.push(server.requests.filter((r) => r.at <= markAt).reduce((n, r) => n + r.bytes, 0));
    // The rest of the site, fetched in the background by the service worker (on the same link).
    await activated(page);
    total.push(server.sentBytes);
    if (process.env.ZV_BENCH_REQUESTS) for (const r of server.requests) console.log('  ' + r.path + ' ' + r.bytes);
    // From the offline copy: no network at all.
    await throttle(page, false);
    await context.setOffline(true);
    for (let k = 0; k < 3; k++) {
      await page.goto(server.origin + '/?fullscreen=0');
      cached.push(await markTime(page, 'zv-first-frame', 30000));
    }
    await close();
    await server.close();
  }
  console.log('menu first frame, 9 Mbit/s 40 ms, first visit: median %s (runs: %s)  goal 2000 ms', ms(median(first)), first.map(ms).join(' '));
  console.log('menu first frame, offline copy:             median %s (runs: %s)  goal 500 ms', ms(median(cached)), cached.map(ms).join(' '));
  console.log('bytes sent before the menu (gzip): %s; all, the whole site in the cache: %s', kb(median(before)), kb(median(total)));
}

// Intervals between the page's animation frames over `seconds`, from requestAnimationFrame's timestamps.
async function frameIntervals(page, seconds) {
  return page.evaluate((s) => new Promise((done) => {
    const ts = [];
    const step = (t) => {
      ts.push(t);
      if (t - ts[0] < s * 1000) requestAnimationFrame(step);
      else done(ts.slice(1).map((x, i) => x - ts[i]));
    };
    requestAnimationFrame(step);
  }), seconds);
}

// Each animation-frame callback timed on its own: the program's frame (its update and drawing) is
// one of them. Installed before the page's scripts.
function timeFrameWork() {
  const raf = window.requestAnimationFrame.bind(window);
  window.zvWork = [];
  window.requestAnimationFrame = (cb) => raf((t) => {
    const s = performance.now();
    cb(t);
    const d = performance.now() - s;
    if (d > 0.2) window.zvWork.push(d);
  });
}
const takeWork = (page) => page.evaluate(() => { const w = window.zvWork || []; window.zvWork = []; return w; });

async function framesBench() {
  const server = await startServer({ root: site });
  fs.mkdirSync(path.join(site, 'bench'), { recursive: true });
  // The colouring book: a picture, then the next four, one every 2.5 s.
  fs.writeFileSync(path.join(site, 'bench', 'colouring.txt'), [3, 5.5, 8, 10.5].map((t) => t + ' tap Next').join('\n') + '\n');
  for (const renderer of ['accelerated', 'software']) {
    const { context, close } = await launch({ viewport: VIEW, hasTouch: true, isMobile: true, deviceScaleFactor: 1 });
    await context.addInitScript(timeFrameWork);
    const page = context.pages()[0] || await context.newPage();
    const trace = watchConsole(page);
    await page.goto(server.origin + '/?scene=NaidiBukvu&seed=4&trace=console&objects=1&fullscreen=0&renderer=' + renderer);
    await markTime(page, 'zv-first-frame');
    await playFindTheLetter(page, trace, VIEW);
    await page.waitForTimeout(1500);
    const said = trace.other.find((l) => /renderer/.test(l)) || '(the program did not name its renderer)';
    await takeWork(page);
    const iv = await frameIntervals(page, 8);
    const work = await takeWork(page);
    const balloons = trace.events.filter((e) => e.ev === 'spawn').length;
    console.log('celebration %s at 1280x800 (%s; %d balloons so far): %d frames, intervals p50 %s, p95 %s, max %s ms (goal p95 <= 17.5); ' +
      'the program\'s frame work p50 %s, p95 %s, max %s ms',
      renderer, said.replace(/^warning: /, ''), balloons, iv.length, pct(iv, 50).toFixed(1), pct(iv, 95).toFixed(1), Math.max(...iv).toFixed(1),
      pct(work, 50).toFixed(1), pct(work, 95).toFixed(1), Math.max(...work).toFixed(1));
    trace.reset();
    await page.goto(server.origin + '/?scene=Raskraska&trace=console&fullscreen=0&script=/bench/colouring.txt&renderer=' + renderer);
    await markTime(page, 'zv-first-frame');
    await takeWork(page);
    const cv = await frameIntervals(page, 12);
    const cwork = await takeWork(page);
    const pictures = new Set(trace.events.filter((e) => e.ev === 'spawn' || e.ev === 'active').map((e) => e.obj)).size;
    const nexts = trace.events.filter((e) => e.ev === 'sound').length;
    console.log('colouring book %s, the first picture and four Next presses (%d objects spawned or switched, %d sounds): ' +
      '%d frames, intervals p95 %s, longest %s ms; the program\'s frame work p95 %s, longest %s ms',
      renderer, pictures, nexts, cv.length, pct(cv, 95).toFixed(1), Math.max(...cv).toFixed(1),
      pct(cwork, 95).toFixed(1), Math.max(...cwork).toFixed(1));
    await close();
  }
  fs.rmSync(path.join(site, 'bench'), { recursive: true, force: true });
  await server.close();
}

// The proportional set size (shared pages counted by share) of the browser's renderer and GPU
// processes of this profile, from /proc.
function rendererRss(profile) {
  const out = execFileSync('ps', ['-eo', 'pid=,args='], { encoding: 'utf8', maxBuffer: 1 << 24 });
  let renderer = 0, gpu = 0;
  for (const line of out.split('\n')) {
    if (!line.includes(profile)) continue;
    const m = /^\s*(\d+)\s+(.*)$/.exec(line);
    if (!m) continue;
    let pss = 0;
    try {
      const r = /^Pss:\s+(\d+) kB/m.exec(fs.readFileSync('/proc/' + m[1] + '/smaps_rollup', 'utf8'));
      pss = r ? +r[1] * 1024 : 0;
    } catch (e) { /* gone */ }
    if (/--type=renderer/.test(m[2])) renderer += pss;
    else if (/--type=gpu-process/.test(m[2])) gpu += pss;
  }
  return { renderer, gpu };
}

async function memoryBench() {
  const server = await startServer({ root: site });
  const { context, close, profile } = await launch({ viewport: VIEW, hasTouch: true, isMobile: true });
  const page = context.pages()[0] || await context.newPage();
  const trace = watchConsole(page);
  await page.goto(server.origin + '/?scene=NaidiBukvu&seed=4&trace=console&objects=1&fullscreen=0');
  await markTime(page, 'zv-first-frame');
  await playFindTheLetter(page, trace, VIEW);
  await page.waitForTimeout(20000);  // 20 s of balloons
  const cdp = await context.newCDPSession(page);
  await cdp.send('HeapProfiler.collectGarbage');
  await cdp.send('Performance.enable');
  const { metrics } = await cdp.send('Performance.getMetrics');
  const m = Object.fromEntries(metrics.map((x) => [x.name, x.value]));
  const wasm = await page.evaluate(() => {
    const M = window.Module;
    const b = M && (M.HEAP8 || (M.wasmMemory && { buffer: M.wasmMemory.buffer }));
    return b ? b.buffer.byteLength : (window.HEAP8 ? window.HEAP8.buffer.byteLength : 0);
  });
  const rss = rendererRss(profile);
  console.log('memory after a whole game of Find the letter and 20 s of balloons: renderer processes %s (PSS), GPU process %s, JS heap used %s of %s, WebAssembly memory %s',
    kb(rss.renderer), kb(rss.gpu), kb(m.JSHeapUsedSize), kb(m.JSHeapTotalSize), kb(wasm));
  await close();
  await server.close();
}

if (!fs.existsSync(path.join(site, 'index.html'))) {
  console.error('no site in ' + site + ': run tools/web.sh first');
  process.exit(1);
}
if (want('load')) await loadBench();
if (want('frames')) await framesBench();
if (want('memory')) await memoryBench();
