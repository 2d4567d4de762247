// The browser's figures, from one run, each beside its floor measured in the same run: a static
// page (one heading, no script) served and loaded the same way. Headless Chromium (software
// canvas, as the browser tests run it) emulating a big phone held sideways: 844x390 CSS px at a
// device pixel ratio of 3, with touch. The server is web/serve.mjs, as `./play --web` runs it.
//
//   the fire of room main, once its kept pictures formed (3 s there), on the page's own clock
//     (clock=script): the mean time of drawing a frame (the stage's drawing and the page's
//     replay, WebLoop::meanDrawMs, then until the canvas has drawn it) beside a whole redraw of
//     the same screen (the test hook's drawWhole, until drawn); the same frame with the
//     game's step before it (one step of 1/30 s through the test hook); and what the screen's
//     painter keeps there
//   room main on real time, 10 s (its fire at 30 frames a second): main-thread CPU and every
//     browser process's CPU, measured as for room f1 below
//   still room f1, 10 s: animation-frame callbacks a second; main-thread CPU (CDP
//     Performance.getMetrics, TaskDuration over the wall time); every browser process's CPU
//     (utime + stime from /proc, the whole process tree under this script), % of one core
//   cold load to the first drawn frame, median of 5 (a new browser context each: empty cache)
//   the same on a slow phone: DevTools' "Slow 4G" (562.5 ms latency, 180 KB/s down) and 4x
//     CPU throttling, median of 3
//   what a player downloads: the bytes on the wire for that load (compressed as served), and
//     the shipped files' total with gzip -9 and with Brotli (the build's .gz and .br copies)
//   the walk: a smaller phone (640x360 CSS px at a device pixel ratio of 3) with the processor
//     slowed 4x (CDP Emulation.setCPUThrottlingRate), real taps on real time from room main
//     through the six rooms, opening and closing a close-up in each of the first three. A
//     frame's time runs from its animation-frame callback to the end of the rendering it
//     caused (a message posted in the callback is handled only after the page's rendering
//     update: the canvas's own drawing included); the share of those over 16.7 ms and over
//     50 ms, the dearest and the step of the walk it came in, and the share of that time spent
//     inside the canvases' drawImage calls (each call timed); then the same walk stepped on
//     the page's own clock (1/60 s a step, 1.5 s a step of the walk), the same frames every
//     run: each drawn frame from the game's step to the canvas's drawing of it
//
// Usage: node web/bench.mjs [--seconds S] [--fire | --walk | --still] [--profile FILE]   (after
// tools/build-web.sh; --fire, --walk, --still (the still room f1): those figures alone; --profile: the walk's CPU profile,
// sampled every 0.2 ms, written to FILE (open it in DevTools' Performance panel) and its frames
// to FILE.frames.json; CHROMIUM names another browser binary, TOLLIVAR_WEB_BUILD another build
// folder). A benchmark, not a test: it prints.
import { mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { chromium } from 'playwright-core';

import { startServer } from './serve.mjs';
import { AS_HEADLESS, TO_F1, toMain, withHook } from './tests/lib/routes.mjs';

const repo = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const buildDir = process.env.TOLLIVAR_WEB_BUILD || join(repo, 'build-web');
const chromiumPath = process.env.CHROMIUM || '/usr/bin/chromium';
let seconds = 10;
let only = null;
let profile = null;
for (let i = 2; i < process.argv.length; ++i) {
  if (process.argv[i] === '--seconds' && Number(process.argv[i + 1]) > 0) seconds = Number(process.argv[++i]);
  else if (['--fire', '--walk', '--still'].includes(process.argv[i])) only = process.argv[i].slice(2);
  else if (process.argv[i] === '--profile' && process.argv[i + 1]) profile = process.argv[++i];
  else {
    console.error('usage: node web/bench.mjs [--seconds S] [--fire | --walk | --still] [--profile FILE]');
    process.exit(2);
  }
}

const PHONE = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, hasTouch: true, isMobile: false };
const SMALL_PHONE = { viewport: { width: 640, height: 360 }, deviceScaleFactor: 3, hasTouch: true, isMobile: false };
const SLOW_4G = { offline: false, latency: 562.5, downloadThroughput: 180000, uploadThroughput: 84375 };


