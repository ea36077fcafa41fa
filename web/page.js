// The page around the WebAssembly program: it takes the options from the query string, writes the
// asset files into the program's file system (the menu's before main runs, every other scene's when
// the program asks for it), keeps the browser's own gestures off the game, pauses the sound while the
// page is hidden, and hands the site to the service worker once the menu is on screen.
'use strict';

(function () {
  const ROOT = '/zoravik/assets';
  const SCRIPT_FILE = '/zoravik/script.txt';
  const SHOW_PROGRESS_AFTER_MS = 300;

  const $ = (id) => document.getElementById(id);
  const canvas = $('canvas');

  // ---- The query string: only known options, each value checked, become arguments. ----
  const OPTIONS = {
    scene: (v) => /^[A-Za-z_][A-Za-z0-9_]{0,39}$/.test(v) ? ['--scene', v] : null,
    seed: (v) => /^[0-9]{1,9}$/.test(v) ? ['--seed', v] : null,
    lang: (v) => (v === 'English' || v === 'Russian') ? ['--lang', v] : null,
    trace: (v) => v === 'console' ? ['--trace', '-'] : null,
    objects: (v) => v === '1' ? ['--trace-objects'] : null,
    renderer: (v) => /^(software|accelerated|auto)$/.test(v) ? ['--renderer', v] : null,
    script: () => null,      // fetched below, then given as a file
    fullscreen: () => null,  // fullscreen=0: stay in the page on the first touch
  };

  function readQuery(search) {
    const args = [];
    const page = { script: null, fullscreen: true };
    for (const [k, v] of new URLSearchParams(search)) {
      const make = Object.prototype.hasOwnProperty.call(OPTIONS, k) ? OPTIONS[k] : null;
      if (!make) { console.warn('zoravik: unknown option ignored: ' + k); continue; }
      if (k === 'script') {
        let url = null;
        try { url = new URL(v, location.href); } catch (e) { /* malformed */ }
        if (url && url.origin === location.origin) page.script = url.href;
        else console.warn('zoravik: script must be a file of this site; ignored');
        continue;
      }
      if (k === 'fullscreen') { page.fullscreen = v !== '0'; continue; }
      const a = make(v);
      if (a) args.push(...a);
      else console.warn('zoravik: bad value ignored for ' + k);
    }
    return { args, page };
  }

  const query = readQuery(location.search);

  // ---- Packs: one blob each and an index of path, offset and size. ----
  let index = null;               // assets.<hash>.json, named in the page
  const packState = new Map();    // name -> 'loading' | 'done'
  const packPromise = new Map();  // name -> Promise<ArrayBuffer>
  let fs = null;                  // emscripten's FS, once the runtime is there
  const pending = [];             // packs fetched before FS exists: [name, buffer]

  function fetchPack(name, onProgress) {
    if (packPromise.has(name)) return packPromise.get(name);
    const p = index.packs[name];
    const pr = fetchBytes(p.file, p.size, onProgress).then((buf) => {
      if (fs) writePack(name, buf); else pending.push([name, buf]);
      return buf;
    });
    packPromise.set(name, pr);
    packState.set(name, 'loading');
    pr.catch(() => { packPromise.delete(name); packState.delete(name); });
    return pr;
  }

  // The bytes of a file, with progress as they arrive; a failed fetch is tried again after a pause.
  async function fetchBytes(url, total, onProgress) {
    for (let attempt = 0; ; attempt++) {
      try {
        const r = await fetch(url, { priority: 'high' });
        if (!r.ok) throw new Error(url + ': ' + r.status);
        if (!onProgress || !r.body) return await r.arrayBuffer();
        const reader = r.body.getReader();
        const out = new Uint8Array(total);
        let at = 0;
        for (;;) {
          const { done, value } = await reader.read();
          if (done) break;
          if (at + value.length > out.length) throw new Error(url + ': longer than its index says');
          out.set(value, at);
          at += value.length;
          onProgress(value.length);
        }
        if (at !== total) throw new Error(url + ': ' + at + ' bytes, not ' + total);
        return out.buffer;
      } catch (e) {
        console.warn('zoravik: ' + e.message);
        await new Promise((ok) => setTimeout(ok, Math.min(8000, 500 * 2 ** attempt)));
      }
    }
  }

  function writePack(name, buf) {
    const made = new Set();
    for (const [path, off, size] of index.packs[name].files) {
      const full = ROOT + '/' + path;
      const dir = full.slice(0, full.lastIndexOf('/'));
      if (!made.has(dir)) { fs.mkdirTree(dir); made.add(dir); }
      fs.writeFile(full, new Uint8Array(buf, off, size));
    }
    packState.set(name, 'done');
  }

  // ---- The progress picture: the first load, and a scene whose files are still on their way. ----
  const progress = { want: 0, got: 0, timer: 0, shown: false };
  function countProgress(n) {
    progress.got += n;
    const bar = $(booted ? 'waiting-bar' : 'loading-bar');
    if (bar && progress.want) bar.style.width = Math.min(100, 100 * progress.got / progress.want).toFixed(1) + '%';
  }

  let booted = false;
  function sceneReady() {
    clearTimeout(progress.timer);
    progress.timer = 0;
    progress.want = progress.got = 0;
    $('waiting').hidden = true;
  }

  // Asked by the program, every frame while it holds a scene's load: 1 when the scene's files are all
  // in the file system (and for a name the site does not know), else 0, after starting their fetch.
  function ensureScene(name) {
    if (!index) return 1;
    const needs = index.scenes[String(name)];
    if (!needs) return 1;
    const missing = needs.filter((p) => packState.get(p) !== 'done');
    if (missing.length === 0) return 1;
    for (const p of missing) {
      if (packState.get(p) === 'loading') continue;
      progress.want += index.packs[p].size;
      fetchPack(p, countProgress).then(() => {
        if (needs.every((q) => packState.get(q) === 'done')) sceneReady();
      });
    }
    if (!progress.timer && $('waiting').hidden) {
      progress.timer = setTimeout(() => { $('waiting').hidden = false; }, SHOW_PROGRESS_AFTER_MS);
    }
    return 0;
  }

  // ---- The program. ----
  const Module = {
    canvas,
    arguments: ['--assets', ROOT, ...query.args],
    print: (line) => console.log(line),
    printErr: (line) => console.warn(line),
    zvAssets: { ensureScene },
    preRun: [],
    onAbort: (what) => { console.error('zoravik: stopped: ' + what); },
  };
  window.Module = Module;

  async function boot() {
    const link = document.getElementById('zv-index');
    const r = await fetch(link ? link.href : 'assets.json');
    if (!r.ok) throw new Error('the asset index: ' + r.status);
    index = await r.json();
    window.zvSite = { version: index.version };
    if (query.page.script) {
      const s = await fetch(query.page.script);
      if (s.ok) Module.arguments.push('--script', SCRIPT_FILE);
      query.page.scriptText = s.ok ? await s.text() : null;
      if (!s.ok) console.warn('zoravik: script not found: ' + query.page.script);
    }
    // The menu's packs, and those of the scene the program starts in when the query names one: the
    // program reads its first scene before its frames begin.
    const first = Module.arguments[Module.arguments.indexOf('--scene') + 1];
    const bootPacks = [...new Set([...(index.scenes._Main || ['boot']),
      ...((Module.arguments.includes('--scene') && index.scenes[first]) || [])])];
    progress.want = bootPacks.reduce((n, p) => n + index.packs[p].size, 0);
    const packs = Promise.all(bootPacks.map((p) => fetchPack(p, countProgress)));

    // The program's files, content-named in the index.
    Module.locateFile = (file) => (index.files && index.files[file]) || file;
    Module.preRun.push(() => {
      fs = Module.FS || window.FS;
      const addDep = Module.addRunDependency || window.addRunDependency;
      const removeDep = Module.removeRunDependency || window.removeRunDependency;
      addDep('zv-assets');
      packs.then(() => {
        fs.mkdirTree(ROOT);
        for (const [name, buf] of pending.splice(0)) writePack(name, buf);
        if (query.page.scriptText != null) fs.writeFile(SCRIPT_FILE, query.page.scriptText);
        removeDep('zv-assets');
      });
    });
    const script = document.createElement('script');
    script.src = (index.files && index.files['zoravik.js']) || 'zoravik.js';
    script.onerror = () => { $('failed').hidden = false; };
    document.body.appendChild(script);
  }

  // ---- The first frame: the loading picture goes, the service worker comes. ----
  function onFirstFrame() {
    if (booted) return;
    booted = true;
    $('loading').classList.add('gone');
    setTimeout(() => { $('loading').hidden = true; }, 300);
    progress.want = progress.got = 0;
    if ('serviceWorker' in navigator && window.isSecureContext) {
      // Once it is installed, the whole site of this version is in its cache: offline from then on.
      // A moment after the menu shows: the menu's first frames come first, and the browser's cache
      // has stored what the page fetched, which the worker then takes from it instead of the network.
      setTimeout(() => {
        navigator.serviceWorker.register('sw.js').catch((e) => console.warn('zoravik: no offline copy: ' + e));
      }, 1500);
    }
  }
  if (window.PerformanceObserver) {
    try {
      new PerformanceObserver((list) => {
        for (const e of list.getEntries()) if (e.name === 'zv-first-frame') onFirstFrame();
      }).observe({ type: 'mark', buffered: true });
    } catch (e) { /* old browsers: the fallback below */ }
  }
  // A program without the mark still gets the page out of the way.
  Module.onRuntimeInitialized = () => setTimeout(() => {
    if (!booted && performance.getEntriesByName('zv-first-frame').length === 0) onFirstFrame();
  }, 3000);

  // ---- Touch belongs to the game. ----
  const stop = (e) => e.preventDefault();
  document.addEventListener('contextmenu', stop);
  document.addEventListener('selectstart', stop);
  document.addEventListener('dragstart', stop);
  document.addEventListener('dblclick', stop, { passive: false });
  document.addEventListener('gesturestart', stop, { passive: false });
  document.addEventListener('touchmove', stop, { passive: false });
  document.addEventListener('touchstart', (e) => { if (e.touches.length > 1) e.preventDefault(); }, { passive: false });
  canvas.addEventListener('touchend', stop, { passive: false });

  // Full screen, in landscape, from the first touch where the browser allows it.
  function goFullscreen() {
    const el = document.documentElement;
    if (!query.page.fullscreen || document.fullscreenElement || !el.requestFullscreen) return;
    el.requestFullscreen({ navigationUI: 'hide' }).then(() => {
      if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('landscape');
    }).catch(() => { /* not allowed here: the page goes on as it is */ });
  }
  document.addEventListener('pointerup', goFullscreen, { once: true });

  // ---- Sound stops while the page is hidden, and comes back with it. ----
  let suspendedByUs = false;
  document.addEventListener('visibilitychange', () => {
    const sdl = Module.SDL2;
    const ctx = sdl && sdl.audioContext;
    if (!ctx) return;
    if (document.hidden) {
      if (ctx.state === 'running') { suspendedByUs = true; ctx.suspend(); }
    } else if (suspendedByUs) {
      suspendedByUs = false;
      ctx.resume();
    }
  });

  if (typeof WebAssembly !== 'object') {
    $('failed').hidden = false;
    return;
  }
  boot().catch((e) => {
    console.error('zoravik: ' + e.message);
    $('failed').hidden = false;
  });
})();
