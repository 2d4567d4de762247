// The browser repaints only what changed: the screen canvas keeps its pixels, each frame draws
// the stage's damage onto them, and after every frame they must be the picture a whole redraw
// of the same moment makes. Stepped frame by frame on the page's own clock (clock=script)
// through the pickup flight in room "main", with what wipes or bypasses the screen in between
// (a shot, a new size, a lost context, the page hidden and shown); and in room "f1", where only
// the clock moves, a still frame draws nothing and touches nothing on the canvas. Nothing is
// ever copied back from the screen canvas.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { gameBrowser, openPage, runInPage, stepAndCompare, STRIP_TOLERANCE as TOLERANCE } from './lib/harness.mjs';
import { AS_HEADLESS, TO_F1, toMain } from './lib/routes.mjs';

const TO_MAIN = toMain();

const FRAME_MS = 1000 / 30;

/**
 * Counts the calls made on every 2D context, the screen's and the off-page canvases' the page
 * draws it through (window.screenCalls), so a test can tell that a still frame touched
 * nothing; and the copies taken from the screen canvas (window.screenReads), which the page
 * never reads back. Installed before the page's own scripts run.
 */
function countScreenCalls() {
  window.screenCalls = 0;
  window.screenReads = 0;
  const kinds = [window.CanvasRenderingContext2D, window.OffscreenCanvasRenderingContext2D];
  for (const proto of kinds.filter(Boolean).map((kind) => kind.prototype)) {
    for (const name of Object.getOwnPropertyNames(proto)) {
      const d = Object.getOwnPropertyDescriptor(proto, name);
      if (typeof d.value !== 'function' || name === 'constructor') continue;
      const original = d.value;
      proto[name] = function (...args) {
        ++window.screenCalls;
        if (name === 'drawImage' && args[0] && args[0].id === 'canvas') ++window.screenReads;
        return original.apply(this, args);
      };
    }
  }
}

/** Rows drawn by a frame's rects, as a share of the screen's height. */
function rowShare(r) {
  return r.drawn.reduce((sum, [, , , h]) => sum + h, 0) / r.size[1];
}

/** The screen's pixels overwritten with magenta, as a browser that dropped them leaves them. */
async function spoilScreen(page) {
  await page.evaluate(() => {
    const c = document.getElementById('canvas');
    const ctx = c.getContext('2d');
    ctx.save();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.fillStyle = '#f0f';
    ctx.fillRect(0, 0, c.width, c.height);
    ctx.restore();
  });
}

async function setHidden(page, hidden) {
  await page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', {
      configurable: true, get: () => (h ? 'hidden' : 'visible'),
    });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

const browser = gameBrowser();

