// The offline copy of the site. Each version of the site has a cache of its own, filled whole while
// this worker installs; only then does it take over, and the older caches go. A page is thus served
// all from one version, never from two.
'use strict';

const VERSION = '@VERSION@';
const FILES = @FILES@;  // every file of the site, relative to this worker; the boot files first
const PREFIX = 'zoravik-';
const CACHE = PREFIX + VERSION;
const HASHED = /\.[0-9a-f]{12}\.[a-z]+$/;  // content-named: the same name is the same bytes in every version

const scope = new URL('./', self.location).pathname;

async function fill() {
  const cache = await caches.open(CACHE);
  const older = (await caches.keys()).filter((k) => k.startsWith(PREFIX) && k !== CACHE);
  const todo = FILES.slice();
  async function one() {
    for (let f; (f = todo.shift()) !== undefined;) {
      const url = new URL(f, self.location).href;
      if (await cache.match(url)) continue;
      let r = null;
      if (HASHED.test(f)) {
        for (const k of older) {
          r = await (await caches.open(k)).match(url);
          if (r) break;
        }
      }
      // A content-named file the browser has already fetched is taken from its cache as it is; one
      // without a content name is asked for again, in case the browser kept an older one.
      if (!r) r = await fetch(url, { cache: HASHED.test(f) ? 'force-cache' : 'no-cache' });
      if (!r.ok) throw new Error(f + ': ' + r.status);
      await cache.put(url, r);
    }
  }
  await Promise.all([one(), one(), one(), one()]);
}

self.addEventListener('install', (e) => {
  e.waitUntil(fill().then(() => self.skipWaiting()));
});

self.addEventListener('activate', (e) => {
  e.waitUntil((async () => {
    for (const k of await caches.keys()) if (k.startsWith(PREFIX) && k !== CACHE) await caches.delete(k);
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (e) => {
  const req = e.request;
  const url = new URL(req.url);
  if (req.method !== 'GET' || url.origin !== self.location.origin || !url.pathname.startsWith(scope)) return;
  e.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const path = url.pathname === scope ? scope + 'index.html' : url.pathname;
    const hit = await cache.match(new URL(path, self.location).href);
    return hit || fetch(req);
  })());
});
