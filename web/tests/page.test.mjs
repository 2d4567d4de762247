// The page shell and the web platform, over the runtime's demo library (build-web/demo/):
// drawing, pointer input from touch and mouse, lifecycle, network, the back key, the
// architecture, missing browser features, play scripts in the page and the painter's
// pictures beside Cairo's.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
  SAME_PICTURE, centreOf, compareDir, comparePictures, openPage, pngDataUrl, repo, runInPage,
  runNative, saveDataUrl, stageToCss, startBrowser, withHook,
} from './lib/harness.mjs';

const DEMO = 'demo/';
const demoPlay = 'tests/play/demo/demo.play';

let env;
before(async () => { env = await startBrowser(); });
after(async () => { await env?.close(); });

async function state(page) {
  return page.evaluate(() => window.tollivar.state());
}

/** The state once `predicate` holds and the game has handled its input (two frames later). */
async function waitForState(page, predicate, what) {
  const deadline = Date.now() + 5000;
  for (;;) {
    const s = await state(page);
    if (predicate(s)) {
      await page.evaluate(() => new Promise((done) =>
        requestAnimationFrame(() => requestAnimationFrame(done))));
      return state(page);
    }
    if (Date.now() > deadline) throw new Error(`${what}: the page's state stayed ${JSON.stringify(s)}`);
    await page.waitForTimeout(20);
  }
}

