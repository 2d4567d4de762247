// A small static web server for the built game: build-web/ at "/", and the game's site/ at
// "/site/" (read fresh from the source tree, so its pages can be edited without a build).
// Usage: node web/serve.mjs [--host ADDR] [--port N]: it listens on ADDR (default 127.0.0.1,
// this machine only; 0.0.0.0 every network this machine is on, for a phone on the same one) and
// port N (default: a free port). A port that is taken or not one, or an address that is not this
// machine's, is one line on standard error and exit status 2.
//
// A file with a compressed copy beside it (NAME.br, NAME.gz, written by the build, no older than
// NAME) is sent as that copy with its Content-Encoding when the request accepts it, Brotli first.
// Every answer carries an ETag of what it sends and `Cache-Control: no-cache`: a second visit
// asks again and, with the file unchanged, gets 304 and loads it from the browser's cache.
import { createReadStream, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { networkInterfaces } from 'node:os';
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

/** The addresses that reach a server listening on `host`, as http URLs of `port`. */
function addressesOf(host, port) {
  const url = (h) => `http://${h.includes(':') ? `[${h}]` : h}:${port}/`;
  if (host !== '0.0.0.0' && host !== '::') return [url(host)];
  const found = [];
  for (const list of Object.values(networkInterfaces()))
    for (const a of list || []) if (a.family === 'IPv4' || host === '::') found.push(a.address);
  // This machine's own address first, then the networks a phone may share.
  return found.sort((a, b) => Number(!/^127\./.test(a)) - Number(!/^127\./.test(b))).map(url);
}

/** Why `err` (from listening on host:port) stopped the server, in one line. */
function listenError(err, host, port) {
  if (err.code === 'EADDRINUSE') return `port ${port} on ${host} is taken (another server is using it)`;
  if (err.code === 'EACCES') return `port ${port} needs privileges this user does not have (use one above 1023)`;
  if (err.code === 'EADDRNOTAVAIL' || err.code === 'ENOTFOUND' || err.code === 'EAI_AGAIN')
    return `${host} is not an address of this machine`;
  return `cannot listen on ${host}:${port}: ${err.message}`;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const usage = 'usage: node web/serve.mjs [--host ADDR] [--port N]';
  const stop = (why) => {
    console.error(`serve: ${why}`);
    process.exit(2);
  };
  const args = process.argv.slice(2);
  let port = 0;
  let host = '127.0.0.1';
  for (let i = 0; i < args.length; ++i) {
    const value = args[i + 1];
    if (args[i] === '--port' && value !== undefined) {
      if (!/^\d{1,5}$/.test(value) || Number(value) > 65535)
        stop(`--port wants a number from 0 to 65535 (0: a free one), not '${value}'`);
      port = Number(value);
      ++i;
    } else if (args[i] === '--host' && value) {
      host = value;
      ++i;
    } else {
      stop(usage);
    }
  }
  let server;
  try {
    ({ server } = await startServer({ host, port }));
  } catch (e) {
    stop(listenError(e, host, port));
  }
  const [first, ...more] = addressesOf(host, server.address().port);
  console.log(`Tollivar is served at ${first}  (the site at ${first}site/; Ctrl-C stops)`);
  for (const other of more) console.log(`  and at ${other}`);
}
