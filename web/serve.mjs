// A small static web server for the built game: build-web/ at "/", and the game's site/ at
// "/site/" (read fresh from the source tree, so its pages can be edited without a build).
// Listens on 127.0.0.1 only. Usage: node web/serve.mjs [--port N] (default: a free port).
//
// A file with a compressed copy beside it (NAME.br, NAME.gz, written by the build, no older than
// NAME) is sent as that copy with its Content-Encoding when the request accepts it, Brotli first.
// Every answer carries an ETag of what it sends and `Cache-Control: no-cache`: a second visit
// asks again and, with the file unchanged, gets 304 and loads it from the browser's cache.
import { createReadStream, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { pipeline } from 'node:stream';
import { dirname, extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const repo = resolve(dirname(fileURLToPath(import.meta.url)), '..');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.svg': 'image/svg+xml',
  '.mp4': 'video/mp4',
  '.webm': 'video/webm',
  '.txt': 'text/plain; charset=utf-8',
};

/** The file under `root` that a URL path names, or null when it leaves `root` or is none. */
function fileFor(root, urlPath) {
  let rel;
  try {
    rel = decodeURIComponent(urlPath);
  } catch {
    return null;
  }
  if (rel.includes('\0')) return null;
  const p = normalize(join(root, rel));
  if (p !== root && !p.startsWith(root + sep)) return null;
  try {
    const st = statSync(p);
    if (st.isDirectory()) {
      const index = join(p, 'index.html');
      return statSync(index).isFile() ? index : null;
    }
    return st.isFile() ? p : null;
  } catch {
    return null;
  }
}

/** The encodings a request's Accept-Encoding allows (q=0 refuses one). */
function accepted(header) {
  const ok = new Set();
  for (const part of String(header || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    if (name && !(q && Number(q.slice(2)) === 0)) ok.add(name);
  }
  return ok;
}

const ENCODINGS = [['br', '.br'], ['gzip', '.gz']];

/** {path, size, mtimeMs, encoding} of what to send for `file`: a compressed copy or itself. */
function variantFor(file, acceptEncoding) {
  const plain = statSync(file);
  const ok = accepted(acceptEncoding);
  for (const [encoding, suffix] of ENCODINGS) {
    if (!ok.has(encoding)) continue;
    try {
      const st = statSync(file + suffix);
      if (st.isFile() && st.mtimeMs >= plain.mtimeMs)
        return { path: file + suffix, size: st.size, mtimeMs: st.mtimeMs, encoding };
    } catch {
      // no such copy: the next, or the file itself
    }
  }
  return { path: file, size: plain.size, mtimeMs: plain.mtimeMs, encoding: null };
}

/** Whether If-None-Match names `etag` (or is "*"). */
function matches(ifNoneMatch, etag) {
  if (!ifNoneMatch) return false;
  return ifNoneMatch.split(',').some((t) => {
    const v = t.trim().replace(/^W\//, '');
    return v === '*' || v === etag;
  });
}

/**
 * Sends a file's bytes as a 200 answer. The file is opened before the head is written, so a
 * file that cannot be opened (gone since its stat, or no descriptor left) is a 503 the client
 * can retry; once open, pipeline() closes it however the answer ends: sent whole, the client
 * gone mid-file, or a read error (which cuts the answer, since its head is out).
 */
function send(path, headers, res) {
  const file = createReadStream(path);
  file.once('error', () => {
    if (!res.headersSent) res.writeHead(503, { 'Retry-After': '1' }).end();
  });
  file.once('open', () => {
    if (res.destroyed) return;
    res.writeHead(200, headers);
    pipeline(file, res, () => {});
  });
  res.once('close', () => file.destroy());
}

/**
 * Starts serving; resolves to {server, url} once listening. `port` 0 takes a free one.
 * The mounts are [prefix, folder] pairs, the longest prefix first.
 */
export function startServer({
  root = join(repo, 'build-web'),
  site = join(repo, 'site'),
  host = '127.0.0.1',
  port = 0,
} = {}) {
  const mounts = [['/site/', resolve(site)], ['/', resolve(root)]];
  const server = createServer((req, res) => {
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, { Allow: 'GET, HEAD' }).end();
      return;
    }
    const path = new URL(req.url, 'http://x').pathname;
    let file = null;
    for (const [prefix, dir] of mounts) {
      if (path === prefix.slice(0, -1) && prefix !== '/') {
        res.writeHead(301, { Location: prefix }).end();
        return;
      }
      if (path.startsWith(prefix) && (file = fileFor(dir, path.slice(prefix.length)))) break;
    }
    if (!file) {
      res.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8' }).end('Not found\n');
      return;
    }
    let v;
    try {
      v = variantFor(file, req.headers['accept-encoding']);
    } catch {
      res.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8' }).end('Not found\n');
      return;
    }
    const etag = `"${v.size.toString(16)}-${Math.floor(v.mtimeMs).toString(16)}${v.encoding ? '-' + v.encoding : ''}"`;
    const headers = {
      'Content-Type': TYPES[extname(file).toLowerCase()] || 'application/octet-stream',
      'Cache-Control': 'no-cache',
      ETag: etag,
      Vary: 'Accept-Encoding',
    };
    if (matches(req.headers['if-none-match'], etag)) {
      res.writeHead(304, headers).end();
      return;
    }
    if (v.encoding) headers['Content-Encoding'] = v.encoding;
    headers['Content-Length'] = v.size;
    if (req.method === 'HEAD') {
      res.writeHead(200, headers).end();
      return;
    }
    send(v.path, headers, res);
  });
  return new Promise((ok, fail) => {
    server.once('error', fail);
    server.listen(port, host, () => {
      server.off('error', fail);
      ok({ server, url: `http://${host}:${server.address().port}/` });
    });
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  let port = 0;
  for (let i = 0; i < args.length; ++i) {
    if (args[i] === '--port' && /^\d+$/.test(args[i + 1] || '')) port = Number(args[++i]);
    else {
      console.error('usage: node web/serve.mjs [--port N]');
      process.exit(2);
    }
  }
  const { url } = await startServer({ port });
  console.log(`Tollivar is served at ${url}  (the site at ${url}site/; Ctrl-C stops)`);
}
