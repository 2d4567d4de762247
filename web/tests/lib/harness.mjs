// What the browser tests share: Debian's Chromium through playwright-core, the local server,
// real touch taps on clips, the native headless game, and picture comparison.
import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, readdirSync, statSync, writeFileSync } from 'node:fs';
import { dirname, join, relative, resolve } from 'node:path';
import { after, before } from 'node:test';
import { fileURLToPath } from 'node:url';

import { chromium } from 'playwright-core';

import { startServer } from '../../serve.mjs';

import { withHook } from './routes.mjs';
export { TO_F1, withHook } from './routes.mjs';

export const repo = resolve(dirname(fileURLToPath(import.meta.url)), '../../..');
export const buildDir = process.env.TOLLIVAR_WEB_BUILD || join(repo, 'build-web');
export const compareDir = join(buildDir, 'compare');
export const chromiumPath = process.env.CHROMIUM || '/usr/bin/chromium';

/** Chromium and the server for one test file; close() ends both. */
export async function startBrowser() {
  if (!existsSync(join(buildDir, 'tollivar.wasm')))
    throw new Error(`${buildDir} holds no web build: run tools/build-web.sh first`);
  const args = ['--disable-gpu', '--disable-background-networking', '--disable-component-update',
    '--no-first-run', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await chromium.launch({ executablePath: chromiumPath, headless: true, args });
  const { server, url } = await startServer({ root: buildDir, site: join(repo, 'site') });
  return {
    browser,
    url,
    async close() {
      await browser.close();
      await new Promise((ok) => server.close(ok));
    },
  };
}

/**
 * A new context and page at `path` below the server, waited until the game drew its first
 * frame (or failed: then `ready.ok` is false). Page errors are collected in `page.errors`.
 */
export async function openPage(env, path, contextOptions = {}, initScript = null) {
  const context = await env.browser.newContext({
    viewport: { width: 960, height: 640 }, hasTouch: true, ...contextOptions,
  });
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  if (initScript) await page.addInitScript(initScript);
  await page.goto(withHook(env.url + path));
  const ready = await page.evaluate(() => window.tollivar ? window.tollivar.ready : { ok: false });
  return { context, page, ready };
}

/** Stage units to the page's CSS pixels over the canvas's box (exact fit, each axis). */
export async function stageToCss(page, x, y) {
  const box = await page.locator('#canvas').boundingBox();
  return { x: box.x + (x * box.width) / 960, y: box.y + (y * box.height) / 640 };
}

/** The stage centre of the clip a play-script PATH names; throws when there is none. */
export async function centreOf(page, path) {
  const c = await page.evaluate((p) => window.tollivar.centreOf(p), path);
  if (c.error) throw new Error(`${path}: ${c.error}`);
  if (!c.shown) throw new Error(`${path} is not shown`);
  return c;
}

/** A real touch (CDP touch events) at the centre of a clip, as a finger would tap it. */
export async function tapClip(page, path) {
  const c = await centreOf(page, path);
  const p = await stageToCss(page, c.x, c.y);
  await page.touchscreen.tap(p.x, p.y);
  return c;
}

/** Waits until the root shows `label` (the page's own clock runs), then returns it. */
export async function waitForLabel(page, label, timeout = 5000) {
  await page.waitForFunction((l) => window.tollivar.label() === l, label, { timeout })
    .catch(async () => {
      const now = await page.evaluate(() => window.tollivar.label());
      throw new Error(`the root did not reach "${label}" within ${timeout} ms; it shows "${now}"`);
    });
  return page.evaluate(() => window.tollivar.label());
}

/** Every .play file below tests/play, by repository-relative path: what includes may name. */
export function playFiles() {
  const files = {};
  const walk = (dir) => {
    for (const name of readdirSync(dir)) {
      const p = join(dir, name);
      if (statSync(p).isDirectory()) walk(p);
      else if (name.endsWith('.play')) files[relative(repo, p)] = readFileSync(p, 'utf8');
    }
  };
  walk(join(repo, 'tests/play'));
  return files;
}

/** Runs a play script in the page; `file` is repository-relative (includes resolve from it). */
export async function runInPage(page, text, file = 'page') {
  return page.evaluate(([t, f, files]) => {
    const r = window.tollivar.runScript(t, { file: f, files });
    return { code: r.code, lines: r.lines, shots: r.shots };
  }, [text, file, playFiles()]);
}

// ---- the native game ---------------------------------------------------------------------------

export const nativeBinary = process.env.TOLLIVAR_BIN || join(repo, 'build/tollivar');

/** Runs `tollivar` with `args` from the repository root: {status, stdout, stderr}. */
export function runNative(args) {
  if (!existsSync(nativeBinary))
    throw new Error(`${nativeBinary} is missing: build the native game first (./test does)`);
  const r = spawnSync(nativeBinary, args, { cwd: repo, encoding: 'utf8', timeout: 120000 });
  if (r.error) throw r.error;
  return { status: r.status, stdout: r.stdout, stderr: r.stderr };
}

/** Why the game cannot be tested (its content or settings do not load), or null. */
export function contentMissing() {
  mkdirSync(compareDir, { recursive: true });
  const probe = join(compareDir, 'loads.play');
  writeFileSync(probe, '# nothing to do: the game only has to start\n');
  const r = runNative(['--headless', '--script', probe, '--no-render']);
  if (r.status === 0) return null;
  const why = (r.stderr || r.stdout).trim();
  if (r.status === 2 && why) return why;
  throw new Error(`the native game failed to start (exit ${r.status}): ${why}`);
}

/**
 * One browser for the tests of a file that plays the game, started only when the game's content
 * loads. `suite` is the describe options: a skip, with the loader's message, when it does not;
 * `env` is the browser once started (for openPage).
 */
export function gameBrowser() {
  const missing = contentMissing();
  const shared = { env: null, suite: missing ? { skip: `the game's content does not load: ${missing}` } : {} };
  before(async () => { if (!missing) shared.env = await startBrowser(); });
  after(async () => { await shared.env?.close(); });
  return shared;
}

/** Writes a PNG data URL to a file (its folder is made). */
export function saveDataUrl(file, url) {
  mkdirSync(dirname(file), { recursive: true });
  writeFileSync(file, Buffer.from(url.slice(url.indexOf(',') + 1), 'base64'));
}

export function pngDataUrl(file) {
  return 'data:image/png;base64,' + readFileSync(file).toString('base64');
}

/**
 * Compares two PNG pictures of one size, decoded by the browser: `mean` is the mean absolute
 * difference over the R, G and B channels of every pixel (0..1), `bad` the share of pixels
 * where some channel differs by more than 64/255.
 */
export async function comparePictures(page, urlA, urlB) {
  return page.evaluate(async ([a, b]) => {
    const load = (src) => new Promise((ok, fail) => {
      const img = new Image();
      img.onload = () => ok(img);
      img.onerror = () => fail(new Error('cannot decode a picture'));
      img.src = src;
    });
    const pixels = (img) => {
      const c = document.createElement('canvas');
      c.width = img.naturalWidth;
      c.height = img.naturalHeight;
      const ctx = c.getContext('2d');
      ctx.drawImage(img, 0, 0);
      return ctx.getImageData(0, 0, c.width, c.height);
    };
    const [ia, ib] = await Promise.all([load(a), load(b)]);
    const pa = pixels(ia), pb = pixels(ib);
    if (pa.width !== pb.width || pa.height !== pb.height)
      return { error: `sizes differ: ${pa.width}x${pa.height} and ${pb.width}x${pb.height}` };
    let sum = 0, bad = 0;
    const n = pa.width * pa.height;
    for (let i = 0; i < pa.data.length; i += 4) {
      let worst = 0;
      for (let k = 0; k < 3; ++k) {
        const d = Math.abs(pa.data[i + k] - pb.data[i + k]);
        sum += d;
        if (d > worst) worst = d;
      }
      if (worst > 64) ++bad;
    }
    return { mean: sum / (n * 3 * 255), bad: bad / n, width: pa.width, height: pa.height };
  }, [urlA, urlB]);
}

/**
 * The same picture, allowing for two rasterisers' antialiasing and font hinting: a mean
 * difference under 1% and under 0.1% of the pixels far off. Measured here: Canvas2D beside
 * Cairo about 0.1-0.2% and 0.01-0.03%; two demo frames that differ by one star 0.18% and 0.39%.
 */
export const SAME_PICTURE = { mean: 0.01, bad: 0.001 };


// A strip comes out as the whole redraw draws it, but for a thin stroke that the runtime leaves
// out of the strip while its antialiasing reaches the strip's edge row: a few levels there.
// Anything more is a wrong pixel.
export const STRIP_TOLERANCE = 8;

/**
 * Run in the page (any engine): one frame stepped by `step` ms through the test hook, then the
 * screen beside a whole redraw: {drawn (the strips drawn), framesDrawn, size, worst, off
 * (pixels more than `tol` levels off, and blocks off in the rects where moving clips come
 * from their layers), at (the first of them), calls (the screen's drawing calls, where the
 * page counts them in window.screenCalls), approx (those rects), blockWorst}.
 */
export function stepBesideWhole([step, tol]) {
  const before = window.screenCalls;
  const s = window.tollivar.step(step);
  const calls = before === undefined ? undefined : window.screenCalls - before;
  const screen = document.getElementById('canvas');
  const whole = window.tollivar.drawWhole();
  const w = screen.width, h = screen.height;
  if (whole.width !== w || whole.height !== h)
    return { error: `the whole redraw is ${whole.width}x${whole.height}, the screen ${w}x${h}` };
  const a = screen.getContext('2d').getImageData(0, 0, w, h).data;
  const b = whole.getContext('2d').getImageData(0, 0, w, h).data;
  // Where a moving clip shows from its layer (s.approx, stage rects), blocks of BLOCK pixels
  // need only agree on their means, within BLOCK_TOLERANCE (as the native tests do).
  const BLOCK = 8, BLOCK_TOLERANCE = 40;
  const bw = Math.ceil(w / BLOCK), bh = Math.ceil(h / BLOCK);
  const loose = new Uint8Array(bw * bh);
  const sx = w / 960, sy = h / 640;
  for (const [x, y, rw, rh] of s.approx || []) {
    const l = Math.max(0, Math.floor(Math.floor(x * sx) / BLOCK));
    const t = Math.max(0, Math.floor(Math.floor(y * sy) / BLOCK));
    const r = Math.min(bw - 1, Math.floor(Math.ceil((x + rw) * sx) / BLOCK));
    const bo = Math.min(bh - 1, Math.floor(Math.ceil((y + rh) * sy) / BLOCK));
    for (let by = t; by <= bo; ++by) for (let bx = l; bx <= r; ++bx) loose[by * bw + bx] = 1;
  }
  let worst = 0, off = 0, at = null, blockWorst = 0;
  const note = (x, y) => { if (++off === 1) at = [x, y]; };
  for (let by = 0; by < bh; ++by) {
    for (let bx = 0; bx < bw; ++bx) {
      const x0 = bx * BLOCK, y0 = by * BLOCK;
      const x1 = Math.min(w, x0 + BLOCK), y1 = Math.min(h, y0 + BLOCK);
      if (loose[by * bw + bx]) {
        const sum = [0, 0, 0, 0, 0, 0];
        for (let y = y0; y < y1; ++y) for (let x = x0; x < x1; ++x) {
          const i = (y * w + x) * 4;
          for (let c = 0; c < 3; ++c) sum[c] += a[i + c], sum[3 + c] += b[i + c];
        }
        const n = (x1 - x0) * (y1 - y0);
        const d = Math.max(...[0, 1, 2].map((c) => Math.abs(sum[c] - sum[3 + c]) / n));
        if (d > blockWorst) blockWorst = d;
        if (d > BLOCK_TOLERANCE) note(x0, y0);
        continue;
      }
      for (let y = y0; y < y1; ++y) for (let x = x0; x < x1; ++x) {
        const i = (y * w + x) * 4;
        const d = Math.max(Math.abs(a[i] - b[i]), Math.abs(a[i + 1] - b[i + 1]),
          Math.abs(a[i + 2] - b[i + 2]));
        if (d > worst) worst = d;
        if (d > tol) note(x, y);
      }
    }
  }
  return { drawn: s.drawn, framesDrawn: s.framesDrawn, size: [w, h], worst, off, at, calls,
    approx: s.approx || [], blockWorst };
}

/** stepBesideWhole in a Playwright page. */
export async function stepAndCompare(page, ms, tolerance) {
  return page.evaluate(stepBesideWhole, [ms, tolerance]);
}