// Counts animation-frame callbacks the page's own code gets (installed before its scripts).
function countFrames() {
  window.rafCallbacks = 0;
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (cb) => raf((t) => { ++window.rafCallbacks; cb(t); });
}

// The static page: what a page costs that draws nothing and runs no script.
const STATIC_HTML = `<!doctype html><html lang="en"><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1"><title>static</title></head>
<body style="margin:0;background:#000;color:#eee"><h1>A static page</h1></body></html>\n`;

/** CPU ticks (utime + stime) of every process below `pid`, this process excluded. */
function treeTicks(pid) {
  const parent = new Map();
  const ticks = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    let stat;
    try {
      stat = readFileSync(`/proc/${name}/stat`, 'utf8');
    } catch {
      continue;
    }
    const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    parent.set(Number(name), Number(f[1]));
    ticks.set(Number(name), Number(f[11]) + Number(f[12]));
  }
  let sum = 0;
  for (const [p] of ticks) {
    for (let q = parent.get(p); q !== undefined && q > 1; q = parent.get(q)) {
      if (q === pid) {
        sum += ticks.get(p);
        break;
      }
    }
  }
  return sum;
}
const TICKS_PER_S = 100; // USER_HZ on Linux

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) >> 1] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

async function launch() {
  const args = ['--disable-gpu', '--disable-background-networking', '--disable-component-update',
    '--no-first-run', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return chromium.launch({ executablePath: chromiumPath, headless: true, args });
}

/**
 * One cold load of `url` in a new context: ms from navigation to the first drawn frame (the
 * game's, or the static page's first paint) and the bytes that came over the wire.
 */
async function coldLoad(browser, url, { slow = false, game = true } = {}) {
  const context = await browser.newContext(PHONE);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
  if (slow) {
    await cdp.send('Network.emulateNetworkConditions', SLOW_4G);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  }
  let bytes = 0;
  cdp.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; });
  await page.goto(withHook(url), { timeout: 120000 });
  let ms;
  if (game) {
    const ready = await page.evaluate(() => window.tollivar.ready);
    if (!ready.ok) throw new Error(`the game did not start: ${ready.error}`);
    ms = ready.firstFrameMs;
  } else {
    await page.waitForFunction(() => performance.getEntriesByName('first-contentful-paint').length > 0);
    ms = await page.evaluate(() => performance.getEntriesByName('first-contentful-paint')[0].startTime);
  }
  await page.waitForTimeout(200); // anything still on the wire
  await context.close();
  return { ms, bytes };
}

/** A page of `url` in a new context of `device`, `init` run before its scripts; with `into`,
 * the game started and played into `into.room` by the script `into.road`. */
async function openPage(browser, url, device, init, into) {
  const context = await browser.newContext(device);
  await context.addInitScript(init);
  const page = await context.newPage();
  await page.goto(withHook(url));
  if (into) {
    const ready = await page.evaluate(() => window.tollivar.ready);
    if (!ready.ok) throw new Error(`the game did not start: ${ready.error}`);
    const r = await page.evaluate((t) => window.tollivar.runScript(t, { file: 'bench' }), into.road);
    if (r.code !== 0) throw new Error(`into ${into.room}: ${r.lines.join('\n')}`);
  }
  return { context, page };
}

