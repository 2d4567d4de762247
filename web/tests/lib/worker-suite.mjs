// The service worker in every engine: a first visit leaves the game kept; with the network cut
// the game starts from what was kept (and, where the engine can take the page offline, shows
// its own offline notice once play begins); in a tab of its own, a new build whose download
// fails leaves the old one playing; a new build that arrives whole waits while the old one
// plays and takes over at the next start. The server serves a copy of the web build that the
// test turns into a second build as a new release would.
import assert from 'node:assert/strict';
import { copyFileSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { writeWorker } from '../../../tools/web-worker.mjs';
import { PHONE, startEngine } from './engines.mjs';
import { buildDir, contentMissing } from './harness.mjs';
import { ready, runScript, waitIn } from './phone-suite.mjs';
import { AS_HEADLESS, toMain } from './routes.mjs';

/** The files the built worker keeps, by name. */
function keptFiles() {
  const sw = readFileSync(join(buildDir, 'sw.js'), 'utf8');
  const m = /\bFILES ?= ?(\{.*?\})[;,]/.exec(sw); // the worker is minified
  if (!m) throw new Error(`${buildDir}/sw.js names no files`);
  return Object.keys(JSON.parse(m[1]));
}

/** In the page: {active, waiting, installing} of the worker's registration (script states). */
function registrationState() {
  return navigator.serviceWorker.getRegistration().then((r) => r && {
    active: r.active && r.active.state,
    waiting: r.waiting && r.waiting.state,
    installing: r.installing && r.installing.state,
    controlled: !!navigator.serviceWorker.controller,
  });
}

/** Waits until `fn()` holds (polled here, not in the page), running `each()` at every poll. */
async function until(fn, what, timeout = 10000, each = async () => {}) {
  const deadline = Date.now() + timeout;
  for (;;) {
    await each();
    if (fn()) return;
    if (Date.now() > deadline) throw new Error(`${what}: not within ${timeout} ms`);
    await new Promise((ok) => setTimeout(ok, 50));
  }
}

/** Registers the suite for one engine ('chromium', 'firefox' or 'webkit'). */
export function workerSuite(name) {
  const missing = contentMissing();
  const options = missing ? { skip: `the game's content does not load: ${missing}` } : {};
  const site = mkdtempSync(join(tmpdir(), 'tollivar-worker-'));
  const files = keptFiles();
  for (const f of [...files, 'sw.js']) copyFileSync(join(buildDir, f), join(site, f));
  let env = null;
  before(async () => { if (!missing) env = await startEngine(name, { root: site }); });
  after(async () => {
    await env?.close();
    rmSync(site, { recursive: true, force: true });
  });

  /** The release after this one: the page's title says so, and the worker is written anew. */
  function release(title) {
    const page = join(site, 'index.html');
    writeFileSync(page, readFileSync(page, 'utf8').replace(/<title>[^<]*<\/title>/, `<title>${title}</title>`));
    writeWorker(site, files);
  }

  const state = (tab) => tab.evaluate(registrationState);
  const title = (tab) => tab.evaluate(() => document.title);

  /** A new tab's first visit, its worker active. */
  async function firstVisit() {
    // WebKitGTK's phone page is rewritten by the proxy, and so is not the page the build wrote.
    const tab = await env.engine.open(env.proxy.url, { width: PHONE.long, height: PHONE.short, phone: name !== 'webkit' });
    assert.equal((await ready(tab)).ok, true, 'the first visit');
    await waitIn(tab, () => navigator.serviceWorker.getRegistration()
      .then((r) => r && r.active && r.active.state === 'activated'), null, 'the worker active');
    return tab;
  }

  describe(`the service worker in ${name}`, options, () => {
    test('kept after one visit, the game starts with the network cut', async () => {
      const url = env.proxy.url;
      const tab = await firstVisit();
      try {
        // The network gone: the page and the game come from the worker's cache.
        env.proxy.cut(true);
        if (tab.offline) await tab.offline(true);
        try {
          await tab.goto(url + AS_HEADLESS);
          const r = await ready(tab);
          assert.equal(r.ok, true, `offline: ${r.error}`);
          assert.equal((await state(tab)).controlled, true);
          if (tab.offline) {
            const notice = await runScript(tab, toMain(2100) + 'expect shown popUp true\n');
            assert.equal(notice.code, 0, notice.lines.join('\n'));
          }
        } finally {
          if (tab.offline) await tab.offline(false);
          env.proxy.cut(false);
        }
      } finally {
        await tab.close();
      }
    });

    test('a new build whose download fails leaves the old; one that arrives takes over at the next start only', async () => {
      const url = env.proxy.url;
      const tab = await firstVisit();
      try {
        // A new release whose download fails: the old build plays on, and nothing waits.
        release('Tollivar, second build');
        env.proxy.block('tollivar.data', 'refuse', 1000);
        const served = env.proxy.served.length;
        await tab.goto(url);
        assert.equal((await ready(tab)).ok, true);
        assert.equal(await title(tab), 'Tollivar');
        await until(() => env.proxy.served.slice(served).some((p) => p.endsWith('tollivar.data')),
          'the new build asked for');
        // The browser's own look at the worker as the page opened and the page's own after its
        // first frame may be two tries, one after the other: each fails, and none may wait.
        const quietSince = { at: Date.now() };
        await until(() => Date.now() - quietSince.at > 1500, 'the failed downloads over', 15000, async () => {
          const now = await state(tab);
          assert.deepEqual([now.active, now.waiting], ['activated', null], 'a build whose download failed waits');
          if (now.installing) quietSince.at = Date.now();
        });
        env.proxy.unblock();

        // The next start downloads it whole (held back until the old build plays, so that the
        // download cannot finish before the page looks for a waiting build); it waits while
        // this game plays...
        env.proxy.hold('sw.js');
        try {
          await tab.goto(url);
          assert.equal((await ready(tab)).ok, true);
        } finally {
          env.proxy.release();
        }
        assert.equal(await title(tab), 'Tollivar');
        await waitIn(tab, () => navigator.serviceWorker.getRegistration()
          .then((r) => r && r.waiting && r.waiting.state === 'installed'), null, 'the new build downloaded');
        const wait = await runScript(tab, 'wait 3000\n');
        assert.equal(wait.code, 0);
        assert.equal(await title(tab), 'Tollivar', 'the new build took over a running game');

        // ...and the start after that is the new build, its predecessor's cache gone. A start
        // is first the page loaded again while its old page is still open: the waiting build is
        // asked to take over, and the page loads once more from it. Chromium stops the old
        // worker for that, and a request of the page reaching it as it stops (the browser's
        // fetch of the page's icon) starts it again; the take-over then waits until that worker
        // falls idle and stops, which it never does while DevTools is attached (Playwright is),
        // and the old build plays that start whole (3 of 40 runs with eight suites at once).
        // So in Chromium the next start is also the game opened after it was closed (no page
        // of the old build left), where the new build must take over.
        const newBuild = (what) => waitIn(tab, () => document.title === 'Tollivar, second build' &&
          window.tollivar && window.tollivar.ready.then((r) => r.ok), null, what);
        const explain = async (e) => {
          const seen = await state(tab).catch(() => null);
          return new Error(`${e.message} (title "${await title(tab).catch(() => '?')}", worker ${JSON.stringify(seen)})`);
        };
        await tab.goto(url);
        try {
          await newBuild('the new build at the next start');
        } catch (e) {
          if (name !== 'chromium') throw await explain(e);
          const r = await ready(tab);
          assert.equal(r.ok, true, `the old build at a start that it kept: ${r.error}`);
          assert.equal(await title(tab), 'Tollivar');
          await tab.goto('about:blank');
          await tab.goto(url);
          await newBuild('the new build at the start after the game was closed').catch(async (e2) => {
            throw await explain(e2);
          });
        }
        // The worker's state as the browser holds it, from a page opened after the take-over:
        // WebKitGTK, loaded, can leave the page that loaded while the worker was activating
        // with "activating" for good, where every page opened afterwards sees "activated".
        await tab.goto(new URL('/__blank.html', url).href);
        await waitIn(tab, () => navigator.serviceWorker.getRegistration()
          .then((r) => r && r.active && r.active.state === 'activated'), null, 'the new build active');
        const after = await state(tab);
        assert.deepEqual([after.waiting, after.installing, after.controlled], [null, null, true]);
        // WebKitGTK's cache storage can leave a page's call unanswered for good while the
        // worker's activation is still settling: the caches are looked at a moment later.
        await new Promise((ok) => setTimeout(ok, 1000));
        const keys = await tab.evaluate(() => window.caches.keys());
        assert.equal(keys.length, 1, `caches kept: ${keys.join(', ')}`);
      } finally {
        await tab.close();
      }
    });
  });
}
