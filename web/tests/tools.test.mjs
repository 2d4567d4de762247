// The local server that `./play --web` and the browser tests use, and the content packer's
// whitespace stripping.
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { stripSpace } from '../../tools/strip-json-space.mjs';
import { startServer } from '../serve.mjs';

describe('the local server', () => {
  let server, url;
  before(async () => {
    const dir = mkdtempSync(join(tmpdir(), 'tollivar-serve-'));
    mkdirSync(join(dir, 'build'));
    mkdirSync(join(dir, 'site', 'videos'), { recursive: true });
    writeFileSync(join(dir, 'build', 'index.html'), '<p>game</p>');
    writeFileSync(join(dir, 'build', 'tollivar.wasm'), Buffer.from([0, 0x61, 0x73, 0x6d]));
    writeFileSync(join(dir, 'site', 'videos', 'Tollivar.html'), '<p>walkthrough</p>');
    writeFileSync(join(dir, 'secret.txt'), 'not served');
    ({ server, url } = await startServer({ root: join(dir, 'build'), site: join(dir, 'site') }));
  });
  after(() => new Promise((ok) => server.close(ok)));

  // Raw paths: fetch() would tidy "/../" away before sending.
  const get = (path) => new Promise((ok, fail) => {
    const req = request(url + path.replace(/^\//, ''), { path }, (res) => {
      let body = '';
      res.on('data', (d) => { body += d; });
      res.on('end', () => ok({ status: res.statusCode, type: res.headers['content-type'], body }));
    });
    req.on('error', fail);
    req.end();
  });

  const cases = [
    ['/', 200, /text\/html/, 'game'],
    ['/tollivar.wasm', 200, /application\/wasm/, null],
    ['/site/videos/Tollivar.html', 200, /text\/html/, 'walkthrough'],
    ['/site', 301, null, null],
    ['/missing.js', 404, null, null],
    ['/../secret.txt', 404, null, null],
    ['/site/../../secret.txt', 404, null, null],
    ['/%2e%2e/secret.txt', 404, null, null],
    ['/%zz', 404, null, null],
  ];
  for (const [path, status, type, text] of cases) {
    test(`GET ${path} -> ${status}`, async () => {
      const r = await get(path);
      assert.equal(r.status, status);
      if (type) assert.match(r.type, type);
      if (text) assert.match(r.body, new RegExp(text));
    });
  }

  test('listens on 127.0.0.1 at a port of its own', () => {
    assert.match(url, /^http:\/\/127\.0\.0\.1:\d+\/$/);
  });
});

test('stripping JSON whitespace keeps every token as written', () => {
  const cases = [
    ['{ "a b" : [ 1 , 2.50 ] }', '{"a b":[1,2.50]}'],
    ['"say \\" hi "  ', '"say \\" hi "'],
    ['"\\\\" ,\n\t"x"', '"\\\\","x"'],
    ['[1 2]', '[1 2]'], // two words stay two: bad JSON stays bad for the loader
    ['[ true\nfalse ]', '[true false]'],
    ['{"t":"ünïcode  ✓"}\r\n', '{"t":"ünïcode  ✓"}'],
  ];
  for (const [input, want] of cases)
    assert.equal(stripSpace(Buffer.from(input)).toString(), want, JSON.stringify(input));
});