describe('the browser draws only the damage', browser.suite, () => {
  // Each axis has its own scale at 800x450; 1.5 device pixels a CSS pixel puts strip edges
  // between stage units.
  const screens = [
    ['960x640 at 1.5 device pixels a CSS pixel', { width: 960, height: 640 }, 1.5],
    ['800x450 at 1 device pixel a CSS pixel', { width: 800, height: 450 }, 1],
  ];
  for (const [name, viewport, deviceScaleFactor] of screens) {
    test(`the pickup flight in "main", ${name}: every frame is the whole redraw`, async (t) => {
      const { context, page, ready } = await openPage(browser.env, AS_HEADLESS,
        { viewport, deviceScaleFactor }, countScreenCalls);
      try {
        assert.equal(ready.ok, true, ready.error);
        const r = await runInPage(page, TO_MAIN);
        assert.equal(r.code, 0, r.lines.join('\n'));
        // Whatever the script changed reaches the screen on the next frame.
        const first = await stepAndCompare(page, 0, TOLERANCE);
        assert.equal(first.off, 0, `after the script: ${JSON.stringify(first)}`);

        const tap = await runInPage(page, 'tap icon1\n');
        assert.equal(tap.code, 0, tap.lines.join('\n'));
        // What happens after a frame, by its number; the frame after it must still be the
        // whole redraw.
        const between = {
          12: ['a frame played by a script that ends with a shot',
            () => runInPage(page, 'wait 33\nshot mid\n')],
          20: ['a lost and restored context', async () => {
            await spoilScreen(page);
            await page.evaluate(() =>
              document.getElementById('canvas').dispatchEvent(new Event('contextrestored')));
          }],
          28: ['the page hidden and shown', async () => {
            await setHidden(page, true);
            await spoilScreen(page);
            await setHidden(page, false);
          }],
          36: ['a new size',
            () => page.setViewportSize({ width: viewport.width - 100, height: viewport.height - 60 })],
        };
        let partial = 0, worst = 0;
        for (let frame = 1; frame <= 50; ++frame) {
          const what = between[frame - 1];
          const s = await stepAndCompare(page, FRAME_MS, TOLERANCE);
          assert.equal(s.error, undefined, s.error);
          const where = `frame ${frame}${what ? ` (after ${what[0]})` : ''}`;
          assert.equal(s.off, 0, `${where}: ${s.off} pixels more than ${TOLERANCE} levels off ` +
            `the whole redraw, the first at ${s.at}; drawn ${JSON.stringify(s.drawn)}`);
          if (s.drawn.length > 0 && rowShare(s) < 0.9) ++partial;
          if (s.drawn.length === 0) assert.equal(s.calls, 0, `${where}: a still frame used the canvas`);
          worst = Math.max(worst, s.worst);
          if (between[frame]) await between[frame][1]();
        }
        t.diagnostic(`${partial} of 50 frames drawn in part; largest channel difference ${worst}`);
        // The flight moves every frame; most of them draw a strip, not the whole screen.
        assert.ok(partial >= 30, `only ${partial} frames were drawn in part`);
        assert.equal(await page.evaluate(() => window.screenReads), 0, 'the screen canvas was read back');
        assert.equal(await page.evaluate(() => window.tollivar.runScript('expect var IconCount 1\n').code), 0);
        assert.deepEqual(page.errors, []);
      } finally {
        await context.close();
      }
    });
  }

  test('in "f1", where only the clock moves, two seconds draw two frames', async (t) => {
    const { context, page, ready } = await openPage(browser.env, AS_HEADLESS, {}, countScreenCalls);
    try {
      assert.equal(ready.ok, true, ready.error);
      const r = await runInPage(page, TO_F1);
      assert.equal(r.code, 0, r.lines.join('\n'));
      await stepAndCompare(page, 0, TOLERANCE); // the script's own changes
      const start = await page.evaluate(() => window.tollivar.state().framesDrawn);
      const frames = [];
      for (let frame = 1; frame <= 60; ++frame) {
        const s = await stepAndCompare(page, FRAME_MS, TOLERANCE);
        assert.equal(s.off, 0, `frame ${frame}: ${JSON.stringify(s)}`);
        if (s.drawn.length === 0) assert.equal(s.calls, 0, `frame ${frame}: a still frame used the canvas`);
        else frames.push([frame, rowShare(s)]);
      }
      const end = await page.evaluate(() => window.tollivar.state().framesDrawn);
      t.diagnostic(`frames drawn in 2 s of "f1": ${JSON.stringify(frames)}`);
      assert.equal(end - start, frames.length);
      assert.ok(frames.length >= 1 && frames.length <= 2, JSON.stringify(frames));
      for (const [frame, share] of frames)
        assert.ok(share < 0.25, `frame ${frame} drew ${(share * 100).toFixed(0)}% of the rows`);
    } finally {
      await context.close();
    }
  });

  test('in "f1" on real time, two seconds draw about two frames', async (t) => {
    const { context, page, ready } = await openPage(browser.env, '?video=scripted', {}, countScreenCalls);
    try {
      assert.equal(ready.ok, true, ready.error);
      const r = await runInPage(page, TO_F1);
      assert.equal(r.code, 0, r.lines.join('\n'));
      await page.waitForTimeout(200); // the script's own changes reach the screen
      // Counted from just after a clock tick's frame, 2.5 s hold two ticks whatever a frame's
      // cost does to the phase (the game's clock moves only when a frame runs).
      const drawnBefore = await page.evaluate(() => window.tollivar.state().framesDrawn);
      await page.waitForFunction((n) => window.tollivar.state().framesDrawn > n, drawnBefore,
        { timeout: 3000 });
      const before = await page.evaluate(() => [window.tollivar.state(), window.screenCalls]);
      await page.waitForTimeout(2500);
      const after = await page.evaluate(() => [window.tollivar.state(), window.screenCalls]);
      const drawn = after[0].framesDrawn - before[0].framesDrawn;
      const seconds = (after[0].now - before[0].now) / 1000;
      t.diagnostic(`${drawn} frames drawn in ${seconds.toFixed(2)} s of real time, ` +
        `${after[1] - before[1]} calls on the canvas`);
      assert.equal(after[0].label, 'f1');
      assert.ok(seconds > 1.5, `the clock ran ${seconds} s`);
      assert.ok(drawn >= 1 && drawn <= Math.ceil(seconds) + 1, `${drawn} frames in ${seconds} s`);
    } finally {
      await context.close();
    }
  });
});
