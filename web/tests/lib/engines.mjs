// The three browser engines behind one small interface, for the tests that must hold in each:
// Chromium through playwright-core, Firefox ESR through puppeteer-core over WebDriver BiDi, and
// WebKitGTK through WebKitWebDriver driving its MiniBrowser under Xvfb. One browser per engine
// per test file; a tab is a fresh page (Chromium and Firefox: a fresh browser context).
//
// In front of the game's server stands a small proxy that the tests tell to fail or stall the
// next downloads of a file (every engine fetches through it alike), and that serves the page
// under /phone/ with a phone's touch screen emulated in the page for WebKitGTK, which has no
// touch device under Xvfb (see PHONE_SHIM), and without its service worker.
import { spawn } from 'node:child_process';
import { existsSync, mkdirSync, writeFileSync } from 'node:fs';
import { createServer, request } from 'node:http';
import { createServer as createNetServer } from 'node:net';
import { dirname, join } from 'node:path';

import { buildDir, chromiumPath, repo } from './harness.mjs';
import { withHook } from './routes.mjs';
import { startServer } from '../../serve.mjs';

export const firefoxPath = process.env.FIREFOX || '/usr/bin/firefox-esr';
export const webkitDriver = process.env.WEBKIT_WEBDRIVER || '/usr/bin/WebKitWebDriver';
export const miniBrowser = process.env.MINIBROWSER ||
  '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

/** The phone every engine plays: its screen in CSS pixels, held sideways and upright. */
export const PHONE = { short: 390, long: 844 };
const ANDROID_UA = 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like ' +
  'Gecko) Chrome/126.0.0.0 Mobile Safari/537.36';
const ANDROID_FIREFOX_UA = 'Mozilla/5.0 (Android 14; Mobile; rv:128.0) Gecko/128.0 Firefox/128.0';
const IPHONE_UA = 'Mozilla/5.0 (iPhone; CPU iPhone OS 17_5 like Mac OS X) AppleWebKit/605.1.15 ' +
  '(KHTML, like Gecko) Version/17.5 Mobile/15E148 Safari/604.1';

/**
 * Run in the page before its scripts, under /phone/ only: a finger as the primary pointer and a
 * phone's screen, as Chromium's device emulation and Firefox's preferences make them natively.
 */
const PHONE_SHIM = `(function () {
  var media = window.matchMedia.bind(window);
  window.matchMedia = function (q) {
    if (!/\\(\\s*pointer\\s*:\\s*coarse\\s*\\)/.test(q)) return media(q);
    return { matches: true, media: q, onchange: null, addEventListener: function () {},
             removeEventListener: function () {}, addListener: function () {},
             removeListener: function () {}, dispatchEvent: function () { return false; } };
  };
  Object.defineProperty(Screen.prototype, 'width', { configurable: true, get: function () { return ${PHONE.short}; } });
  Object.defineProperty(Screen.prototype, 'height', { configurable: true, get: function () { return ${PHONE.long}; } });
  Object.defineProperty(Navigator.prototype, 'maxTouchPoints', { configurable: true, get: function () { return 5; } });
  // WebDriver classic hears no console: the page keeps its errors for the test.
  window.__errors = [];
  window.addEventListener('error', function (e) { window.__errors.push(e.message); });
  document.addEventListener('securitypolicyviolation', function (e) {
    window.__errors.push('refused by the policy: ' + e.violatedDirective + ' ' + e.blockedURI);
  });
  var logError = console.error.bind(console);
  console.error = function () {
    window.__errors.push(Array.prototype.join.call(arguments, ' '));
    logError.apply(null, arguments);
  };
})();`;

// ---- the proxy ---------------------------------------------------------------------------------

/** The page's uncaught errors and console errors, as they come (Playwright and Puppeteer alike). */
function collectErrors(page) {
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  return errors;
}

/**
 * The game's server (serving `root`, the web build unless told) behind a proxy.
 * `block(name, how, times)`: the next `times` requests whose path ends in `name` fail: 'refuse'
 * answers 503; 'stall' sends the headers and the first 64 KB, then nothing (the connection
 * stays open until the browser gives up or the proxy closes). (A connection cut in the middle
 * is no test: Chromium asks again by itself.) `unblock()` ends them all. `hold(name)`: requests
 * whose path ends in `name` wait, unanswered, until `release()` lets them all through.
 * `cut(on)`: while on, every connection is closed
 * unanswered, as when the network is gone. `/__blank.html` is an empty page of the origin.
 */
