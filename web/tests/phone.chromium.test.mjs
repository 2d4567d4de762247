// The phone's page in Chromium (playwright-core): lib/phone-suite.mjs, and what only Chromium
// can show here: a tall desktop window plays, full screen is asked once a visit, a download
// that stalls for the loader's limit fails and retries, and a cancelled touch logs no error.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { describe, test } from 'node:test';

import { PHONE } from './lib/engines.mjs';
import { saveDataUrl } from './lib/harness.mjs';
import { phoneSuite, ready, runScript, shotsDir, tapElement, waitIn } from './lib/phone-suite.mjs';

const suite = phoneSuite('chromium');

describe('in Chromium only', () => {
  test('a tall desktop window plays, without the upright screen', async () => {
    const tab = await suite.open('', { width: 500, height: 800, phone: false });
    try {
      assert.equal((await ready(tab)).ok, true);
      const s = await tab.evaluate(() => ({
        phone: window.tollivar.phone(), active: window.tollivar.state().active,
        cover: document.getElementById('upright').hidden,
      }));
      assert.deepEqual([s.phone.phoneOrTablet, s.phone.upright, s.active, s.cover], [false, false, true, true]);
    } finally {
      await tab.close();
    }
  });

  // Upright means taller than wide; a phone or tablet, a finger for the primary pointer and a
  // screen whose shorter side is at most 1024 CSS pixels.
  const devices = [
    ['a phone', { width: 390, height: 844, phone: true }, true],
    ['a large tablet', { width: 1024, height: 1366, phone: true,
      context: { screen: { width: 1024, height: 1366 } } }, true],
    ['a large touch screen', { width: 800, height: 1200, phone: true,
      context: { screen: { width: 1920, height: 1200 } } }, false],
    // A screen as small as a tablet's (playwright makes it the window's): the mouse decides.
    ['a desktop window', { width: 600, height: 900, phone: false }, false],
  ];
  for (const [who, device, covered] of devices) {
    test(`${who} held upright is ${covered ? '' : 'not '}covered`, async () => {
      const tab = await suite.open('demo/', device);
      try {
        assert.equal((await ready(tab)).ok, true);
        const s = await tab.evaluate(() => [window.tollivar.phone().upright, window.tollivar.state().active]);
        assert.deepEqual(s, [covered, !covered]);
      } finally {
        await tab.close();
      }
      // Before any script has run (here none runs), the page's style alone covers it alike.
      const bare = await suite.open('demo/', { ...device, context: { ...device.context, javaScriptEnabled: false } });
      try {
        const shown = await bare.evaluate(() => getComputedStyle(document.getElementById('upright')).display !== 'none');
        assert.equal(shown, covered, 'covered before the scripts');
      } finally {
        await bare.close();
      }
    });
  }

  test('full screen and landscape are asked at the first tap only, also after leaving', async () => {
    const tab = await suite.open('', { width: PHONE.long, height: PHONE.short });
    try {
      assert.equal((await ready(tab)).ok, true);
      assert.equal((await tab.evaluate(() => window.tollivar.phone())).fullscreenAsked, false);
      await tab.tap(100, 100);
      await waitIn(tab, () => !!document.fullscreenElement, null, 'full screen');
      const first = await tab.evaluate(() => window.tollivar.phone());
      assert.notEqual(first.lock, 'none', 'a landscape lock was asked');
      await tab.evaluate(() => document.exitFullscreen());
      await waitIn(tab, () => !document.fullscreenElement, null, 'leaving full screen');
      await tab.tap(200, 200);
      await new Promise((ok) => setTimeout(ok, 300));
      assert.equal(await tab.evaluate(() => !!document.fullscreenElement), false, 'asked again');
    } finally {
      await tab.close();
    }
  });

  test('a download that stalls is stopped after 15 s, said so, and its retry plays', async () => {
    suite.env().proxy.block('/tollivar.wasm', 'stall');
    const tab = await suite.open('');
    try {
      const started = Date.now();
      await waitIn(tab, () => Number(document.getElementById('progress').getAttribute('aria-valuenow')) > 0,
        null, 'the first bytes');
      await tab.screenshot(join(shotsDir, 'chromium-loading.png'));
      await waitIn(tab, () => !document.getElementById('retry').hidden, null, 'the retry button', 25000);
      const waited = Date.now() - started;
      assert.ok(waited >= 14000, `failed after ${waited} ms`);
      const bar = await tab.evaluate(() => Number(document.getElementById('progress').getAttribute('aria-valuenow')));
      assert.ok(bar > 0 && bar < 100, `the bar showed the part that came: ${bar}%`);
      assert.match(await tab.evaluate(() => document.getElementById('message').textContent),
        /^Could not download the game \(tollivar\.wasm\): nothing arrived for 15 s\.$/);
      await tab.screenshot(join(shotsDir, 'chromium-failed-download.png'));
      await tapElement(tab, '#retry');
      assert.equal((await ready(tab)).ok, true);
      const played = await runScript(tab, 'wait 15000\nexpect label playpage\n');
      assert.equal(played.code, 0, played.lines.join('\n'));
    } finally {
      await tab.close();
    }
  });

  test('the icons as a launcher shows them: the house inside the maskable circle', async () => {
    const tab = await suite.open('', { width: PHONE.long, height: PHONE.short });
    try {
      const r = await tab.evaluate(async () => {
        const load = (src) => new Promise((ok, fail) => {
          const img = new Image();
          img.onload = () => ok(img);
          img.onerror = fail;
          img.src = src;
        });
        const [maskable, any] = await Promise.all([load('icon-maskable-512.png'), load('icon-192.png')]);
        const c = document.createElement('canvas');
        c.width = 512 + 40 + 192;
        c.height = 512;
        const g = c.getContext('2d');
        g.fillStyle = '#dddddd';
        g.fillRect(0, 0, c.width, c.height);
        g.save();
        g.beginPath();
        g.arc(256, 256, 256 * 0.8, 0, 2 * Math.PI); // the safe zone: what every mask keeps
        g.clip();
        g.drawImage(maskable, 0, 0);
        g.restore();
        g.save();
        g.beginPath();
        g.roundRect(552, 160, 192, 192, 40);
        g.clip();
        g.drawImage(any, 552, 160);
        g.restore();
        // Lit windows: warm pixels inside the circle.
        const d = g.getImageData(56, 56, 400, 400).data;
        let warm = 0;
        for (let i = 0; i < d.length; i += 4) if (d[i] > 200 && d[i + 1] > 170 && d[i + 2] < 150) ++warm;
        return { url: c.toDataURL('image/png'), warm };
      });
      assert.ok(r.warm > 500, `${r.warm} lit pixels in the circle`);
      saveDataUrl(join(shotsDir, 'icon-installed.png'), r.url);
    } finally {
      await tab.close();
    }
  });

  test('a cancelled touch releases the pointer and logs no error', async () => {
    const tab = await suite.open('demo/', { width: PHONE.long, height: PHONE.short });
    try {
      assert.equal((await ready(tab)).ok, true);
      const cdp = await tab.page.context().newCDPSession(tab.page);
      const messages = [];
      tab.page.on('console', (m) => messages.push(`${m.type()}: ${m.text()}`));
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: 300, y: 200, id: 1 }] });
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchCancel', touchPoints: [] });
      await waitIn(tab, () => window.tollivar.state().releases === 1 && !window.tollivar.state().pointer.down,
        null, 'the release');
      assert.deepEqual(messages.filter((m) => /cancel/i.test(m)), []);
      assert.deepEqual(await tab.errors(), []);
    } finally {
      await tab.close();
    }
  });
});
