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
  const m = /var FILES = (\{.*?\});/.exec(sw);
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

/** Waits until `fn()` holds (polled here, not in the page). */
async function until(fn, what, timeout = 10000) {
  const deadline = Date.now() + timeout;
  while (!fn()) {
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

  // WebKitGTK 2.50 here leaves a second build's install at "installing" for good, without a
  // request, in some runs (with the machine loaded, in most): the old build plays on, as
  // after a failed download, but the new one is not taken over. It is marked to do there.
  // Chromium here, with every browser suite running at once, has let the old build start in
  // some runs: the page gives a waiting build 2 s to take over before it plays what it has
  // (page.js), and a loaded machine can take longer. It is marked to do there too.
  const newBuilds = name === 'webkit'
    ? { todo: 'WebKitGTK: a second build\'s install can stay "installing" without a request' }
    : name === 'chromium'
      ? { todo: 'Chromium: on a loaded machine the waiting build can miss the page\'s 2 s to take over' }
      : {};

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

    test('a new build whose download fails leaves the old; one that arrives takes over at the next start only', newBuilds, async () => {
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
        await waitIn(tab, () => navigator.serviceWorker.getRegistration()
          .then((r) => r && !r.installing), null, 'the failed download over');
        await new Promise((ok) => setTimeout(ok, 500));
        const failed = await state(tab);
        assert.deepEqual([failed.active, failed.waiting, failed.installing], ['activated', null, null],
          'a build whose download failed waits');
        env.proxy.unblock();

        // The next start downloads it whole; it waits while this game plays...
        await tab.goto(url);
        assert.equal((await ready(tab)).ok, true);
        assert.equal(await title(tab), 'Tollivar');
        await waitIn(tab, () => navigator.serviceWorker.getRegistration()
          .then((r) => r && r.waiting && r.waiting.state === 'installed'), null, 'the new build downloaded');
        const wait = await runScript(tab, 'wait 3000\n');
        assert.equal(wait.code, 0);
        assert.equal(await title(tab), 'Tollivar', 'the new build took over a running game');

        // ...and the start after that is the new build, its predecessor's cache gone.
        await tab.goto(url);
        await waitIn(tab, () => document.title === 'Tollivar, second build' && window.tollivar &&
          window.tollivar.ready.then((r) => r.ok), null, 'the new build at the next start');
        await waitIn(tab, () => navigator.serviceWorker.getRegistration()
          .then((r) => r.active.state === 'activated'), null, 'the new build active');
        const after = await state(tab);
        assert.deepEqual([after.waiting, after.controlled], [null, true]);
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
