// The web site in headless Chromium, as a child's tablet would have it: touch, landscape, a fresh
// profile. Plays Find the letter to its balloons by touch taps placed from the trace, reloads offline,
// checks that no request leaves the site, that the language chosen survives a reload and that two tabs
// keep each other's choices, and that an update of the site replaces it whole.
//   node tests/web/site.test.mjs build/web/site
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { startServer } from './server.mjs';
import { launch, watchConsole, markTime, until } from './browser.mjs';
import { playFindTheLetter } from './play.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const top = path.resolve(here, '../..');
const siteDir = path.resolve(process.argv[2] || path.join(top, 'build/web/site'));
const started = Date.now();

// A tablet held in landscape; its view has the aspect of the headless one (1.6), where the scenes'
// world positions in the trace are those on screen.
const VIEW = { width: 1280, height: 800 };

const results = [];
// ZV_WEB_ONLY=REGEX runs only the checks whose names match (while working on one).
const only = process.env.ZV_WEB_ONLY ? new RegExp(process.env.ZV_WEB_ONLY) : null;
async function check(name, fn) {
  if (only && !only.test(name)) return;
  const t0 = Date.now();
  try {
    await fn();
    results.push([name, 'ok']);
    console.log('ok   ' + name + ' (' + ((Date.now() - t0) / 1000).toFixed(1) + ' s)');
  } catch (e) {
    results.push([name, 'FAIL']);
    console.log('FAIL ' + name + ': ' + (e && e.stack || e));
  }
}

// The site is copied: the update test serves a second version from its own folder.
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'zoravik-web-test-'));
const v1 = path.join(work, 'v1');
fs.cpSync(siteDir, v1, { recursive: true });
fs.mkdirSync(path.join(v1, 'test'), { recursive: true });
// The asset index, as the page finds it: named in index.html.
const readIndex = (dir) => {
  const name = /<link rel="preload" href="([^"]+)"[^>]*id="zv-index"/.exec(fs.readFileSync(path.join(dir, 'index.html'), 'utf8'))[1];
  return Object.assign(JSON.parse(fs.readFileSync(path.join(dir, name), 'utf8')), { file: name });
};
const index1 = readIndex(v1);
const bootFiles = new Set(['/', '/index.html', '/page.js', '/style.css', '/' + index1.file, '/portrait.svg',
  '/manifest.webmanifest', '/favicon.ico', '/' + index1.files['zoravik.js'], '/' + index1.files['zoravik.wasm'],
  ...index1.scenes._Main.map((p) => '/' + index1.packs[p].file)]);
const iconFiles = (p) => p.startsWith('/icons/');

const server = await startServer({ root: v1 });
const origin = server.origin;
const { context, close } = await launch({ viewport: VIEW, screen: VIEW, hasTouch: true, isMobile: true, deviceScaleFactor: 1 });
const offOrigin = [];
context.on('request', (r) => {
  const u = r.url();
  if (!(u.startsWith(origin + '/') || u.startsWith('data:') || u.startsWith('blob:'))) offOrigin.push(u);
});
const page = context.pages()[0] || await context.newPage();
const trace = watchConsole(page);
const cspViolations = [];
await page.exposeFunction('zvTestCsp', (v) => cspViolations.push(v)).catch(() => {});
await context.addInitScript(() => {
  document.addEventListener('securitypolicyviolation', (e) => window.zvTestCsp && window.zvTestCsp(e.violatedDirective + ' ' + e.blockedURI));
});

// Find the letter, with the cards' places from the scene's objects and the right card from the trace.
await check('Find the letter played by touch to its balloons', async () => {
  const t0 = server.requests.length;
  await page.goto(origin + '/?scene=NaidiBukvu&seed=4&trace=console&objects=1&fullscreen=0');
  const first = await markTime(page, 'zv-first-frame');
  assert.ok(first > 0, 'zv-first-frame mark');
  // Before the menu of a first visit only the boot files and the scene's own packs are asked for.
  const markAt = await page.evaluate((t) => performance.timeOrigin + t, first);
  const early = server.requests.slice(t0).filter((r) => r.at <= markAt).map((r) => r.path);
  const scenePacks = new Set(index1.scenes.NaidiBukvu.map((p) => '/' + index1.packs[p].file));
  const extra = early.filter((p) => !bootFiles.has(p) && !scenePacks.has(p) && !iconFiles(p));
  assert.deepEqual(extra, [], 'the first frame waited only for the boot files and the scene\'s packs');
  await playFindTheLetter(page, trace, VIEW);
  await page.waitForTimeout(2500);
  const balloons = trace.events.filter((e) => e.ev === 'spawn');
  assert.ok(balloons.length >= 4, 'balloons keep coming: ' + balloons.length);
  const stars = new Set(trace.events.filter((e) => e.ev === 'tween' && /^Stars\/Star\d$/.test(e.obj) && e.prop === 'scale').map((e) => e.obj));
  assert.equal(stars.size, 10, 'ten stars grew');
  const praises = trace.events.filter((e) => e.ev === 'sound' && /praise/.test(e.clip || ''));
  assert.ok(praises.length >= 10, 'a praise for each right card');
  assert.ok(trace.events.some((e) => e.ev === 'sound' && /applause/.test(e.clip || '')), 'applause at the end');
});