/** The still room's (or the static page's) figures over `seconds` of wall time. */
async function still(url, game, room = 'f1') {
  const browser = await launch();
  try {
    const { context, page } = await openPage(browser, url, PHONE, countFrames,
      game ? { room, road: room === 'f1' ? TO_F1 : toMain() } : null);
    await page.waitForTimeout(2000); // the room's own changes settle
    const cdp = await context.newCDPSession(page);
    await cdp.send('Performance.enable');
    const task = async () => (await cdp.send('Performance.getMetrics')).metrics
      .find((m) => m.name === 'TaskDuration').value;
    const t0 = await task();
    const c0 = treeTicks(process.pid);
    const f0 = await page.evaluate(() => window.rafCallbacks);
    const w0 = performance.now();
    await new Promise((ok) => setTimeout(ok, seconds * 1000));
    const f1 = await page.evaluate(() => window.rafCallbacks);
    const c1 = treeTicks(process.pid);
    const t1 = await task();
    const wall = (performance.now() - w0) / 1000;
    const label = game ? await page.evaluate(() => window.tollivar.label()) : 'static';
    if (game && label !== room) throw new Error(`the room left ${room} for ${label}`);
    return {
      raf: (f1 - f0) / wall,
      main: (100 * (t1 - t0)) / wall,
      all: (100 * (c1 - c0)) / TICKS_PER_S / wall,
    };
  } finally {
    await browser.close();
  }
}

/**
 * A frame of the fire in room "main" beside a whole redraw, in ms (means over `frames` drawn
 * frames and `wholes` whole redraws), and the bytes the screen's painter keeps there. Each is
 * timed until its canvas has drawn it: reading one pixel waits for the canvas's queued drawing.
 */
async function fire(url, frames = 120, wholes = 30) {
  const browser = await launch();
  try {
    const context = await browser.newContext(PHONE);
    const page = await context.newPage();
    await page.goto(withHook(url));
    const ready = await page.evaluate(() => window.tollivar.ready);
    if (!ready.ok) throw new Error(`the game did not start: ${ready.error}`);
    const r = await page.evaluate((t) => window.tollivar.runScript(t, { file: 'bench' }), toMain());
    if (r.code !== 0) throw new Error(`into main: ${r.lines.join('\n')}`);
    return await page.evaluate(([n, m]) => {
      const screen = document.getElementById('canvas').getContext('2d');
      const frameMs = 1000 / 30;
      for (let f = 0; f < 90; ++f) window.tollivar.step(frameMs); // the kept pictures form
      screen.getImageData(0, 0, 1, 1);
      const drawMs = () => {
        const st = window.tollivar.state();
        return st.meanDrawMs * st.framesDrawn;
      };
      const draw0 = drawMs();
      let frameTotal = 0, settleTotal = 0, drawn = 0, rows = 0;
      for (let f = 0; drawn < n && f < 4 * n; ++f) {
        const t0 = performance.now();
        const s = window.tollivar.step(frameMs);
        const t1 = performance.now();
        screen.getImageData(0, 0, 1, 1);
        const t2 = performance.now();
        if (s.drawn.length === 0) continue;
        frameTotal += t2 - t0;
        settleTotal += t2 - t1;
        rows += s.drawn.reduce((sum, d) => sum + d[3], 0);
        ++drawn;
      }
      const drawTotal = drawMs() - draw0 + settleTotal;
      let wholeTotal = 0;
      for (let k = 0; k < m; ++k) {
        const t0 = performance.now();
        const whole = window.tollivar.drawWhole();
        whole.getContext('2d').getImageData(0, 0, 1, 1);
        wholeTotal += performance.now() - t0;
      }
      const state = window.tollivar.state();
      return {
        frameMs: frameTotal / drawn, drawMs: drawTotal / drawn, wholeMs: wholeTotal / m, drawn,
        rowShare: rows / drawn / state.backing[1], kept: state.kept,
      };
    }, [frames, wholes]);
  } finally {
    await browser.close();
  }
}

// Times every animation frame the page's code gets, and every drawImage call of a 2D canvas
// (installed before the page's scripts): window.benchFrames holds {step, ms, drawImageMs} per
// frame, `step` being window.benchStep when the frame ran.
function timeFrames() {
  window.benchFrames = [];
  window.benchStep = '';
  let current = null;
  const done = [];
  const channel = new MessageChannel();
  channel.port1.onmessage = () => {
    const f = done.shift();
    if (f) f.ms = performance.now() - f.start;
  };
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (cb) => raf((t) => {
    const f = { step: window.benchStep, start: performance.now(), ms: null, drawImageMs: 0 };
    window.benchFrames.push(f);
    current = f;
    try {
      cb(t);
    } finally {
      current = null;
      done.push(f);
      channel.port2.postMessage(0);
    }
  });
  const kinds = [window.CanvasRenderingContext2D, window.OffscreenCanvasRenderingContext2D];
  for (const kind of kinds.filter(Boolean)) {
    const drawImage = kind.prototype.drawImage;
    kind.prototype.drawImage = function (...args) {
      const t0 = performance.now();
      try {
        return drawImage.apply(this, args);
      } finally {
        if (current) current.drawImageMs += performance.now() - t0;
      }
    };
  }
}

