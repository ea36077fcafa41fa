// Debian's chromium, started by playwright-core with a fresh profile of its own and none of the
// browser's own traffic (updates, sync, QUIC probes), so that every request seen is the page's.
import { chromium } from 'playwright-core';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

export function chromiumPath() {
  try {
    return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  } catch (e) {
    throw new Error('chromium is missing: tools/web.sh test installs it');
  }
}

export async function launch(contextOptions = {}, { args = [] } = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zoravik-chromium-'));
  const flags = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--autoplay-policy=no-user-gesture-required',
    // Two tabs side by side both run at full speed (the settings test plays in both at once).
    '--disable-renderer-backgrounding', '--disable-background-timer-throttling', '--disable-backgrounding-occluded-windows',
    ...args];
  if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
  // The service worker's own fetches are reported as the page's are.
  process.env.PW_EXPERIMENTAL_SERVICE_WORKER_NETWORK_EVENTS = '1';
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(), headless: true, args: flags, ...contextOptions,
  });
  const close = async () => {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return { context, close, profile };
}

// The trace lines (JSON, one a console line) and every other console line of a page.
export function watchConsole(page) {
  const w = { events: [], other: [], errors: [], waiters: [] };
  page.on('console', (m) => {
    const text = m.text();
    let e = null;
    if (text.startsWith('{')) { try { e = JSON.parse(text); } catch (err) { /* not a trace line */ } }
    if (e && typeof e.ev === 'string') {
      e._at = Date.now();
      w.events.push(e);
      for (const x of w.waiters.slice()) if (x.test(e)) { w.waiters.splice(w.waiters.indexOf(x), 1); x.ok(e); }
    } else {
      w.other.push(m.type() + ': ' + text);
      if (m.type() === 'error') w.errors.push(text);
    }
  });
  page.on('pageerror', (err) => w.errors.push('page error: ' + err.message));
  w.reset = () => { w.events = []; w.other = []; w.errors = []; };
  w.waitFor = (test, ms = 20000, what = 'a trace event') => {
    const found = w.events.find(test);
    if (found) return Promise.resolve(found);
    return new Promise((ok, fail) => {
      const x = { test, ok: (e) => { clearTimeout(timer); ok(e); } };
      const timer = setTimeout(() => {
        w.waiters.splice(w.waiters.indexOf(x), 1);
        fail(new Error('no ' + what + ' within ' + ms + ' ms; last events: ' +
          w.events.slice(-5).map((e) => JSON.stringify(e)).join(' ') + ' console: ' + w.other.slice(-8).join(' | ')));
      }, ms);
      w.waiters.push(x);
    });
  };
  return w;
}

// Milliseconds from navigation to a performance mark, once it is there.
export async function markTime(page, name, ms = 30000) {
  return page.waitForFunction((n) => {
    const m = performance.getEntriesByName(n, 'mark')[0];
    return m ? m.startTime : false;
  }, name, { timeout: ms, polling: 20 }).then((h) => h.jsonValue());
}

// Polls `fn` in the page (it may be async) until it gives something truthy.
export async function until(page, fn, arg, ms = 20000, what = 'the condition') {
  const end = Date.now() + ms;
  for (;;) {
    const v = await page.evaluate(fn, arg).catch(() => null);
    if (v) return v;
    if (Date.now() > end) throw new Error('no ' + what + ' within ' + ms + ' ms');
    await new Promise((ok) => setTimeout(ok, 100));
  }
}
