// The service worker in Chromium (lib/worker-suite.mjs), and the page where a browser has none.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { PHONE, startEngine } from './lib/engines.mjs';
import { contentMissing } from './lib/harness.mjs';
import { ready, runScript } from './lib/phone-suite.mjs';
import { workerSuite } from './lib/worker-suite.mjs';

workerSuite('chromium');

describe('without service workers (a browser that blocks them)', contentMissing() ? { skip: true } : {}, () => {
  let env = null;
  before(async () => { env = await startEngine('chromium'); });
  after(async () => { await env?.close(); });

  test('the page starts and plays as without a worker', async () => {
    const tab = await env.engine.open(env.proxy.url, {
      width: PHONE.long, height: PHONE.short, context: { serviceWorkers: 'block' },
    });
    try {
      assert.equal((await ready(tab)).ok, true);
      const played = await runScript(tab, 'wait 15000\nexpect label playpage\n');
      assert.equal(played.code, 0, played.lines.join('\n'));
      assert.equal(await tab.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => !!r)), false);
      assert.deepEqual(await tab.errors(), []);
    } finally {
      await tab.close();
    }
  });
});