// The walk's steps from room main: a close-up opened and closed in each of the first three
// rooms, a walk to the right between rooms.
const WALK = [
  ['close-up Clip1.mv4 opens', 'Clip1.mv4'], ['close-up Clip1.mv4 closes', 'Down_btn'],
  ['main to f1', 'Right_btn'],
  ['close-up Clip2.mv5 opens', 'Clip2.mv5'], ['close-up Clip2.mv5 closes', 'Down_btn'],
  ['f1 to f2', 'Right_btn'],
  ['close-up Clip3.mv9 opens', 'Clip3.mv9'], ['close-up Clip3.mv9 closes', 'Down_btn'],
  ['f2 to f3', 'Right_btn'], ['f3 to f4', 'Right_btn'], ['f4 to f5', 'Right_btn'],
];

/** The walk's frames, as timeFrames records them. */
async function walk(url) {
  const browser = await launch();
  try {
    const { context, page } = await openPage(browser, url, SMALL_PHONE, timeFrames,
      { room: 'main', road: toMain() });
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    await page.waitForTimeout(3000); // the room's kept pictures form
    await page.evaluate(() => { window.benchFrames = []; window.benchStep = 'main, still'; });
    if (profile) {
      await cdp.send('Profiler.enable');
      await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
      await cdp.send('Profiler.start');
    }
    for (const [step, path] of WALK) {
      const p = await page.evaluate(([clip, name]) => {
        window.benchStep = name;
        const c = window.tollivar.centreOf(clip);
        if (c.error || !c.shown) return { error: `${name}: ${c.error || `${clip} is not shown`}` };
        const box = document.getElementById('canvas').getBoundingClientRect();
        return { x: box.left + (c.x * box.width) / 960, y: box.top + (c.y * box.height) / 640 };
      }, [path, step]);
      if (p.error) throw new Error(p.error);
      await page.touchscreen.tap(p.x, p.y);
      await page.waitForTimeout(1500);
    }
    const label = await page.evaluate(() => window.tollivar.label());
    if (label !== 'f5') throw new Error(`the walk ended in ${label}, not f5`);
    if (profile) writeFileSync(profile, JSON.stringify((await cdp.send('Profiler.stop')).profile));
    return (await page.evaluate(() => window.benchFrames)).filter((f) => f.ms !== null);
  } finally {
    await browser.close();
  }
}

/**
 * The same walk on the page's own clock (clock=script), 1/60 s a step through the test hook,
 * 1.5 s a step of the walk: the drawn frames' times (the game's step, the drawing, then until
 * the canvas has drawn it: a one-pixel getImageData). The same frames every run, so that two
 * builds compare on a loaded machine, where real time does not give the same frames twice.
 */
async function steppedWalk(url) {
  const browser = await launch();
  try {
    const { context, page } = await openPage(browser, url.replace('?video=scripted', AS_HEADLESS),
      SMALL_PHONE, () => {}, { room: 'main', road: toMain(3000) });
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    return await page.evaluate(async (walk) => {
      const screen = document.getElementById('canvas').getContext('2d');
      const frames = [];
      for (const [step, path] of walk) {
        const r = window.tollivar.runScript(`tap ${path}\n`, { file: 'bench' });
        if (r.code !== 0) throw new Error(`${step}: ${r.lines.join('\n')}`);
        for (let f = 0; f < 90; ++f) {
          const t0 = performance.now();
          const s = window.tollivar.step(1000 / 60);
          screen.getImageData(0, 0, 1, 1);
          if (s.drawn.length) frames.push({ step, ms: performance.now() - t0 });
          await new Promise((resolve) => setTimeout(resolve, 0)); // the browser's own tasks
        }
      }
      return frames;
    }, WALK);
  } finally {
    await browser.close();
  }
}

