// What must hold in every engine, on a phone: the page loads without an error, a real tap
// starts the game, the walkthrough plays to the end in the page, the upright screen covers the
// game (its clock held) and goes when the phone is turned, a failed download shows what failed
// and a retry that then plays, the manifest and icons are served as declared, and the quit
// notice's button starts a new game. Each engine's test file runs it with its own browser.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { PHONE, startEngine } from './engines.mjs';
import { buildDir, contentMissing, playFiles, repo, stepBesideWhole, STRIP_TOLERANCE } from './harness.mjs';
import { AS_HEADLESS, toMain } from './routes.mjs';

const TO_MAIN = toMain(2000);

export const shotsDir = join(buildDir, 'compare', 'phone');
const walkthrough = 'tests/play/walkthrough.play';

/**
 * Polls `fn(arg)` in the tab until it returns something truthy; returns that. A page that is
 * being replaced (a reload) answers nothing yet.
 */
export async function waitIn(tab, fn, arg, what, timeout = 10000) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const v = await tab.evaluate(fn, arg).catch(() => null);
    if (v) return v;
    if (Date.now() > deadline) throw new Error(`${what}: not within ${timeout} ms`);
    await new Promise((ok) => setTimeout(ok, 50));
  }
}

export function ready(tab) {
  return tab.evaluate(() => (window.tollivar ? window.tollivar.ready : { ok: false, error: 'no test hook' }));
}

export async function runScript(tab, text, file = 'page') {
  return tab.evaluate(([t, f, files]) => {
    const r = window.tollivar.runScript(t, { file: f, files });
    return { code: r.code, lines: r.lines };
  }, [text, file, playFiles()]);
}

/** A real tap at the centre of the clip a play-script PATH names. */
export async function tapClip(tab, path) {
  const p = await tab.evaluate((clip) => {
    const c = window.tollivar.centreOf(clip);
    if (c.error || !c.shown) return { error: c.error || `${clip} is not shown` };
    const box = document.getElementById('canvas').getBoundingClientRect();
    return { x: box.left + (c.x * box.width) / 960, y: box.top + (c.y * box.height) / 640 };
  }, path);
  if (p.error) throw new Error(p.error);
  await tab.tap(p.x, p.y);
}

/** A real tap at the centre of an element of the page. */
export async function tapElement(tab, selector) {
  const p = await tab.evaluate((sel) => {
    const e = document.querySelector(sel);
    if (!e || e.hidden) return null;
    const r = e.getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  }, selector);
  if (!p) throw new Error(`${selector} is not shown`);
  await tab.tap(p.x, p.y);
}

/** In the page: whether the element `sel` is shown. */
function shown(sel) {
  const e = document.querySelector(sel);
  return !!e && !e.hidden && getComputedStyle(e).display !== 'none';
}

const sideways = { width: PHONE.long, height: PHONE.short };
const upright = { width: PHONE.short, height: PHONE.long };