// A first visit: the menu has only the boot pack; a letter scene opened from it waits for its packs,
// with the progress picture while they are slow to come.
await check('a scene opened from the menu waits for its packs, with the progress picture', async () => {
  const fresh = await launch({ viewport: VIEW, screen: VIEW, hasTouch: true, isMobile: true });
  try {
    const p = fresh.context.pages()[0] || await fresh.context.newPage();
    const t = watchConsole(p);
    const held = index1.scenes.A.filter((n) => n !== 'boot').map((n) => '/' + index1.packs[n].file);
    for (const f of held) server.hold(f);
    fs.writeFileSync(path.join(v1, 'test', 'open-a.txt'), '3.0 tap Letters/Block/A\n');
    await p.goto(origin + '/?trace=console&fullscreen=0&script=/test/open-a.txt');
    await t.waitFor((e) => e.ev === 'scene' && e.name === '_Main', 15000, 'the menu');
    await until(p, () => !document.getElementById('waiting').hidden, null, 15000, 'the progress picture').catch((e) => {
      throw new Error(e.message + '; trace: ' + t.events.slice(-6).map((x) => JSON.stringify(x)).join(' ') + ' console: ' + t.other.slice(-5).join(' | '));
    });
    assert.ok(!t.events.some((e) => e.ev === 'scene' && e.name === 'A'), 'scene A waits for its packs');
    for (const f of held) server.release(f);
    await t.waitFor((e) => e.ev === 'scene' && e.name === 'A', 15000, 'scene A once its packs came');
    await until(p, () => document.getElementById('waiting').hidden, null, 5000, 'the progress picture gone');
    await p.waitForTimeout(500);
    assert.deepEqual(t.errors, []);
    assert.ok(!t.events.some((e) => e.ev === 'log' && /cannot read|missing/.test(e.text || '')), 'no file was missing');
  } finally {
    for (const f of [...server.holds.keys()]) server.release(f);
    await fresh.close();
  }
});

await check('the service worker holds the whole site once the menu has shown', async () => {
  const v = await page.evaluate(async () => {
    const reg = await navigator.serviceWorker.ready;
    const keys = await caches.keys();
    const c = await caches.open(keys.find((k) => k.startsWith('zoravik-')));
    return { active: !!reg.active, keys, n: (await c.keys()).length };
  });
  assert.ok(v.active);
  assert.deepEqual(v.keys, ['zoravik-' + index1.version]);
  const files = [];
  const walk = (d, pre) => { for (const f of fs.readdirSync(d)) { const p = path.join(d, f); if (fs.statSync(p).isDirectory()) { if (f !== 'test') walk(p, pre + f + '/'); } else if (f !== 'sw.js') files.push(pre + f); } };
  walk(v1, '');
  assert.equal(v.n, files.length, 'every file of the site is in the cache');
});

await check('offline reload shows the menu and opens a letter scene', async () => {
  await context.setOffline(true);
  try {
    trace.reset();
    await page.goto(origin + '/?trace=console&fullscreen=0');
    const t = await markTime(page, 'zv-first-frame');
    assert.ok(t > 0);
    await trace.waitFor((e) => e.ev === 'scene' && e.name === '_Main', 10000, 'the menu');
    trace.reset();
    await page.goto(origin + '/?scene=T&trace=console&fullscreen=0');
    await trace.waitFor((e) => e.ev === 'scene' && e.name === 'T', 15000, 'scene T offline');
  } finally {
    await context.setOffline(false);
  }
});