// The same figures before the content was read in slices and the service worker came (this
// machine, from the runs of that time), for the column beside.
const BEFORE = {
  'still room f1: main-thread CPU (TaskDuration, 10 s)': '1.2-1.4%',
  'first frame on a slow phone (Slow 4G, 4x CPU; median of 3)': '5.7-5.9 s',
  'what a player downloads, gzip -9': '490-500 KB',
  'what a player downloads, Brotli (the build\'s .br copies)': '374 KB',
};

const staticDir = mkdtempSync(join(tmpdir(), 'tollivar-bench-'));
writeFileSync(join(staticDir, 'index.html'), STATIC_HTML);
const game = await startServer({ root: buildDir, site: join(repo, 'site') });
const flat = await startServer({ root: staticDir, site: staticDir });
const gameUrl = game.url + '?video=scripted';
try {
  const rows = [];
  const row = (figure, value, floor, aim) => rows.push([figure, value, floor, aim, BEFORE[figure] || '']);
  const pct = (x) => `${x.toFixed(2)}%`;

  if (only !== 'fire' && only !== 'still') {
    const frames = await walk(gameUrl);
    if (profile) writeFileSync(`${profile}.frames.json`, JSON.stringify(frames));
    const over = (ms) => frames.filter((f) => f.ms > ms).length;
    const total = frames.reduce((sum, f) => sum + f.ms, 0);
    const drawImage = frames.reduce((sum, f) => sum + f.drawImageMs, 0);
    const dearest = frames.reduce((a, f) => (f.ms > a.ms ? f : a));
    row('the walk (640x360 at 3x, 4x slower CPU): frames over 16.7 ms',
      `${pct((100 * over(1000 / 60)) / frames.length)} (${over(1000 / 60)} of ${frames.length})`, '', 'at most 5%');
    row('the walk: frames over 50 ms', `${over(50)}`, '', 'none');
    row('the walk: the dearest frame', `${dearest.ms.toFixed(1)} ms (${dearest.step}; ` +
      `drawImage ${dearest.drawImageMs.toFixed(1)} ms)`, '', '');
    row('the walk: drawImage\'s share of the frames\' time',
      `${pct((100 * drawImage) / total)} (mean frame ${(total / frames.length).toFixed(2)} ms)`, '', '');
    const stepped = await steppedWalk(gameUrl);
    const steppedOver = (ms) => stepped.filter((f) => f.ms > ms).length;
    const steppedTotal = stepped.reduce((sum, f) => sum + f.ms, 0);
    row('the walk stepped on the page\'s clock (1/60 s a step): frames over 16.7 ms',
      `${pct((100 * steppedOver(1000 / 60)) / stepped.length)} (${steppedOver(1000 / 60)} of ${stepped.length})`, '', '');
    row('the walk stepped: frames over 50 ms; all drawn frames\' time',
      `${steppedOver(50)}; ${(steppedTotal / 1000).toFixed(2)} s (mean ${(steppedTotal / stepped.length).toFixed(1)} ms)`, '', '');
  }
  if (only === 'still') {
    const sGame = await still(gameUrl, true);
    row(`still room f1: main-thread CPU (TaskDuration, ${seconds} s)`, pct(sGame.main), '', 'at most 1%');
    row('still room f1: animation-frame callbacks', `${sGame.raf.toFixed(1)}/s`, '', '');
  }
  if (only !== 'walk' && only !== 'still') {
    const f = await fire(game.url + AS_HEADLESS);
    row('room main: drawing a frame of the fire, as a share of a whole redraw',
      `${(f.drawMs / f.wholeMs).toFixed(3)} (${f.drawMs.toFixed(2)} ms of ${f.wholeMs.toFixed(1)} ms; ` +
      `${(100 * f.rowShare).toFixed(0)}% of the rows)`, '', 'at most 1/8 (0.125)');
    row('room main: the frame with the game\'s step (its clips, tweens, damage)',
      `${(f.frameMs / f.wholeMs).toFixed(3)} (${f.frameMs.toFixed(2)} ms)`, '', '');
    if (f.kept)
      row('room main: kept by the screen\'s painter', `${f.kept.entries} canvases, ` +
        `${(f.kept.bytes / 1048576).toFixed(1)} MB`, '', '');
    const sMain = await still(gameUrl, true, 'main');
    row(`room main, the fire on real time: main-thread CPU (${seconds} s)`, pct(sMain.main), '', '');
    row('room main, the fire on real time: all browser processes', pct(sMain.all), '', '');

    if (only === null) {
      const sGame = await still(gameUrl, true);
      const sFlat = await still(flat.url, false);
      row('still room f1: animation-frame callbacks', `${sGame.raf.toFixed(1)}/s`, `${sFlat.raf.toFixed(1)}/s`,
        'none between changes (about 1/s for the clock)');
      row(`still room f1: main-thread CPU (TaskDuration, ${seconds} s)`, pct(sGame.main), pct(sFlat.main), 'at most 1%');
      row('still room f1: all browser processes', pct(sGame.all), pct(sFlat.all),
        `at most 3x the static page (${pct(3 * sFlat.all)})`);

      const browser = await launch();
      try {
        await coldLoad(browser, gameUrl); // the server's and the browser's first touch: not counted
        const loads = [];
        for (let i = 0; i < 5; ++i) loads.push(await coldLoad(browser, gameUrl));
        const flats = [];
        for (let i = 0; i < 5; ++i) flats.push(await coldLoad(browser, flat.url, { game: false }));
        row('first drawn frame, cold load (median of 5)', `${median(loads.map((l) => l.ms)).toFixed(0)} ms`,
          `${median(flats.map((l) => l.ms)).toFixed(0)} ms`, 'at most 400 ms');
        const slow = [];
        for (let i = 0; i < 3; ++i) slow.push(await coldLoad(browser, gameUrl, { slow: true }));
        const slowFlat = await coldLoad(browser, flat.url, { slow: true, game: false });
        row('first frame on a slow phone (Slow 4G, 4x CPU; median of 3)',
          `${(median(slow.map((l) => l.ms)) / 1000).toFixed(2)} s`, `${(slowFlat.ms / 1000).toFixed(2)} s`, 'at most 4 s');
        row('what a player downloads, on the wire as served (Brotli)', `${Math.round(loads[0].bytes / 1024)} KB`,
          `${Math.round(flats[0].bytes / 1024)} KB`, 'at most 350 KB');
      } finally {
        await browser.close();
      }

      // What a player downloads, compressed as a host sends it (the build's .gz and .br copies).
      const shipped = ['index.html', 'loader.js', 'phone.js', 'page.js', 'sw.js', 'manifest.json',
        'tollivar.js', 'tollivar.wasm', 'tollivar.data'];
      const size = (suffix) => shipped.reduce((n, f) => n + statSync(join(buildDir, f + suffix)).size, 0);
      const staticGz = gzipSync(Buffer.from(STATIC_HTML), { level: 9 }).length;
      row('what a player downloads, gzip -9', `${Math.round(size('.gz') / 1024)} KB`, `${(staticGz / 1024).toFixed(1)} KB`, 'at most 350 KB');
      row('what a player downloads, Brotli (the build\'s .br copies)', `${Math.round(size('.br') / 1024)} KB`, '', '');
    }
  }

  const head = ['figure', 'game', 'static page', 'aim', 'before'];
  const widths = [0, 1, 2, 3, 4].map((k) => Math.max(...rows.map((r) => r[k].length), head[k].length));
  const line = (cells) => '| ' + cells.map((c, k) => c.padEnd(widths[k])).join(' | ') + ' |';
  console.log(line(head));
  console.log('|' + widths.map((w) => '-'.repeat(w + 2)).join('|') + '|');
  for (const r of rows) console.log(line(r));
} finally {
  await new Promise((ok) => game.server.close(ok));
  await new Promise((ok) => flat.server.close(ok));
  rmSync(staticDir, { recursive: true, force: true });
}