/** Registers the suite for one engine ('chromium', 'firefox' or 'webkit'). */
export function phoneSuite(name) {
  const missing = contentMissing();
  const options = missing ? { skip: `the game's content does not load: ${missing}` } : {};
  let env = null;
  before(async () => { if (!missing) env = await startEngine(name); });
  after(async () => { await env?.close(); });

  /** A tab at `path` below the server, on the phone held `how` (sideways unless told). */
  async function open(path, how = sideways) {
    return env.engine.open(env.proxy.url + path, how);
  }

  describe(`on a phone in ${name}`, options, () => {
    test('the page loads and a real tap starts the game, without an error', async (t) => {
      const tab = await open('');
      try {
        const r = await ready(tab);
        assert.equal(r.ok, true, r.error);
        t.diagnostic(`${name}: first frame ${r.firstFrameMs.toFixed(0)} ms after page load`);
        assert.equal(await tab.evaluate(shown, '#status'), false, 'the loading screen stays');
        assert.equal(await tab.evaluate(() => document.getElementById('bar').style.width), '100%');
        const wait = await runScript(tab, 'wait 15000\nexpect label playpage\n');
        assert.equal(wait.code, 0, wait.lines.join('\n'));
        await tapClip(tab, 'play_btn');
        await waitIn(tab, () => window.tollivar.label() === 'instrcutionpage', null, 'the tap on play');
        await tapClip(tab, 'next_btns');
        await waitIn(tab, () => window.tollivar.label() === 'main', null, 'the tap on next');
        const phone = await tab.evaluate(() => window.tollivar.phone());
        assert.equal(phone.phoneOrTablet, true);
        assert.equal(phone.upright, false);
        if (env.engine.fullscreen && env.engine.touch)
          assert.equal(phone.fullscreenAsked, true, 'the first tap asks for full screen');
        await tab.screenshot(join(shotsDir, `${name}-sideways.png`));
        assert.deepEqual(await tab.errors(), []);
      } finally {
        await tab.close();
      }
    });

    test('held upright the game is covered and its clock holds; turned, it plays on', async () => {
      const tab = await open(AS_HEADLESS);
      try {
        assert.equal((await ready(tab)).ok, true);
        const start = await runScript(tab, TO_MAIN + 'expect root timerunss 2\n');
        assert.equal(start.code, 0, start.lines.join('\n'));
        assert.equal((await tab.evaluate(() => window.tollivar.state())).architecture, 'ARM');

        await tab.resize(upright.width, upright.height);
        await waitIn(tab, shown, '#upright', 'the upright screen');
        const covered = await tab.evaluate(() => ({
          text: document.getElementById('upright').innerText.trim(),
          active: window.tollivar.state().active,
          lifecycle: window.tollivar.state().lifecycle.slice(-1)[0],
        }));
        assert.deepEqual(covered, { text: 'Turn your phone sideways to play', active: false, lifecycle: 'deactivate' });
        await tab.screenshot(join(shotsDir, `${name}-upright.png`));
        const held = await runScript(tab, 'wait 3000\nexpect root timerunss 2\n');
        assert.equal(held.code, 0, 'the clock counted behind the upright screen: ' + held.lines.join('\n'));

        await tab.resize(sideways.width, sideways.height);
        await waitIn(tab, () => window.tollivar.state().active, null, 'the game back when turned');
        assert.equal(await tab.evaluate(shown, '#upright'), false);
        const on = await runScript(tab, 'wait 2000\nexpect root timerunss 4\n');
        assert.equal(on.code, 0, on.lines.join('\n'));
        assert.deepEqual(await tab.errors(), []);
      } finally {
        await tab.close();
      }
    });

    // The screen's kept pictures (the backdrop, the fire's memos) live in the engine's
    // offscreen canvases: after every frame by the fire the screen is the whole redraw.
    // WebKitGTK draws one pixel of a flame up to 44 levels apart in a strip in some frames of
    // the fire's first lap (5, 17 of its 24), with kept pixels or without them: drawing every
    // strip directly, as the page did before it kept pixels, is off at the same pixels, and so
    // is a strip drawn under a plain clip instead of on the scratch canvas.
    const knownOff = name === 'webkit'
      ? { todo: 'WebKitGTK: one pixel of a flame off the whole redraw in a strip' } : {};
    test('by the fire of room main every frame on the screen is the whole redraw', knownOff, async (t) => {
      const tab = await open(AS_HEADLESS);
      try {
        assert.equal((await ready(tab)).ok, true);
        const start = await runScript(tab, TO_MAIN);
        assert.equal(start.code, 0, start.lines.join('\n'));
        let worst = 0;
        const off = [];
        for (let f = 1; f <= 90; ++f) {
          const s = await tab.evaluate(stepBesideWhole, [f === 1 ? 0 : 1000 / 30, STRIP_TOLERANCE]);
          assert.equal(s.error, undefined, s.error);
          if (s.off > 0) off.push(`frame ${f}: ${s.off} pixels, the first at ${s.at}`);
          worst = Math.max(worst, s.worst);
        }
        const state = await tab.evaluate(() => window.tollivar.state());
        t.diagnostic(`${name}: ${state.backing.join('x')} pixels, largest channel difference ` +
          `${worst}, kept ${JSON.stringify(state.kept)}`);
        assert.deepEqual(off, [], `more than ${STRIP_TOLERANCE} levels off the whole redraw`);
        assert.ok(state.kept.entries >= 2, `the screen's painter keeps ${JSON.stringify(state.kept)}`);
        assert.deepEqual(await tab.errors(), []);
      } finally {
        await tab.close();
      }
    });

    const written = readFileSync(join(repo, walkthrough), 'utf8');
    test('the walkthrough plays to the end screen in the page', async (t) => {
      const tab = await open(AS_HEADLESS);
      try {
        assert.equal((await ready(tab)).ok, true);
        const started = Date.now();
        const r = await runScript(tab, written, walkthrough);
        assert.equal(r.code, 0, r.lines.slice(-5).join('\n'));
        t.diagnostic(`${name}: the walkthrough's ${r.lines.length} expectations held in ${Date.now() - started} ms`);
        assert.equal(await tab.evaluate(() => window.tollivar.label()), 'finalpages');
      } finally {
        await tab.close();
      }
    });

    // The hint's page opens inside the tap that asked for it: the yes of the hint's offer with
    // no video to show, and the close of a video that was shown. The page's window.open is
    // replaced by a recorder that lets every window through and notes the event it ran in.
    test('the hint\'s page opens inside the tap that asked for it, and no later tap opens one', async () => {
      const tab = await open(AS_HEADLESS);
      const record = () => {
        window.__opened = [];
        window.open = function (url) {
          const a = navigator.userActivation;
          window.__opened.push({ url: String(url), during: window.event ? window.event.type : null,
            active: a ? a.isActive : null });
          return {};
        };
      };
      const opened = () => window.__opened;
      const isShown = (path) => window.tollivar.centreOf(path).shown === true;
      const gesture = name === 'webkit' ? ['mouseup', 'touchend'] : ['touchend'];
      const wantPage = (list, fragment, what) => {
        assert.equal(list.length, 1, `${what}: ${JSON.stringify(list)}`);
        assert.ok(list[0].url.endsWith('/videos/Tollivar.html' + fragment), list[0].url);
        assert.ok(gesture.includes(list[0].during), `${what}: opened during ${list[0].during}`);
        assert.notEqual(list[0].active, false, `${what}: opened without the tap's activation`);
      };
      try {
        assert.equal((await ready(tab)).ok, true);
        const start = await runScript(tab, TO_MAIN + 'video nofill\n');
        assert.equal(start.code, 0, start.lines.join('\n'));
        await tab.evaluate(record);
        await tapClip(tab, 'walk_btn');
        await waitIn(tab, isShown, 'watch_vid..vid_Btn', 'the hint\'s offer');
        assert.deepEqual(await tab.evaluate(opened), [], 'the bulb alone opens no page');
        await tapClip(tab, 'watch_vid..vid_Btn');
        wantPage(await tab.evaluate(opened), '#study-picture', 'the yes without a video');
        assert.equal(await tab.evaluate(isShown, 'pageNotice'), false, 'the no-browser notice came');
        // The next tap goes into the picture and opens nothing.
        await tapClip(tab, 'Clip1.mv1');
        const after = await runScript(tab, 'wait 300\nexpect var WheelClue true\n');
        assert.equal(after.code, 0, after.lines.join('\n'));
        assert.equal((await tab.evaluate(opened)).length, 1, 'a later tap opened a page');

        // A video shown (the service, told it holds none, asks again after 30 s): its close
        // opens the page at the next step.
        const shown = await runScript(tab, 'tap Down_btn\nwait 31000\nvideo fill\ntap walk_btn\n' +
          'tap watch_vid..vid_Btn\nwait 5100\nexpect shown videoAd.close_btn true\n');
        assert.equal(shown.code, 0, shown.lines.join('\n'));
        await tab.evaluate(record);
        await tapClip(tab, 'videoAd.close_btn');
        wantPage(await tab.evaluate(opened), '#room-icons', 'the video\'s close');
        assert.deepEqual(await tab.errors(), []);
      } finally {
        await tab.close();
      }
    });

    test('a failed data download says what failed, and its retry plays', async () => {
      // Refused until the retry: the page's early request (a preload) and its loader's may be
      // one request or two, as the engine has it.
      env.proxy.block('/tollivar.data', 'refuse', 1000);
      const tab = await open('');
      try {
        await waitIn(tab, shown, '#retry', 'the retry button');
        env.proxy.unblock();
        const said = await tab.evaluate(() => document.getElementById('message').textContent);
        assert.equal(said, 'Could not download the game\'s data (tollivar.data): the server answered 503 Service Unavailable.');
        assert.equal(await tab.evaluate(() => window.tollivar.error), said);
        await tapElement(tab, '#retry');
        const r = await ready(tab);
        assert.equal(r.ok, true, r.error);
        const played = await runScript(tab, 'wait 15000\nexpect label playpage\n');
        assert.equal(played.code, 0, played.lines.join('\n'));
        assert.equal(await tab.evaluate(shown, '#status'), false);
      } finally {
        await tab.close();
      }
    });

    test('the manifest, its icons and screenshots are served, each of the size it declares', async () => {
      const tab = await open('');
      try {
        const found = await tab.evaluate(async () => {
          const load = (src) => new Promise((ok) => {
            const img = new Image();
            img.onload = () => ok({ w: img.naturalWidth, h: img.naturalHeight });
            img.onerror = () => ok({ error: `${src} does not decode` });
            img.src = src;
          });
          const link = document.querySelector('link[rel="manifest"]');
          const res = await fetch(link.href);
          const manifest = await res.json();
          const icons = [];
          for (const icon of manifest.icons) {
            const url = new URL(icon.src, link.href).href;
            const r = await fetch(url);
            icons.push({ ...icon, type: r.headers.get('Content-Type'), got: await load(url) });
          }
          const screenshots = [];
          for (const shot of manifest.screenshots || [])
            screenshots.push({ ...shot, got: await load(new URL(shot.src, link.href).href) });
          const pageIcons = [];
          for (const l of document.querySelectorAll('link[rel="icon"], link[rel="apple-touch-icon"]'))
            pageIcons.push({ rel: l.rel, sizes: l.getAttribute('sizes'), got: await load(l.href) });
          return { status: res.status, manifest, icons, pageIcons, screenshots };
        });
        assert.equal(found.status, 200);
        const m = found.manifest;
        assert.deepEqual([m.name, m.short_name, m.display, m.orientation, m.start_url],
          ['Tollivar', 'Tollivar', 'fullscreen', 'landscape', './']);
        assert.match(m.background_color, /^#[0-9a-f]{6}$/);
        assert.match(m.theme_color, /^#[0-9a-f]{6}$/);
        assert.equal(m.id, './');
        assert.ok(m.categories.includes('games'), m.categories);
        assert.deepEqual(found.screenshots.map((x) => [x.form_factor, x.sizes, `${x.got.w}x${x.got.h}`]),
          [['wide', '960x640', '960x640'], ['wide', '960x640', '960x640']]);
        const sizes = (icons, purpose) => icons.filter((i) => i.purpose === purpose).map((i) => i.sizes).sort();
        assert.deepEqual(sizes(found.icons, 'any'), ['192x192', '512x512']);
        assert.deepEqual(sizes(found.icons, 'maskable'), ['192x192', '512x512']);
        for (const icon of [...found.icons, ...found.pageIcons]) {
          assert.equal(icon.got.error, undefined, icon.got.error);
          assert.equal(`${icon.got.w}x${icon.got.h}`, icon.sizes, JSON.stringify(icon));
        }
        for (const icon of found.icons) assert.equal(icon.type, 'image/png');
        assert.deepEqual(found.pageIcons.map((i) => i.rel).sort(), ['apple-touch-icon', 'icon', 'icon']);
      } finally {
        await tab.close();
      }
    });

    test('quitting ends the game with a notice whose button starts a new game', async () => {
      const tab = await open(AS_HEADLESS);
      try {
        assert.equal((await ready(tab)).ok, true);
        const quit = await runScript(tab, TO_MAIN + 'tap pause_btn\ntap pauseBg..okBtn\n');
        assert.equal(quit.code, 0, quit.lines.join('\n'));
        await waitIn(tab, shown, '#again', 'the end notice\'s button');
        assert.equal(await tab.evaluate(() => document.getElementById('message').textContent),
          'The game has ended.');
        await tab.screenshot(join(shotsDir, `${name}-ended.png`));
        await tab.evaluate(() => { window.__before = true; });
        await tapElement(tab, '#again');
        await waitIn(tab, () => !window.__before && window.tollivar && window.tollivar.firstFrameMs !== null,
          null, 'a new page');
        assert.equal(await tab.evaluate(() => window.tollivar.label()), '', 'a new game from its start');
      } finally {
        await tab.close();
      }
    });
  });

  return { env: () => env, open };
}
