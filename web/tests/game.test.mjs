// The game itself in the browser (build-web/): a player's real touches from the title into the
// rooms, the walkthrough play script inside the page, and room "main" beside the headless
// picture. These need the game's content to load: while the native game cannot load it either
// (art still being drawn), they are skipped with the loader's message.
import assert from 'node:assert/strict';
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, test } from 'node:test';

import {
  SAME_PICTURE, compareDir, comparePictures, gameBrowser, openPage, pngDataUrl, repo, runInPage, runNative,
  saveDataUrl, tapClip, waitForLabel,
} from './lib/harness.mjs';
import { AS_HEADLESS, toMain } from './lib/routes.mjs';

const TO_MAIN = toMain(1000) + 'shot main\n';

// What makes a play script in the page play exactly as headless (web_main.cpp).
const walkthrough = 'tests/play/walkthrough.play';

const browser = gameBrowser();

describe('the game in the browser', browser.suite, () => {
  test('real touches go from the title into room "main" and on to "f1"', async (t) => {
    const { context, page, ready } = await openPage(browser.env, '');
    try {
      assert.equal(ready.ok, true, ready.error);
      t.diagnostic(`game page: first frame ${ready.firstFrameMs.toFixed(0)} ms after page load`);
      // Nothing skips the splash; its 14 s of real time pass as virtual time.
      const wait = await runInPage(page, 'wait 15000\nexpect label playpage\n');
      assert.equal(wait.code, 0, wait.lines.join('\n'));
      const steps = [['play_btn', 'instrcutionpage'], ['next_btns', 'main'], ['Right_btn', 'f1']];
      for (const [clip, label] of steps) {
        await tapClip(page, clip);
        const now = await waitForLabel(page, label);
        t.diagnostic(`tapped ${clip}: the root shows "${now}"`);
      }
      const s = await page.evaluate(() => window.tollivar.state());
      t.diagnostic(`${s.framesDrawn} frames drawn at 960x640, ${s.meanDrawMs.toFixed(2)} ms each on average`);
      assert.deepEqual(page.errors, []);
    } finally {
      await context.close();
    }
  });

  test('on a phone the game reports "ARM" and keeps the screen awake', async () => {
    const userAgent = 'Mozilla/5.0 (iPhone; CPU iPhone OS 17_5 like Mac OS X) AppleWebKit/605.1.15 ' +
      '(KHTML, like Gecko) Version/17.5 Mobile/15E148 Safari/604.1';
    const { context, page } = await openPage(browser.env, '', { userAgent });
    try {
      const s = await page.evaluate(() => window.tollivar.state());
      assert.equal(s.architecture, 'ARM');
      assert.equal(s.keepAwake, true, 'activation on "ARM" asks to keep the device awake');
    } finally {
      await context.close();
    }
  });

  test('the page takes the hint\'s walkthrough address, at the first step not done', async () => {
    const { context, page } = await openPage(browser.env, AS_HEADLESS);
    try {
      const r = await runInPage(page, TO_MAIN + `video nofill
tap walk_btn
tap watch_vid..vid_Btn
expect shown pageNotice false
expect opened "/videos/Tollivar.html#study-picture"
`, 'hint.play');
      assert.equal(r.code, 0, r.lines.slice(-5).join('\n'));
      assert.deepEqual(page.errors, []);
    } finally {
      await context.close();
    }
  });

  const whenWritten = existsSync(join(repo, walkthrough)) ? {} : { skip: `${walkthrough} does not exist yet` };
  test('the walkthrough plays to the end screen inside the page', whenWritten,
    async (t) => {
      const { context, page } = await openPage(browser.env, AS_HEADLESS);
      try {
        const started = Date.now();
        const r = await runInPage(page, readFileSync(join(repo, walkthrough), 'utf8'), walkthrough);
        assert.equal(r.code, 0, r.lines.slice(-5).join('\n'));
        t.diagnostic(`walkthrough: ${r.lines.length} expectations held in ` +
          `${Date.now() - started} ms`);
        assert.equal(await page.evaluate(() => window.tollivar.label()), 'finalpages');
      } finally {
        await context.close();
      }
    });

  test('room "main" in the browser is the headless picture', async (t) => {
    const script = join(compareDir, 'main.play');
    writeFileSync(script, TO_MAIN);
    const native = runNative(['--headless', '--script', script, '--shots', join(compareDir, 'headless')]);
    assert.equal(native.status, 0, native.stdout + native.stderr);

    const { context, page } = await openPage(browser.env, AS_HEADLESS);
    try {
      const r = await runInPage(page, TO_MAIN);
      assert.equal(r.code, 0, r.lines.join('\n'));
      const web = join(compareDir, 'web', 'main.png');
      saveDataUrl(web, r.shots.main);
      const d = await comparePictures(page, r.shots.main, pngDataUrl(join(compareDir, 'headless', 'main.png')));
      t.diagnostic(`room main: mean difference ${(d.mean * 100).toFixed(2)}%, ` +
        `${(d.bad * 100).toFixed(2)}% of pixels far off (pictures in ${compareDir})`);
      assert.ok(d.mean < SAME_PICTURE.mean && d.bad < SAME_PICTURE.bad, JSON.stringify(d));
    } finally {
      await context.close();
    }
  });
});
