// A static server for the browser test and the benchmarks: it records every request, can hold one
// path back until told (the update test), can change the folder it serves, and with `gzip` answers
// compressible files gzipped when the browser accepts it (what a real host does; python's does not).
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.css': 'text/css', '.json': 'application/json', '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json', '.svg': 'image/svg+xml', '.png': 'image/png',
  '.bin': 'application/octet-stream', '.txt': 'text/plain; charset=utf-8',
};

export async function startServer({ root, gzip = false, port = 0 } = {}) {
  const s = {
    root, requests: [], holds: new Map(), gzipCache: new Map(),
    sentBytes: 0,
    hold(p) { let release; const held = new Promise((ok) => { release = ok; }); this.holds.set(p, { held, release }); },
    release(p) { const h = this.holds.get(p); if (h) { this.holds.delete(p); h.release(); } },
  };
  const server = http.createServer(async (req, res) => {
    const url = new URL(req.url, 'http://x');
    let p = decodeURIComponent(url.pathname);
    const record = { path: p, at: Date.now(), headers: req.headers, bytes: 0 };
    s.requests.push(record);
    if (p.endsWith('/')) p += 'index.html';
    const h = s.holds.get(p);
    if (h) await h.held;
    const base = path.resolve(s.root);
    const file = path.join(base, path.normalize(p).replace(/^(\.\.[/\\])+/, ''));
    if (!file.startsWith(base + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      res.end('not found');
      return;
    }
    const mtime = fs.statSync(file).mtime;
    const since = Date.parse(req.headers['if-modified-since'] || '');
    if (!Number.isNaN(since) && Math.floor(mtime.getTime() / 1000) * 1000 <= since) {
      res.writeHead(304, { 'Last-Modified': mtime.toUTCString() });
      res.end();
      return;
    }
    let body = fs.readFileSync(file);
    const type = TYPES[path.extname(file)] || 'application/octet-stream';
    const headers = { 'Content-Type': type, 'Last-Modified': fs.statSync(file).mtime.toUTCString() };
    const compressible = /text|json|javascript|wasm|svg|manifest|octet-stream/.test(type);
    if (gzip && compressible && /\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
      const key = file + ':' + fs.statSync(file).mtimeMs;
      if (!s.gzipCache.has(key)) s.gzipCache.set(key, zlib.gzipSync(body, { level: 9 }));
      const z = s.gzipCache.get(key);
      if (z.length < body.length) { body = z; headers['Content-Encoding'] = 'gzip'; }
    }
    headers['Content-Length'] = body.length;
    res.writeHead(200, headers);
    s.sentBytes += body.length;
    record.bytes = body.length;
    res.end(body);
  });
  await new Promise((ok) => server.listen(port, '127.0.0.1', ok));
  s.origin = 'http://127.0.0.1:' + server.address().port;
  s.close = () => new Promise((ok) => { server.closeAllConnections?.(); server.close(ok); });
  return s;
}
