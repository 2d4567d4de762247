// How the game reaches the browser: the local server's compressed copies and revalidation, and
// the choice of content files that the page reads before its first frame.
import assert from 'node:assert/strict';
import { mkdtempSync, utimesSync, writeFileSync } from 'node:fs';
import { spawn } from 'node:child_process';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { gunzipSync, brotliDecompressSync, gzipSync, brotliCompressSync } from 'node:zlib';
import { after, before, describe, test } from 'node:test';

import { firstFiles } from '../../tools/first-content.mjs';
import { startServer } from '../serve.mjs';

describe('the local server sends compressed copies and revalidates', () => {
  let server, url;
  const body = 'var game = "' + 'tollivar '.repeat(500) + '";\n';
  before(async () => {
    const dir = mkdtempSync(join(tmpdir(), 'tollivar-serve-'));
    writeFileSync(join(dir, 'game.js'), body);
    writeFileSync(join(dir, 'game.js.gz'), gzipSync(body));
    writeFileSync(join(dir, 'game.js.br'), brotliCompressSync(body));
    // A copy older than its file is stale: never sent.
    writeFileSync(join(dir, 'stale.js'), body);
    writeFileSync(join(dir, 'stale.js.gz'), gzipSync('old'));
    const past = new Date(Date.now() - 60000);
    utimesSync(join(dir, 'stale.js.gz'), past, past);
    ({ server, url } = await startServer({ root: dir, site: dir }));
  });
  after(() => new Promise((ok) => server.close(ok)));

  const get = (path, headers = {}) => new Promise((ok, fail) => {
    const req = request(url + path.replace(/^\//, ''), { headers }, (res) => {
      const chunks = [];
      res.on('data', (d) => chunks.push(d));
      res.on('end', () => ok({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    });
    req.on('error', fail);
    req.end();
  });
  const decode = (r) => {
    const e = r.headers['content-encoding'];
    if (e === 'br') return brotliDecompressSync(r.body).toString();
    if (e === 'gzip') return gunzipSync(r.body).toString();
    return r.body.toString();
  };

  // [path, Accept-Encoding, encoding sent]
  const cases = [
    ['/game.js', 'gzip, deflate, br', 'br'],
    ['/game.js', 'gzip', 'gzip'],
    ['/game.js', 'br;q=0, gzip', 'gzip'],
    ['/game.js', 'identity', undefined],
    ['/game.js', '', undefined],
    ['/stale.js', 'gzip, br', undefined],
  ];
  for (const [path, accept, encoding] of cases) {
    test(`${path} for "${accept}" is sent as ${encoding || 'itself'}`, async () => {
      const r = await get(path, accept ? { 'Accept-Encoding': accept } : {});
      assert.equal(r.status, 200);
      assert.equal(r.headers['content-encoding'], encoding);
      assert.match(r.headers['content-type'], /text\/javascript/);
      assert.match(r.headers.vary, /Accept-Encoding/);
      assert.equal(Number(r.headers['content-length']), r.body.length);
      assert.equal(decode(r), body);
    });
  }

  test('a second visit with the ETag gets 304; each encoding has its own tag', async () => {
    const first = await get('/game.js', { 'Accept-Encoding': 'br' });
    const etag = first.headers.etag;
    assert.ok(etag, 'an ETag');
    assert.match(first.headers['cache-control'], /no-cache/);
    const again = await get('/game.js', { 'Accept-Encoding': 'br', 'If-None-Match': etag });
    assert.equal(again.status, 304);
    assert.equal(again.body.length, 0);
    const gz = await get('/game.js', { 'Accept-Encoding': 'gzip', 'If-None-Match': etag });
    assert.equal(gz.status, 200, 'the Brotli copy\'s tag does not stand for the gzip one');
    assert.notEqual(gz.headers.etag, etag);
  });
});

describe('the files read before the first frame', () => {
  const cls = (places) => ({
    frames: 3,
    layers: [{ keys: places.map(([frame, name]) => ({ frame, instance: { class: name } })) }],
  });
  const library = {
    'shell.json': { classes: { Root: cls([[1, 'Splash'], [2, 'Title']]), Splash: cls([[3, 'Logo']]) } },
    'art.json': { classes: { Logo: cls([]) } },
    'rooms/a.json': { classes: { Title: cls([[1, 'Room']]), Room: cls([]) } },
    'sounds.json': { sounds: { tap: {} } },
  };
  // [what, library, root, files]
  const cases = [
    ['the root, what its first frame places on any frame, and the sounds', library, 'Root',
      ['art.json', 'shell.json', 'sounds.json']],
    ['a root placing a class that is missing: everything', { ...library,
      'shell.json': { classes: { Root: cls([[1, 'Nowhere']]) } } }, 'Root', Object.keys(library).sort()],
    ['a class defined twice: everything', { ...library,
      'more.json': { classes: { Logo: cls([]) } } }, 'Root', [...Object.keys(library), 'more.json'].sort()],
    ['no such root: everything', library, 'Other', Object.keys(library).sort()],
    ['built-in classes need no file', { 'a.json': { classes: { Root: cls([[1, '@text']]) } },
      'b.json': { classes: { B: cls([]) } } }, 'Root', ['a.json']],
  ];
  for (const [what, docs, root, want] of cases)
    test(what, () => assert.deepEqual(firstFiles(docs, root), want));
});

describe('the local server outlives downloads cut mid-file', () => {
  // The server runs in a child with 64 descriptors: each cut download whose file stayed open
  // would take one for good, and at the limit the server would die or refuse every file.
  const kCuts = 300;
  let child, url, dir;
  const size = 4 << 20;
  before(async () => {
    dir = mkdtempSync(join(tmpdir(), 'tollivar-cuts-'));
    writeFileSync(join(dir, 'big.data'), Buffer.alloc(size, 7));
    const serve = new URL('../serve.mjs', import.meta.url).href;
    const main = `const { startServer } = await import(${JSON.stringify(serve)});
      const { url } = await startServer({ root: ${JSON.stringify(dir)}, site: ${JSON.stringify(dir)} });
      console.log(url);`;
    child = spawn('sh', ['-c', 'ulimit -n 64 && exec "$0" --input-type=module -e "$1"', process.execPath, main],
      { stdio: ['ignore', 'pipe', 'inherit'] });
    url = await new Promise((ok, fail) => {
      let out = '';
      child.stdout.on('data', (d) => {
        out += d;
        if (out.includes('\n')) ok(out.trim());
      });
      child.once('exit', (code) => fail(new Error(`the server exited (${code}) before it listened`)));
    });
  });
  after(() => child.kill());

  /** Reads the first chunk of the big file, then drops the connection. */
  const cut = () => new Promise((ok, fail) => {
    const req = request(url + 'big.data', { agent: false }, (res) => {
      res.once('data', () => {
        req.destroy();
        ok(res.statusCode);
      });
    });
    req.on('error', (e) => (req.destroyed ? null : fail(e)));
    req.end();
  });
  const whole = () => new Promise((ok, fail) => {
    const req = request(url + 'big.data', { agent: false }, (res) => {
      let n = 0;
      res.on('data', (d) => (n += d.length));
      res.on('end', () => ok({ status: res.statusCode, n }));
    });
    req.on('error', fail);
    req.end();
  });

  test(`${kCuts} cut downloads, then the file is sent whole`, async () => {
    for (let i = 0; i < kCuts; ++i) assert.equal(await cut(), 200, `cut download ${i}`);
    // Give the server a moment to see the last connections go.
    await new Promise((ok) => setTimeout(ok, 200));
    assert.equal(child.exitCode, null, 'the server still runs');
    assert.deepEqual(await whole(), { status: 200, n: size });
  });
});
