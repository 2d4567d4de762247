// The page's start and its sleep: a still room asks for no animation frames between its
// changes and wakes for a touch or a new size, playing the real time it slept; the content read
// after the first frame is judged as the native game judges it, with the same message; a packed
// copy changed on its way is refused with one message.
import assert from 'node:assert/strict';
import { cpSync, copyFileSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { describe, test } from 'node:test';

import { packageFiles } from '../../tools/web-package.mjs';
import { startServer } from '../serve.mjs';
import { TO_F1, buildDir, compareDir, gameBrowser, openPage, repo, runInPage, runNative, tapClip, waitForLabel, withHook } from './lib/harness.mjs';

const browser = gameBrowser();

describe('a still room sleeps', browser.suite, () => {
  test('"f1" runs about one animation frame a second, and a touch or a new size wakes it', async (t) => {
    const { context, page, ready } = await openPage(browser.env, '?video=scripted');
    try {
      assert.equal(ready.ok, true, ready.error);
      const r = await runInPage(page, TO_F1);
      assert.equal(r.code, 0, r.lines.join('\n'));
      await page.waitForTimeout(300); // the script's own changes reach the screen
      const before = await page.evaluate(() => window.tollivar.state());
      // Ends before the pickup's first glint (3.5 s after the room came, 0.4 s before the
      // script's end): the clock alone.
      await page.waitForTimeout(2500);
      const still = await page.evaluate(() => window.tollivar.state());
      const frames = still.animationFrames - before.animationFrames;
      const seconds = (still.now - before.now) / 1000;
      t.diagnostic(`${frames} animation frames and ${still.framesDrawn - before.framesDrawn} ` +
        `drawn in ${seconds.toFixed(2)} s of "f1"`);
      assert.ok(seconds > 1.4, `the clock ran ${seconds} s`); // it stands at its last tick
      // The clock's tick once a second, each frame drawing the tick it slept for, even when the
      // animation frame after the sleep is stamped before the sleep's end: no frame is spent
      // short of it (one may be, where the window starts).
      assert.ok(frames >= 2 && frames <= Math.ceil(seconds) + 1, `${frames} frames in ${seconds} s`);
      const idle = frames - (still.framesDrawn - before.framesDrawn);
      assert.ok(idle <= 1, `${idle} of ${frames} animation frames drew nothing`);

      // Woken early (a pointer moving over the room between two ticks), a frame still plays
      // all the real time since the one before.
      const t0 = await page.evaluate(() => [window.tollivar.state().now, performance.now()]);
      for (let i = 0; i < 8; ++i) {
        await page.waitForTimeout(400);
        await page.mouse.move(100 + 10 * i, 100);
      }
      await page.waitForTimeout(50);
      const t1 = await page.evaluate(() => [window.tollivar.state().now, performance.now()]);
      const played = t1[0] - t0[0], wall = t1[1] - t0[1];
      t.diagnostic(`woken 8 times: the stage played ${played.toFixed(0)} ms of ${wall.toFixed(0)} ms`);
      // The stage's clock stands at its last frame, up to one tick's sleep before t0.
      assert.ok(played > 0.85 * wall && played < wall + 1100, `${played} ms played in ${wall} ms`);

      await page.setViewportSize({ width: 700, height: 500 });
      await page.waitForFunction(() => window.tollivar.state().backing[0] === 700, null, { timeout: 3000 });

      await tapClip(page, 'Left_btn');
      assert.equal(await waitForLabel(page, 'main', 3000), 'main');
    } finally {
      await context.close();
    }
  });
});

/** A copy of the page and the compiled game over `content`, packed as the build packs it. */
function pageOver(content) {
  const dir = mkdtempSync(join(tmpdir(), 'tollivar-page-'));
  for (const f of ['index.html', 'loader.js', 'phone.js', 'page.js', 'tollivar.js', 'tollivar.wasm']) copyFileSync(join(buildDir, f), join(dir, f));
  execFileSync(join(repo, 'tools/package-web-content.sh'), [content, 'Ads', dir], {
    env: { ...process.env, NODE_PATH: '/usr/share/nodejs' },
  });
  return dir;
}

/** The content folder with `file`'s first `from` replaced by `to`. */
function brokenContent(file, from, to) {
  const dir = mkdtempSync(join(compareDir, 'content-'));
  cpSync(join(repo, 'content'), dir, { recursive: true });
  const text = readFileSync(join(dir, file), 'utf8');
  assert.ok(text.includes(from), `${file} holds ${from}`);
  const at = text.indexOf(from);
  // `to` as bytes may be no UTF-8 at all.
  writeFileSync(join(dir, file), Buffer.concat([Buffer.from(text.slice(0, at)), Buffer.from(to),
    Buffer.from(text.slice(at + from.length))]));
  return dir;
}

/** The page over the game's content, its package changed on its way by `spoil`. */
function pageWithSpoiltPackage(spoil) {
  const dir = pageOver(join(repo, 'content'));
  const data = readFileSync(join(dir, 'tollivar.data'));
  writeFileSync(join(dir, 'tollivar.data'), spoil(data));
  return dir;
}

/** One byte of the packed content changed. */
function spoilPack(data) {
  const pack = packageFiles(data).find((f) => f.path === '/content.pack');
  assert.ok(pack, 'the package holds /content.pack');
  data[(pack.start + pack.end) >> 1] ^= 0x10;
  return data;
}

describe('bad content in the page', browser.suite, () => {
  // [what, file, from, to, where]: a file read before the first frame, one after it, a
  // reference across files that only the checks after the last file find; a byte of a room
  // file spoiled (not UTF-8 either), whose classes the later files' checks then miss: the first
  // fault is the one shown, at its line and column in the file the page read (its spaces
  // taken out: `where` 'stripped').
  const cases = [
    ['a shell file', 'shell.json', '"frames": 6,', '"frames": "six",'],
    ['a room file', 'rooms/f3.json', '"frames": 1,', '"frames": "one",'],
    ['a class a room places', 'rooms/f3.json', '"class": "', '"class": "NoSuchClass'],
    ['a byte of a room file spoiled', 'rooms/f3.json', '"frames": 1,',
      Buffer.from('"frames": 1\xff', 'latin1'), 'stripped'],
  ];
  // [what, spoil, message]: the pack's own check, and the package's, which a cut finds before
  // the pack is looked at.
  const spoilt = [
    ['a packed copy changed on its way', spoilPack, "/content.pack: the page's copy of the " +
      'content is damaged (its hash is not as written): it was cut short or changed after it was packed'],
    ['the data cut short on its way', (data) => data.subarray(0, data.length - 1000),
      /^tollivar\.data: the page's copy of the game's data is damaged \(\d+ bytes of files where \d+ were written\): it was cut short or changed on its way$/],
  ];
  for (const [what, spoil, message] of spoilt) {
    test(`${what}: the page says so, once`, async () => {
      const { server, url } = await startServer({ root: pageWithSpoiltPackage(spoil), site: join(repo, 'site') });
      const context = await browser.env.browser.newContext({ viewport: { width: 960, height: 640 } });
      try {
        const page = await context.newPage();
        await page.goto(withHook(url));
        await page.waitForFunction(() => window.tollivar && window.tollivar.error, null, { timeout: 20000 });
        const shown = await page.evaluate(() => [window.tollivar.error, document.getElementById('message').textContent]);
        assert.equal(shown[1], shown[0]);
        if (typeof message === 'string') assert.equal(shown[0], message);
        else assert.match(shown[0], message);
      } finally {
        await context.close();
        await new Promise((ok) => server.close(ok));
      }
    });
  }

  for (const [what, file, from, to, where] of cases) {
    test(`${what}: the page says what the native game says`, async (t) => {
      const content = brokenContent(file, from, to);
      const probe = join(compareDir, 'loads.play');
      writeFileSync(probe, '# nothing to do: the game only has to start\n');
      const native = runNative(['--headless', '--script', probe, '--no-render', '--content', content]);
      assert.equal(native.status, 2, native.stdout);
      // The page names its files from /content; the native game from the folder it was given.
      const said = native.stderr.trim().split(content).join('/content');
      const { server, url } = await startServer({ root: pageOver(content), site: join(repo, 'site') });
      const context = await browser.env.browser.newContext({ viewport: { width: 960, height: 640 } });
      try {
        const page = await context.newPage();
        await page.goto(withHook(url));
        await page.waitForFunction(() => window.tollivar && window.tollivar.error, null, { timeout: 20000 });
        // What comes after (a play script, which reads the rest first; more frames) leaves it.
        // (A fault before the game could start leaves no game to run it.)
        const ran = await page.evaluate(() => {
          try {
            return window.tollivar.runScript('wait 100');
          } catch (e) {
            return String(e.message);
          }
        });
        await page.waitForTimeout(300);
        const shown = await page.evaluate(() => [window.tollivar.error, document.getElementById('message').textContent]);
        t.diagnostic(shown[0]);
        if (ran !== 'tollivar: the game is not running')
          assert.deepEqual(ran, { code: 2, lines: ['page: ' + shown[0]], shots: {} });
        assert.equal(shown[1], shown[0]);
        const place = (m) => (where === 'stripped' ? m.replace(/:\d+:\d+: /, ':L:C: ') : m);
        assert.equal(place(shown[0]), place(said));
      } finally {
        await context.close();
        await new Promise((ok) => server.close(ok));
      }
    });
  }
});
