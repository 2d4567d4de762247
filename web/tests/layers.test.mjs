// The canvas painter's layers (platform/web/canvas_painter.cpp, web/page.js): a picture drawn
// once into an offscreen canvas under one transform and composited under another, against the
// same picture drawn directly under the second, on the test hook's off-page canvas
// (window.tollivar.layerProbe).
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { gameBrowser, openPage } from './lib/harness.mjs';
import { AS_HEADLESS } from './lib/routes.mjs';

const browser = gameBrowser();

/** Translate, rotate (degrees), scale: as the runtime places a clip. */
function at(x, y, scale = 1, rotation = 0) {
  const r = (rotation * Math.PI) / 180;
  return [Math.cos(r) * scale, Math.sin(r) * scale, -Math.sin(r) * scale, Math.cos(r) * scale, x, y];
}

/**
 * In the page: the probe drawn through a layer and directly; {worst (the largest channel
 * difference), farOff (pixels more than 32 levels apart)}, over the whole canvas or the pixel
 * rect `probe.only` ([x, y, w, h]).
 */
function layerBesideDirect(probe) {
  const pixels = (layered) => {
    const c = window.tollivar.layerProbe({ ...probe, layered });
    const [x, y, w, h] = probe.only || [0, 0, c.width, c.height];
    return c.getContext('2d').getImageData(x, y, w, h).data;
  };
  const a = pixels(true), b = pixels(false);
  let worst = 0, farOff = 0;
  for (let i = 0; i < a.length; i += 4) {
    const d = Math.max(Math.abs(a[i] - b[i]), Math.abs(a[i + 1] - b[i + 1]), Math.abs(a[i + 2] - b[i + 2]));
    worst = Math.max(worst, d);
    if (d > 32) ++farOff;
  }
  return { worst, farOff };
}

describe('layers in the browser', browser.suite, () => {
  test('a layer is the direct drawing: copied where moved by whole pixels, filtered elsewhere', async () => {
    const { context, page, ready } = await openPage(browser.env, AS_HEADLESS);
    try {
      assert.equal(ready.ok, true, ready.error);
      // Filtered, only the art's edges may be more than 32 levels off, at fewer pixels than the
      // art drawn a pixel out of place is (measured: 313 at scale 1, 455 scaled by 1.25).
      const cases = [
        ['in place', at(40.25, 50.5), at(40.25, 50.5), 1, 2, 0],
        ['moved by whole pixels', at(40.25, 50.5), at(375.25, 241.5), 1, 2, 0],
        ['moved by whole pixels, scaled and turned', at(40.3, 50.6, 1.3, 20), at(168.3, 80.6, 1.3, 20), 1, 2, 0],
        ['in part beyond the edge when drawn, moved in', at(-10, 50), at(200, 50), 1, 2, 0],
        ['half a pixel', at(40, 50), at(60.5, 55.5), 1, 128, 160],
        ['scaled by 1.25, turned', at(40, 50), at(160, 160, 1.25, 10), 1, 128, 300],
      ];
      for (const [name, drawn, shown, alpha, worst, farOff] of cases) {
        const r = await page.evaluate(layerBesideDirect, { drawn, shown, alpha });
        assert.ok(r.worst <= worst && r.farOff <= farOff, `${name}: ${JSON.stringify(r)}`);
      }
      // Faded, the layer's alpha applies to the group (where fills overlap it differs from
      // fading each): where one fill lies alone, it is that fill faded.
      const alone = await page.evaluate(layerBesideDirect,
        { drawn: at(100, 100, 3), shown: at(300, 100, 3), alpha: 0.4, only: [244, 56, 14, 4] });
      assert.ok(alone.worst <= 2, `faded: ${JSON.stringify(alone)}`);
      assert.deepEqual(page.errors, []);
    } finally {
      await context.close();
    }
  });
});