describe('the page', () => {
  test('as a player gets it, has no test hook, and its globals are the ones web/README.md lists', async () => {
    // The names in the first sentence of the README's paragraph that begins so.
    const readme = readFileSync(join(repo, 'web/README.md'), 'utf8');
    const line = readme.split('\n\n').find((p) => p.startsWith('A player\'s page has these globals:'));
    assert.ok(line, 'web/README.md lists the page\'s globals');
    const listed = [...line.split('. ')[0].matchAll(/`([A-Za-z_$][\w$]*)`/g)].map((m) => m[1]).sort();
    const context = await env.browser.newContext({ viewport: { width: 960, height: 640 } });
    try {
      const page = await context.newPage();
      const errors = [];
      page.on('pageerror', (e) => errors.push(e.message));
      await page.goto(env.url + 'no-such-page'); // a page of the same origin, of no script
      const blank = await page.evaluate(() => Object.getOwnPropertyNames(window));
      await page.goto(env.url);
      // The first frame hides the status screen; then every script has run.
      await page.waitForFunction(() => document.getElementById('status').hidden, null, { timeout: 20000 });
      const globals = await page.evaluate(() => Object.getOwnPropertyNames(window));
      const added = globals.filter((n) => !blank.includes(n)).sort();
      assert.deepEqual(added, listed);
      for (const name of ['tollivar', 'Module', 'FS', 'HEAP8', 'HEAPU8', 'HEAPF64', 'ccall'])
        assert.equal(await page.evaluate((n) => n in window, name), false, name);
      assert.deepEqual(errors, []);
      // The same page opened for tests has the hook.
      await page.goto(withHook(env.url));
      assert.equal((await page.evaluate(() => window.tollivar.ready)).ok, true);
    } finally {
      await context.close();
    }
  });

  test('draws its first frame on a backing store at the device pixel ratio', async (t) => {
    const { context, page, ready } = await openPage(env, DEMO,
      { viewport: { width: 800, height: 450 }, deviceScaleFactor: 2 });
    try {
      assert.equal(ready.ok, true, ready.error);
      t.diagnostic(`demo page: first frame ${ready.firstFrameMs.toFixed(0)} ms after page load`);
      const s = await state(page);
      assert.deepEqual(s.backing, [1600, 900]);
      assert.ok(s.framesDrawn >= 1);
      assert.equal(await page.locator('#status').isHidden(), true, 'the loading indicator stays');
      const styles = await page.evaluate(() => {
        const b = getComputedStyle(document.body);
        return { touch: b.touchAction, select: b.userSelect, overflow: b.overflow };
      });
      assert.deepEqual(styles, { touch: 'none', select: 'none', overflow: 'hidden' });
      assert.deepEqual(page.errors, []);
    } finally {
      await context.close();
    }
  });

  // 800x450 is not the stage's shape: each axis has its own scale (1.2 and 1.42 units a pixel).
  for (const how of ['touch', 'mouse']) {
    test(`a ${how} tap lands where it is, each axis fitted on its own, as one press`, async () => {
      const { context, page } = await openPage(env, DEMO, { viewport: { width: 800, height: 450 } });
      try {
        await page.evaluate(() => {
          window.prevented = [];
          window.addEventListener('touchstart', (e) => window.prevented.push(e.defaultPrevented));
        });
        const c = await centreOf(page, 'go_btn');
        const p = await stageToCss(page, c.x, c.y);
        if (how === 'touch') await page.touchscreen.tap(p.x, p.y);
        else await page.mouse.click(p.x, p.y);
        const s = await waitForState(page, (x) => x.releases === 1, 'no release arrived');
        assert.equal(s.presses, 1, 'a tap is one press, without made-up mouse events');
        assert.equal(s.pointer.down, false);
        // Touch and mouse positions reach the page in whole CSS pixels.
        assert.ok(Math.abs(s.pointer.x - c.x) <= 1.2, `x ${s.pointer.x} for ${c.x}`);
        assert.ok(Math.abs(s.pointer.y - c.y) <= 1.43, `y ${s.pointer.y} for ${c.y}`);
        if (how === 'touch')
          assert.deepEqual(await page.evaluate(() => window.prevented), [true],
            'a touch must not scroll, zoom or select');
      } finally {
        await context.close();
      }
    });
  }

  test('only the first finger is the pointer', async () => {
    const { context, page } = await openPage(env, DEMO);
    try {
      const cdp = await context.newCDPSession(page);
      const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
      const a = { x: 200, y: 150, id: 1 }, b = { x: 700, y: 500, id: 2 };
      await touch('touchStart', [a]);
      await touch('touchStart', [a, b]);
      await touch('touchMove', [{ ...a, x: 300, y: 250 }, { ...b, x: 650, y: 450 }]);
      await touch('touchEnd', []);
      const s = await waitForState(page, (x) => x.releases >= 1, 'no release arrived');
      assert.equal(s.presses, 1);
      assert.equal(s.releases, 1);
      assert.deepEqual([s.pointer.x, s.pointer.y], [300, 250], 'the pointer follows the first finger');
    } finally {
      await context.close();
    }
  });

  test('hidden and shown, Escape, offline and online reach the game', async () => {
    const { context, page } = await openPage(env, DEMO);
    try {
      const visibility = (hidden) => page.evaluate((h) => {
        Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
        Object.defineProperty(document, 'visibilityState', {
          configurable: true, get: () => (h ? 'hidden' : 'visible'),
        });
        document.dispatchEvent(new Event('visibilitychange'));
      }, hidden);
      assert.deepEqual((await state(page)).lifecycle, ['invoke', 'activate']);
      await visibility(true);
      assert.equal((await state(page)).active, false);
      await visibility(false);
      await page.keyboard.press('Escape');
      await page.keyboard.press('a');
      await context.setOffline(true);
      await waitForState(page, (x) => !x.online, 'offline did not reach the game');
      assert.match(await page.locator('#announce').textContent(), /^No connection/);
      await context.setOffline(false);
      const s = await waitForState(page, (x) => x.online, 'online did not reach the game');
      assert.equal(await page.locator('#announce').textContent(), 'Connected again.');
      assert.deepEqual(s.lifecycle,
        ['invoke', 'activate', 'deactivate', 'activate', 'network', 'network']);
      assert.equal(s.backKeys, 1);
    } finally {
      await context.close();
    }
  });

  test('zooms, describes itself, keeps to its policy and names its canvas', async () => {
    const { context, page, ready } = await openPage(env, DEMO, {}, () => {
      window.refused = [];
      document.addEventListener('securitypolicyviolation', (e) => {
        window.refused.push(`${e.violatedDirective} ${e.blockedURI}`);
      });
    });
    try {
      assert.equal(ready.ok, true, ready.error);
      const played = await runInPage(page, 'wait 2000\nshot policy\n');
      assert.equal(played.code, 0, played.lines.join('\n'));
      const found = await page.evaluate(() => {
        const meta = (sel) => document.querySelector(sel)?.getAttribute('content') || '';
        const canvas = document.getElementById('canvas');
        return {
          viewport: meta('meta[name="viewport"]'),
          description: meta('meta[name="description"]'),
          policy: meta('meta[http-equiv="Content-Security-Policy"]'),
          canvas: [canvas.getAttribute('role'), canvas.getAttribute('aria-label')],
          live: ['#status', '#announce'].map((sel) => document.querySelector(sel).getAttribute('role')),
          refused: window.refused,
        };
      });
      assert.doesNotMatch(found.viewport, /maximum-scale|user-scalable/);
      assert.match(found.viewport, /width=device-width/);
      assert.ok(found.description.length >= 50, found.description);
      assert.match(found.policy, /default-src 'self'/);
      assert.doesNotMatch(found.policy, /unsafe-inline|'unsafe-eval'|sha256-@/);
      assert.deepEqual(found.refused, []);
      assert.equal(found.canvas[0], 'img');
      assert.match(found.canvas[1], /Tollivar/);
      assert.deepEqual(found.live, ['status', 'status']);
      assert.deepEqual(page.errors, []);
    } finally {
      await context.close();
    }
  });

  const phones = [
    ['an iPhone', 'Mozilla/5.0 (iPhone; CPU iPhone OS 17_5 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.5 Mobile/15E148 Safari/604.1', 0, 'ARM'],
    ['an Android phone', 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/126.0.0.0 Mobile Safari/537.36', 0, 'ARM'],
    ['an Android tablet', 'Mozilla/5.0 (Linux; Android 13; SM-X700) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/126.0.0.0 Safari/537.36', 0, 'ARM'],
    ['an iPad asking for the desktop site', 'Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.5 Safari/605.1.15', 5, 'ARM'],
    ['a Mac', 'Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.5 Safari/605.1.15', 0, 'wasm'],
    ['a Linux desktop', 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/126.0.0.0 Safari/537.36', 0, 'wasm'],
  ];
  for (const [who, userAgent, touchPoints, arch] of phones) {
    test(`${who} reports the architecture "${arch}"`, async () => {
      const { context, page } = await openPage(env, DEMO, { userAgent }, {
        content: `Object.defineProperty(Navigator.prototype, 'maxTouchPoints',
                    { configurable: true, get: () => ${touchPoints} });`,
      });
      try {
        assert.equal((await state(page)).architecture, arch);
      } finally {
        await context.close();
      }
    });
  }

  const missing = [
    ['WebAssembly', () => { delete window.WebAssembly; }, /needs WebAssembly/],
    ['the canvas', () => { HTMLCanvasElement.prototype.getContext = () => null; }, /canvas 2D/],
  ];
  for (const [what, removeIt, message] of missing) {
    test(`without ${what} the page says so`, async () => {
      const { context, page, ready } = await openPage(env, DEMO, {}, removeIt);
      try {
        assert.equal(ready.ok, false);
        assert.match(await page.locator('#status').innerText(), message);
        assert.deepEqual(page.errors, []);
      } finally {
        await context.close();
      }
    });
  }
});

describe('play scripts in the page', () => {
  const cases = [
    ['the demo script holds', readFileSync(join(repo, demoPlay), 'utf8'), demoPlay, 0, /^ok .*demo\.play:\d+ expect/],
    ['a failed expectation', 'wait 40\nexpect label nowhere\n', 'page', 1, /^FAIL page:2: expect label nowhere: found start$/],
    ['a script error', 'wait 10\njump go_btn\n', 'page', 2, /^page:2: .*jump/],
    ['a missing clip', 'tap no_such_clip\n', 'page', 2, /^page:1: .*no_such_clip/],
    ['an include that is not there', 'include gone.play\n', 'tests/play/x.play', 2, /gone\.play/],
  ];
  for (const [name, text, file, code, lastLine] of cases) {
    test(name, async () => {
      const { context, page } = await openPage(env, DEMO + '?clock=script');
      try {
        const r = await runInPage(page, text, file);
        assert.equal(r.code, code, r.lines.join('\n'));
        assert.match(r.lines.at(-1), lastLine);
      } finally {
        await context.close();
      }
    });
  }

  test('net, app and key act at once, and the network is the browser\'s again afterwards',
    async () => {
      const { context, page } = await openPage(env, DEMO + '?clock=script');
      try {
        const r = await runInPage(page, 'net off\nnet off\nnet on\nnet off\napp deactivate\nkey back\n');
        assert.equal(r.code, 0, r.lines.join('\n'));
        const s = await state(page);
        // off, on, off, then back to the browser's on: the repeated "off" changed nothing.
        assert.equal(s.lifecycle.filter((e) => e === 'network').length, 4);
        assert.equal(s.online, true);
      } finally {
        await context.close();
      }
    });
});

describe('the canvas painter beside Cairo', () => {
  test('the demo script\'s shots are the headless ones', async (t) => {
    const headlessDir = join(compareDir, 'demo-headless');
    const native = runNative(['--headless', '--script', demoPlay, '--content',
      'tests/runtime/data/demo', '--root', 'Demo', '--shots', headlessDir]);
    assert.equal(native.status, 0, native.stdout + native.stderr);

    const { context, page } = await openPage(env, DEMO + '?clock=script');
    try {
      const r = await runInPage(page, readFileSync(join(repo, demoPlay), 'utf8'), demoPlay);
      assert.equal(r.code, 0, r.lines.join('\n'));
      const names = Object.keys(r.shots).sort();
      assert.deepEqual(names, ['after_pointer', 'middle', 'start']);
      for (const name of names) {
        saveDataUrl(join(compareDir, 'demo-web', name + '.png'), r.shots[name]);
        const d = await comparePictures(page, r.shots[name], pngDataUrl(join(headlessDir, name + '.png')));
        t.diagnostic(`demo ${name}: mean difference ${(d.mean * 100).toFixed(2)}%, ` +
          `${(d.bad * 100).toFixed(2)}% of pixels far off`);
        assert.ok(d.mean < SAME_PICTURE.mean && d.bad < SAME_PICTURE.bad, `${name}: ${JSON.stringify(d)}`);
      }
      // The measure tells pictures apart: two different moments of the demo are not "the same".
      const apart = await comparePictures(page, r.shots.start, r.shots.middle);
      assert.ok(apart.mean >= SAME_PICTURE.mean || apart.bad >= SAME_PICTURE.bad, JSON.stringify(apart));
    } finally {
      await context.close();
    }
  });
});