// Settings are chosen through the settings window behind the grown-ups' gate, by an input script.
const script = (name, text) => { fs.writeFileSync(path.join(v1, 'test', name), text); return '/test/' + name; };
async function passGateScript(extra) {
  // The gate's question for this seed, then its right answer.
  trace.reset();
  await page.goto(origin + '/?seed=5&trace=console&fullscreen=0&script=' + script('probe.txt', '2.5 tap Settings\n'));
  const q = await trace.waitFor((e) => e.ev === 'text' && e.obj === 'ParentControl/Okno/Panel/Vopros' && /^\d+[-+]\d+=/.test(e.text), 15000, 'the gate question');
  const m = /^(\d+)([-+])(\d+)=/.exec(q.text);
  const answer = String(m[2] === '-' ? +m[1] - +m[3] : +m[1] + +m[3]);
  await page.waitForTimeout(500);
  let button = -1;
  for (let i = 0; i < 3; i++) {
    const l = trace.events.filter((e) => e.ev === 'text' && e.obj === 'ParentControl/Okno/Panel/Otvet' + i + '/Label');
    if (l.length && l[l.length - 1].text === answer) button = i;
  }
  assert.ok(button >= 0, 'a gate button shows ' + answer);
  return '2.5 tap Settings\n4.0 tap ParentControl/Okno/Panel/Otvet' + button + '\n' + extra;
}
async function clearSettings() {
  if (!page.url().startsWith(origin)) await page.goto(origin + '/?fullscreen=0');
  await page.evaluate(() => localStorage.clear());
}
// A fresh load of the menu, its gate opened: the language shows in the gate's title, the music in
// whether the menu fades it in.
async function afterReload() {
  trace.reset();
  await page.goto(origin + '/?seed=5&trace=console&fullscreen=0&script=' + script('look.txt', '2.5 tap Settings\n'));
  const t = await trace.waitFor((e) => e.ev === 'text' && e.obj === 'ParentControl/Okno/Panel/Title', 20000, 'the gate\'s title');
  return {
    title: /[А-Яа-яЁё]/.test(t.text),
    // The loops always start, silent; music on is the menu fading one of them in.
    music: trace.events.some((e) => e.ev === 'volume' && /^FonMusic\//.test(e.src || '') && e.to > 0),
  };
}

await check('the language chosen survives a reload', async () => {
  await clearSettings();
  const s = await passGateScript('6.5 tap SettingsController/Okno/Russian\n');
  trace.reset();
  await page.goto(origin + '/?seed=5&trace=console&fullscreen=0&script=' + script('russian.txt', s));
  await trace.waitFor((e) => e.ev === 'lang' && e.language === 'Russian', 20000, 'the language change');
  await page.waitForTimeout(300);
  const after = await afterReload();
  assert.equal(after.title, true, 'the gate asks in Russian after the reload');
  assert.equal(after.music, true, 'the music, never switched off, still comes in');
});

await check('two tabs keep each other\'s choices (language in one, music in the other)', async () => {
  await clearSettings();
  const gate = await passGateScript('');
  // Tab B opens first and holds the settings of then; tab A, in front, chooses Russian; then tab B,
  // back in front, turns the music off. A tab behind gets no animation frames, so tab B's taps come
  // late on its clock, after its return.
  const later = (text, by) => text.replace(/^(\d+(?:\.\d+)?)/gm, (t) => (+t + by).toFixed(1));
  const musicOff = later(gate + '6.5 tap SettingsController/Okno/Music\n', 4);
  const other = await context.newPage();
  const trace2 = watchConsole(other);
  await other.goto(origin + '/?seed=5&trace=console&fullscreen=0&script=' + script('tab-b.txt', musicOff));
  await trace2.waitFor((e) => e.ev === 'scene' && e.name === '_Main', 15000, 'tab B: the menu');
  trace.reset();
  await page.bringToFront();
  await page.goto(origin + '/?seed=5&trace=console&fullscreen=0&script=' + script('tab-a.txt', gate + '6.5 tap SettingsController/Okno/Russian\n'));
  await trace.waitFor((e) => e.ev === 'lang' && e.language === 'Russian', 25000, 'tab A: Russian');
  await page.waitForTimeout(300);
  assert.ok(!trace2.events.some((e) => e.ev === 'pref'), 'tab B has written nothing yet');
  await other.bringToFront();
  await trace2.waitFor((e) => e.ev === 'pref' && /music/i.test(e.key), 30000, 'tab B: music written');
  await other.waitForTimeout(300);
  await other.close();
  await page.bringToFront();
  const after = await afterReload();
  assert.equal(after.title, true, 'tab A\'s language is kept');
  assert.equal(after.music, false, 'tab B\'s music off is kept');
});

await check('an update replaces the site whole, and is used from the next load', async () => {
  // Version 2: one asset changed, the site assembled again from the same program.
  const assets2 = path.join(work, 'assets2');
  fs.cpSync(path.join(top, 'assets'), assets2, { recursive: true });
  fs.appendFileSync(path.join(assets2, 'CREDITS.md'), '\n<!-- second version of the site -->\n');
  const v2 = path.join(work, 'v2');
  const program = path.join(work, 'program');
  fs.mkdirSync(program);
  for (const f of ['zoravik.js', 'zoravik.wasm']) fs.copyFileSync(path.join(v1, index1.files[f]), path.join(program, f));
  execFileSync('/usr/bin/python3', [path.join(top, 'tools/web/site.py'), '--assets', assets2, '--page', path.join(top, 'web'),
    '--icons', path.join(top, 'data/icons'), '--program', program, '--out', v2], { stdio: ['ignore', 'ignore', 'inherit'] });
  const index2 = readIndex(v2);
  assert.notEqual(index2.version, index1.version);
  const changed = Object.values(index2.packs).map((p) => p.file).filter((f) => !fs.existsSync(path.join(v1, f)));
  assert.ok(changed.length >= 1, 'a pack changed');
  // Version 1 in use and in its cache, as after a first visit.
  await page.goto(origin + '/?fullscreen=0');
  await until(page, async (v) => navigator.serviceWorker.controller &&
    (await caches.keys()).join() === 'zoravik-' + v, index1.version, 30000, 'version 1 in use');
  // The new version's changed pack is held back: its worker cannot finish installing.
  server.hold('/' + changed[0]);
  server.root = v2;
  await page.goto(origin + '/?fullscreen=0');
  await page.evaluate(async () => { const r = await navigator.serviceWorker.getRegistration(); r.update().catch(() => {}); });
  await new Promise((ok, fail) => {
    const end = Date.now() + 20000;
    const t = setInterval(() => {
      if (server.requests.some((r) => r.path === '/' + changed[0])) { clearInterval(t); ok(); }
      if (Date.now() > end) { clearInterval(t); fail(new Error('the new worker never asked for ' + changed[0])); }
    }, 50);
  });
  await page.reload();
  await page.waitForFunction(() => window.zvSite && window.zvSite.version, null, { timeout: 10000 });
  assert.equal(await page.evaluate(() => window.zvSite.version), index1.version, 'the old version while the new one is incomplete');
  assert.equal(await page.evaluate(() => fetch('index.html').then((r) => r.text())), fs.readFileSync(path.join(v1, 'index.html'), 'utf8'),
    'the old page');
  server.release('/' + changed[0]);
  await until(page, async (v) => (await caches.keys()).join() === 'zoravik-' + v, index2.version, 30000, 'version 2 alone in the caches');
  await page.reload();
  await page.waitForFunction(() => window.zvSite && window.zvSite.version, null, { timeout: 10000 });
  assert.equal(await page.evaluate(() => window.zvSite.version), index2.version, 'the new version on the next load');
  server.root = v1;
});

// Headless Chromium never hides a page by itself: the page's own signal is given as a browser gives it.
await check('sound stops while the page is hidden and comes back with it', async () => {
  trace.reset();
  await page.goto(origin + '/?seed=5&trace=console&fullscreen=0');
  await trace.waitFor((e) => e.ev === 'scene' && e.name === '_Main', 15000, 'the menu');
  const state = () => page.evaluate(() => (window.Module && Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'));
  const deadline = Date.now() + 10000;
  while ((await state()) !== 'running' && Date.now() < deadline) await page.waitForTimeout(100);
  assert.equal(await state(), 'running', 'the menu\'s sound plays');
  const show = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await show(true);
  await page.waitForTimeout(300);
  assert.equal(await state(), 'suspended', 'hidden, the sound is stopped');
  await show(false);
  await page.waitForTimeout(300);
  assert.equal(await state(), 'running', 'shown again, the sound comes back');
});

await check('no request left the site, and the page broke none of its own rules', async () => {
  assert.deepEqual(offOrigin, []);
  assert.deepEqual(cspViolations, []);
  const serverHosts = new Set(server.requests.map((r) => r.headers.host));
  assert.deepEqual([...serverHosts], [origin.replace('http://', '')]);
});

await close();
await server.close();
fs.rmSync(work, { recursive: true, force: true });
const failed = results.filter((r) => r[1] !== 'ok');
console.log((failed.length ? 'FAILED ' + failed.length + ' of ' : 'passed all ') + results.length + ' checks in ' +
  ((Date.now() - started) / 1000).toFixed(0) + ' s');
process.exit(failed.length ? 1 : 0);