export async function startProxy({ root = buildDir } = {}) {
  if (!existsSync(join(root, 'tollivar.wasm')))
    throw new Error(`${root} holds no web build: run tools/build-web.sh first`);
  const { server: inner, url: innerUrl } = await startServer({ root, site: join(repo, 'site') });
  const target = new URL(innerUrl);
  const blocks = [];
  const stalled = new Set();
  const served = [];
  let cut = false;
  let held = null; // {name, waiting: [requests to answer once released]}
  const proxy = createServer(function answer(req, res) {
    if (cut) {
      req.socket.destroy();
      return;
    }
    let path = new URL(req.url, 'http://x').pathname;
    if (held && path.endsWith(held.name)) {
      held.waiting.push(() => answer(req, res));
      return;
    }
    const search = req.url.slice(req.url.indexOf('?') >= 0 ? req.url.indexOf('?') : req.url.length);
    served.push(path);
    if (path === '/__blank.html') {
      res.writeHead(200, { 'Content-Type': 'text/html', 'Cache-Control': 'no-store' }).end('<!doctype html>\n');
      return;
    }
    if (path === '/__phone-shim.js') {
      res.writeHead(200, { 'Content-Type': 'text/javascript', 'Cache-Control': 'no-store' }).end(PHONE_SHIM);
      return;
    }
    const phone = path.startsWith('/phone/');
    if (phone) path = path.slice('/phone'.length);
    const block = blocks.find((b) => b.times > 0 && path.endsWith(b.name));
    if (block) --block.times;
    if (block && block.how === 'refuse') {
      res.writeHead(503, { 'Content-Type': 'text/plain', 'Cache-Control': 'no-store' }).end('blocked\n');
      return;
    }
    // A page the proxy rewrites is asked for plain: the server sends compressed copies.
    const asked = phone ? { ...req.headers, 'accept-encoding': 'identity' } : req.headers;
    const forward = request({ host: target.hostname, port: target.port, path: path + search,
      method: req.method, headers: { ...asked, host: target.host } }, (up) => {
      const headers = { ...up.headers, 'cache-control': 'no-store' };
      const isPage = phone && /text\/html/.test(up.headers['content-type'] || '');
      if (!block && !isPage) {
        res.writeHead(up.statusCode, headers);
        up.pipe(res);
        return;
      }
      const chunks = [];
      up.on('data', (c) => chunks.push(c));
      up.on('end', () => {
        let body = Buffer.concat(chunks);
        if (isPage) {
          // A page other than the build's is no page for its service worker (the worker would
          // refuse it), so the phone's page starts without one.
          body = Buffer.from(body.toString('utf8')
            .replace('<script', '<script src="/__phone-shim.js"></script>\n<script')
            .replace(/ data-worker="[^"]*"/, ''));
          delete headers['content-length'];
        }
        if (!block) {
          res.writeHead(up.statusCode, headers).end(body);
          return;
        }
        res.writeHead(up.statusCode, { ...headers, 'content-length': String(body.length) });
        res.write(body.subarray(0, Math.min(65536, body.length - 1)));
        stalled.add(res);
      });
    });
    forward.on('error', () => res.destroy());
    req.pipe(forward);
  });
  await new Promise((ok) => proxy.listen(0, '127.0.0.1', ok));
  return {
    url: `http://127.0.0.1:${proxy.address().port}/`,
    served,
    block(name, how, times = 1) { blocks.push({ name, how, times }); },
    unblock() { blocks.length = 0; },
    hold(name) { held = { name, waiting: [] }; },
    release() {
      const waiting = held ? held.waiting : [];
      held = null;
      for (const go of waiting) go();
    },
    cut(on) { cut = on; },
    async close() {
      for (const res of stalled) res.destroy();
      proxy.closeAllConnections?.();
      await new Promise((ok) => proxy.close(ok));
      await new Promise((ok) => inner.close(ok));
    },
  };
}

function freePort() {
  return new Promise((ok, fail) => {
    const s = createNetServer();
    s.once('error', fail);
    s.listen(0, '127.0.0.1', () => { const { port } = s.address(); s.close(() => ok(port)); });
  });
}

function savePng(file, buffer) {
  mkdirSync(dirname(file), { recursive: true });
  writeFileSync(file, buffer);
}

// ---- Chromium ------------------------------------------------------------------------------

async function chromiumEngine() {
  const { chromium } = await import('playwright-core');
  const args = ['--disable-gpu', '--disable-background-networking', '--disable-component-update',
    '--no-first-run', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await chromium.launch({ executablePath: chromiumPath, headless: true, args });
  return {
    name: 'chromium',
    touch: true,
    fullscreen: true,
    // `context`: more of playwright's context options (another device).
    async open(url, { width, height, phone = true, context: more = {} }) {
      const context = await browser.newContext({
        viewport: { width, height }, screen: phone ? { width: PHONE.long, height: PHONE.short } : undefined,
        isMobile: phone, hasTouch: phone, userAgent: phone ? ANDROID_UA : undefined,
        deviceScaleFactor: phone ? 2 : 1, ...more,
      });
      const page = await context.newPage();
      const errors = collectErrors(page);
      await page.goto(withHook(url));
      return {
        errors: async () => errors,
        page,
        evaluate: (fn, arg) => page.evaluate(fn, arg),
        goto: (to) => page.goto(withHook(to)),
        offline: (on) => context.setOffline(on),
        tap: (x, y) => (phone ? page.touchscreen.tap(x, y) : page.mouse.click(x, y)),
        resize: (w, h) => page.setViewportSize({ width: w, height: h }),
        screenshot: async (file) => savePng(file, await page.screenshot()),
        close: () => context.close(),
      };
    },
    close: () => browser.close(),
  };
}

// ---- Firefox ---------------------------------------------------------------------------------

// Firefox's preferences make every tab a phone: a coarse primary pointer, touch events from
// WebDriver's touch actions, an Android user agent, and a phone's screen (the headless screen's
// size comes from MOZ_HEADLESS_WIDTH and MOZ_HEADLESS_HEIGHT).
async function firefoxEngine() {
  const { default: puppeteer } = await import('puppeteer-core');
  const browser = await puppeteer.launch({
    browser: 'firefox', executablePath: firefoxPath, headless: true,
    extraPrefsFirefox: {
      'ui.primaryPointerCapabilities': 1, 'ui.allPointerCapabilities': 1,
      'dom.w3c_touch_events.enabled': 1, 'general.useragent.override': ANDROID_FIREFOX_UA,
      'full-screen-api.warning.timeout': 0,
    },
    // Held sideways: full screen fills the screen, which must then be wider than tall.
    env: { ...process.env, MOZ_HEADLESS_WIDTH: String(PHONE.long), MOZ_HEADLESS_HEIGHT: String(PHONE.short) },
  });
  return {
    name: 'firefox',
    touch: true,
    fullscreen: true,
    async open(url, { width, height, phone = true }) {
      if (!phone) throw new Error('firefox: every tab of this browser is a phone');
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.setViewport({ width, height });
      const errors = collectErrors(page);
      await page.goto(withHook(url));
      return {
        errors: async () => errors,
        page,
        evaluate: (fn, arg) => page.evaluate(fn, arg),
        goto: (to) => page.goto(withHook(to)),
        offline: (on) => page.setOfflineMode(on),
        tap: (x, y) => page.touchscreen.tap(x, y),
        resize: (w, h) => page.setViewport({ width: w, height: h }),
        screenshot: async (file) => savePng(file, await page.screenshot()),
        close: () => context.close(),
      };
    },
    close: () => browser.close(),
  };
}

// ---- WebKitGTK ---------------------------------------------------------------------------------

// One MiniBrowser window, its toolbar above the page (the page is the window less 38 pixels of
// height; the window is at least 447 pixels wide). Without a touch device, WebKitGTK's WebDriver
// turns a touch action into the mouse's events, and the page is a phone only under /phone/.
const WEBKIT_TOOLBAR = 38;

async function webkitEngine() {
  // Xvfb picks a free display and writes its number on the pipe.
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
    { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  const display = await new Promise((ok, fail) => {
    let text = '';
    xvfb.stdio[3].on('data', (d) => {
      text += d;
      if (text.includes('\n')) ok(`:${text.trim()}`);
    });
    xvfb.once('exit', (code) => fail(new Error(`Xvfb ended (${code}) before it showed a display`)));
  });
  const port = await freePort();
  // WebKitGTK 2.50's optimising WebAssembly tier (OMG), on a loaded machine, now and then
  // computes wrong results in the game's hottest loops: an out-of-bounds trap in a sound's
  // first rendering, or a content path whose numbers read back wrong ("bad number"), in 5 of
  // 138 runs of the phone suite at a load average of 20-47, in whichever loop the build's
  // layout exposed; with that tier off, 0 of 120 (web/README.md, "WebKitGTK"). The engine's
  // lower tiers run the same WebAssembly, so the suites test the game and not that fault.
  // TOLLIVAR_WEBKIT_OMG=1 keeps the tier on, to look again with a later WebKitGTK.
  const jsc = process.env.TOLLIVAR_WEBKIT_OMG === '1' ? {} : { JSC_useOMGJIT: 'false' };
  const driver = spawn(webkitDriver, [`--port=${port}`], {
    env: { ...process.env, ...jsc, DISPLAY: display }, stdio: ['ignore', 'ignore', 'pipe'],
  });
  driver.stderr.on('data', () => {}); // MiniBrowser's GTK warnings
  const base = `http://127.0.0.1:${port}`;
  const send = async (method, path, body) => {
    const r = await fetch(base + path, {
      method, headers: { 'Content-Type': 'application/json' }, body: body === undefined ? undefined : JSON.stringify(body),
    });
    const j = await r.json();
    if (j.value && j.value.error) throw new Error(`webkit ${path}: ${j.value.error}: ${j.value.message}`);
    return j.value;
  };
  let session = null;
  for (let tries = 0; !session; ++tries) {
    try {
      session = await send('POST', '/session', { capabilities: { alwaysMatch: {
        browserName: 'MiniBrowser',
        'webkitgtk:browserOptions': { binary: miniBrowser, args: ['--automation', `--user-agent=${IPHONE_UA}`] },
      } } });
    } catch (e) {
      if (tries > 50) throw e;
      await new Promise((ok) => setTimeout(ok, 100));
    }
  }
  const S = (method, path, body) => send(method, `/session/${session.sessionId}${path}`, body);
  const evaluate = async (fn, arg) => {
    const r = await S('POST', '/execute/async', {
      script: `var done = arguments[arguments.length - 1], arg = arguments[0];
        Promise.resolve().then(function () { return (${fn.toString()})(arg); })
          .then(function (v) { done({ ok: v === undefined ? null : v }); },
                function (e) { done({ error: e && e.stack ? String(e) + ' at ' + e.stack : String(e) }); });`,
      args: [arg === undefined ? null : arg],
    });
    if (r && r.error !== undefined) throw new Error(r.error);
    return r ? r.ok : r;
  };
  const resize = (w, h) => S('POST', '/window/rect', { width: w, height: h + WEBKIT_TOOLBAR });
  return {
    name: 'webkit',
    touch: false,
    fullscreen: false,
    async open(url, { width, height, phone = true }) {
      await resize(width, height);
      const u = new URL(withHook(url));
      // The one window keeps its origin's service workers and caches: a new tab starts without.
      await S('POST', '/url', { url: new URL('/__blank.html', u).href });
      await evaluate(async () => {
        const sw = navigator.serviceWorker;
        if (sw) await Promise.all((await sw.getRegistrations()).map((r) => r.unregister()));
        if (window.caches) await Promise.all((await caches.keys()).map((k) => caches.delete(k)));
      });
      if (phone) u.pathname = '/phone' + u.pathname;
      await S('POST', '/url', { url: u.href });
      return {
        errors: () => evaluate(() => window.__errors || []), // kept by the page: PHONE_SHIM
        evaluate,
        goto: (to) => S('POST', '/url', { url: withHook(to) }),
        offline: null, // WebDriver classic cannot take a page off the network
        tap: (x, y) => S('POST', '/actions', { actions: [{ type: 'pointer', id: 'finger',
          parameters: { pointerType: 'touch' }, actions: [
            { type: 'pointerMove', x: Math.round(x), y: Math.round(y), origin: 'viewport' },
            { type: 'pointerDown', button: 0 }, { type: 'pause', duration: 50 },
            { type: 'pointerUp', button: 0 }] }] }),
        resize,
        screenshot: async (file) => savePng(file, Buffer.from(await S('GET', '/screenshot'), 'base64')),
        close: () => S('POST', '/url', { url: 'about:blank' }),
      };
    },
    async close() {
      await S('DELETE', '').catch(() => {});
      driver.kill();
      xvfb.kill();
    },
  };
}

export const ENGINES = { chromium: chromiumEngine, firefox: firefoxEngine, webkit: webkitEngine };

/** The engine and the proxy for one test file; close() ends both. */
export async function startEngine(name, proxyOptions = {}) {
  const proxy = await startProxy(proxyOptions);
  const engine = await ENGINES[name]();
  return {
    engine,
    proxy,
    async close() {
      await engine.close();
      await proxy.close();
    },
  };
}
