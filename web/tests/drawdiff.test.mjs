// The browser's screen against a whole redraw while the player stays in a view long enough for
// every kept picture to form (the backdrop and the fire's memos, in offscreen canvases): three
// seconds in room "main" with its fire, then the framed picture above the fireplace opened over
// the fire and looked at for three seconds, closed, and room "f1" entered. Stepped frame by frame on the page's own clock; after every frame the
// screen must be the whole redraw of the same moment, within the strips' tolerance.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { gameBrowser, openPage, runInPage, stepAndCompare, STRIP_TOLERANCE as TOLERANCE } from './lib/harness.mjs';
import { AS_HEADLESS, toMain } from './lib/routes.mjs';

const TO_MAIN = toMain();

const FRAME_MS = 1000 / 30;
const SECONDS = 3;

const browser = gameBrowser();

describe('the browser screen is the whole redraw in every view', browser.suite, () => {
  // The last: a big phone held sideways, as the benchmark's.
  const screens = [[{ width: 960, height: 640 }, 1], [{ width: 960, height: 640 }, 1.5],
    [{ width: 844, height: 390 }, 3]];
  for (const [viewport, deviceScaleFactor] of screens) {
    test(`the fire, then the close-up over it, then f1, ${viewport.width}x${viewport.height} at ` +
      `${deviceScaleFactor} device pixels a CSS pixel`, async (t) => {
        const { context, page, ready } = await openPage(browser.env, AS_HEADLESS,
          { viewport, deviceScaleFactor });
        try {
          assert.equal(ready.ok, true, ready.error);
          let worst = 0, frames = 0;
          const stay = async (where) => {
            for (let f = 1; f <= SECONDS * 30; ++f) {
              const s = await stepAndCompare(page, f === 1 ? 0 : FRAME_MS, TOLERANCE);
              assert.equal(s.error, undefined, s.error);
              assert.equal(s.off, 0, `${where}, frame ${f}: ${s.off} pixels more than ` +
                `${TOLERANCE} levels off the whole redraw, the first at ${s.at}`);
              worst = Math.max(worst, s.worst);
              ++frames;
            }
          };
          const run = async (text) => {
            const r = await runInPage(page, text);
            assert.equal(r.code, 0, r.lines.join('\n'));
          };
          await run(TO_MAIN);
          await stay('room main');
          // The frames compared came from the kept pictures: the backdrop and the fire's memos.
          const kept = (await page.evaluate(() => window.tollivar.state())).kept;
          assert.ok(kept.entries >= 2, `the screen's painter keeps ${JSON.stringify(kept)}`);
          await run('tap Clip1.mv1\n');
          await stay('the framed picture open over the fire');
          await run('expect var WheelClue true\ntap Down_btn\n');
          await stay('back in room main');
          await run('tap Right_btn\n');
          await stay('walking to f1');
          await run('expect label f1\n');
          t.diagnostic(`${frames} frames compared; largest channel difference ${worst}`);
          assert.deepEqual(page.errors, []);
        } finally {
          await context.close();
        }
      });
  }
});
