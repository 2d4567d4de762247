// The local server that `./play --web` and the browser tests use, the content packer's
// whitespace stripping, the painter's codes in the page and the compiled game's wrapping.
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import { createServer as createNetServer } from 'node:net';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { execFileSync, spawn } from 'node:child_process';
import { after, before, describe, test } from 'node:test';

import { fillPage, readCodes } from '../../tools/canvas-codes.mjs';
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

describe('the local server from the command line', () => {
  const serve = join(dirname(fileURLToPath(import.meta.url)), '..', 'serve.mjs');
  /** Runs serve.mjs until it has said its first line or ended: {status, out, err}. */
  const run = (args) => new Promise((ok) => {
    const child = spawn(process.execPath, [serve, ...args], { stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '', err = '';
    child.stdout.on('data', (d) => {
      out += d;
      if (out.includes('\n')) child.kill();
    });
    child.stderr.on('data', (d) => { err += d; });
    child.on('close', (status) => ok({ status, out, err }));
  });

  test('a bad, taken or foreign address is one line and exit 2', async () => {
    const taken = createNetServer();
    await new Promise((ok) => taken.listen(0, '127.0.0.1', ok));
    const busy = String(taken.address().port);
    try {
      const cases = [
        [['--port', '65536'], /^serve: --port wants a number from 0 to 65535 \(0: a free one\), not '65536'$/],
        [['--port', '-1'], /^serve: --port wants a number/],
        [['--port', 'http'], /^serve: --port wants a number/],
        [['--port'], /^serve: usage: /],
        [['--port', busy], new RegExp(`^serve: port ${busy} on 127\\.0\\.0\\.1 is taken`)],
        [['--host', '192.0.2.254', '--port', '0'], /^serve: 192\.0\.2\.254 is not an address of this machine$/],
        [['--listen'], /^serve: usage: /],
      ];
      for (const [args, said] of cases) {
        const r = await run(args);
        assert.equal(r.status, 2, `${args.join(' ')}: ${r.err}`);
        assert.equal(r.out, '');
        assert.match(r.err, /^[^\n]*\n$/, `${args.join(' ')}: more than one line: ${r.err}`);
        assert.match(r.err.trim(), said);
      }
    } finally {
      taken.close();
    }
  });

  test('--host names where it listens; 0.0.0.0 lists this machine and its networks', async () => {
    const local = await run(['--host', '127.0.0.1']);
    assert.match(local.out, /^Tollivar is served at http:\/\/127\.0\.0\.1:\d+\/ /);
    const every = await run(['--host', '0.0.0.0']);
    assert.match(every.out, /^Tollivar is served at http:\/\/127\.0\.0\.1:\d+\/ /);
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

describe("the canvas painter's command codes", () => {
  const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
  const header = readFileSync(join(root, 'platform', 'web', 'canvas_codes.h'), 'utf8');
  const page = readFileSync(join(root, 'web', 'page.js'), 'utf8');

  test('the page reads every code of the list, and no other', () => {
    const codes = readCodes(header);
    const filled = fillPage(page, codes);
    const table = filled.match(/var Code = (\{[^}]*\});/)[1];
    assert.deepEqual(Object.entries(new Function(`return ${table};`)()), codes);
    // Every read is the number itself: the switch's cases are literals.
    assert.doesNotMatch(filled, /\bCode\.\w/);
    const number = new Map(codes);
    const cases = (text) => [...text.matchAll(/case ([\w.]+):/g)].map((m) => m[1]);
    assert.deepEqual(cases(filled), cases(page).map((c) => (c.startsWith('Code.') ? String(number.get(c.slice(5))) : c)));
  });

  test('a page or a list that disagree stops the build', () => {
    const codes = readCodes(header);
    assert.throws(() => fillPage(page.replace('case Code.Save:', 'case Code.Saved:'), codes),
      /reads unknown codes Saved/);
    assert.throws(() => fillPage(page, [...codes, ['Blur', codes.length]]), /never reads Blur/);
    assert.throws(() => fillPage(page.replace('var Code = {};', 'var Code = {}'), codes),
      /no `var Code/);
    assert.throws(() => readCodes(header.replace('X(Save, 1)', 'X(Save, 2)')), /Save is 2, not 1/);
    assert.throws(() => readCodes(header.replace('X(Save, 1)', 'X(Save,1)')), /not X\(Name/);
  });
});

describe("the compiled game's script, wrapped and minified", () => {
  const wrap = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'tools', 'wrap-web-script.mjs');
  // Emscripten's top-level declarations, and a member of the Module it was handed.
  const emitted = 'var Module = typeof Module != "undefined" ? Module : {};\n' +
    'var HEAP8 = 7;\nfunction callMain(step) { Module.ran = (Module.ran || 0) + step + HEAP8; }\ncallMain(1);\n';
  /** Runs the script as the page does: its Module from the loader, asked for once. */
  function run(text) {
    const module = {};
    let asked = 0;
    const TollivarLoader = { module: () => { ++asked; return module; } };
    new Function('TollivarLoader', text)(TollivarLoader);
    return { module, asked };
  }

  // [what, the file before]: Emscripten's output, and one a build wrapped before it minified.
  const cases = [
    ['as Emscripten wrote it', emitted],
    ['as a build before the minifying wrapped it',
      '(function (Module) { // wrapped by tools/wrap-web-script.mjs\n' + emitted + '\n})(TollivarLoader.module());\n'],
  ];
  for (const [what, before] of cases) {
    test(`${what}: wrapped once, however often the build runs, and it runs on the page's Module`, () => {
      const file = join(mkdtempSync(join(tmpdir(), 'tollivar-wrap-')), 'tollivar.js');
      writeFileSync(file, before);
      execFileSync(process.execPath, [wrap, file]);
      const once = readFileSync(file, 'utf8');
      execFileSync(process.execPath, [wrap, file]);
      assert.equal(readFileSync(file, 'utf8'), once);
      assert.ok(once.length < emitted.length, 'minified');
      assert.doesNotMatch(once, /HEAP8|callMain/); // its names are the wrapper's, shortened
      assert.deepEqual(run(once), { module: { ran: 8 }, asked: 1 });
    });
  }
});
