// The page's side of the web build: checks what the browser can do, has the game loaded
// (loader.js), replays the painter's frames on the canvas, and offers the test hook
// window.tollivar to a page opened for tests (?hook=on).
//
// index.html loads this file as a module (loader.js and phone.js are its imports). Its tag (the
// one script tag with data-wasm) names what the loader fetches: data-wasm and data-data the
// WebAssembly and the data package, data-bytes their sizes as the build declares them (empty:
// not declared), data-load the scripts that follow (the compiled game), run in order once both
// are in, data-worker the service worker (none when
// empty) and data-build the build's name (written by the build, tools/web-worker.mjs). Nothing
// is fetched unless the browser has WebAssembly and a 2D canvas.
import TollivarLoader from './loader.js';
import TollivarPhone from './phone.js';

const TollivarPage = (function () {
  var status = document.getElementById('status');
  var message = document.getElementById('message');
  var progress = document.getElementById('progress');
  var screen = document.getElementById('canvas');
  var contexts = [null, null, null];
  var shotCanvas = null;
  var wholeCanvas = null;
  var screenWiped = false;
  var pendingUrl = null;
  var wakeLock = null;
  var wantAwake = false;
  var requestingLock = false;
  var readyResolve;

  var api = {
    ready: new Promise(function (resolve) { readyResolve = resolve; }),
    firstFrameMs: null,
    error: null,
    shots: {},
    utf8: null,
  };

  // The status screen: 'loading' shows the progress bar, 'error' a message, 'ended' the end
  // notice over the last picture. The loader shows its own retry button.
  function show(text, kind) {
    message.textContent = text;
    status.className = 'screen ' + (kind || '');
    progress.hidden = kind !== 'loading';
    document.getElementById('retry').hidden = true;
    document.getElementById('again').hidden = kind !== 'ended';
    status.hidden = false;
  }

  // What the game shows on the canvas about the network is said in words too, for a screen
  // reader (a polite live region, unseen); the status screen above is one as well.
  var announce = document.getElementById('announce');
  function say(text) {
    if (announce) announce.textContent = text;
  }
  window.addEventListener('offline', function () {
    say('No connection: the game holds its clock until the network returns.');
  });
  window.addEventListener('online', function () { say('Connected again.'); });

  /** True while the upright-phone screen covers the game (phone.js); read by the loop. */
  api.covered = function () { return TollivarPhone.covered(); };

  // ---- what the platform asks of the page -------------------------------------------------

  api.isPhoneOrTablet = function () {
    var ua = navigator.userAgent || '';
    // iPads ask for the desktop site and call themselves a Mac; they still report touch points.
    return /Android|iPhone|iPad|iPod|Mobile/.test(ua) ||
      (/Macintosh/.test(ua) && navigator.maxTouchPoints > 1);
  };

  api.keepAwake = function (on) {
    wantAwake = on;
    if (!navigator.wakeLock) return;
    if (!on) {
      if (wakeLock) wakeLock.release();
      wakeLock = null;
      return;
    }
    if (wakeLock || requestingLock) return;
    requestingLock = true;
    navigator.wakeLock.request('screen').then(function (lock) {
      requestingLock = false;
      if (!wantAwake) { lock.release(); return; }
      wakeLock = lock;
      lock.addEventListener('release', function () { if (wakeLock === lock) wakeLock = null; });
    }, function (e) {
      requestingLock = false;
      console.log('keep-awake: ' + (e && e.message ? e.message : e));
    });
  };

  // Test settings in the page's query (players never need them): "video=scripted", the local
  // video service answers play scripts only; "clock=script", only play scripts move the clock.
  api.query = function (key) {
    return new URLSearchParams(window.location.search).get(key) || '';
  };

  api.setCursor = function (kind) {
    screen.style.cursor = ['default', 'pointer', 'none'][kind] || 'default';
  };

  // Popup blockers let a new window through only during a user gesture. The game hands an
  // address over inside the press or release that asked for it (platform/web/web_input.cpp);
  // a finger that has just touched down is no gesture yet, so its address waits for that
  // finger's lift, which is one. Asked outside any press, the window is tried at once and a
  // blocked one reported (false): an address is never kept for a later tap, which would also
  // act in the game. The new window is cut from this one (opener null) as "noopener" would,
  // which would also hide whether it opened.
  var pressing = false;
  function openNow(url) {
    var w = window.open(url, '_blank');
    if (!w) return false;
    try { w.opener = null; } catch (e) { /* a window of another origin: already cut */ }
    return true;
  }
  api.openUrl = function (url) {
    var activation = navigator.userActivation;
    pendingUrl = null;
    if (pressing && activation && !activation.isActive) { pendingUrl = url; return true; }
    return openNow(url);
  };
  ['touchstart', 'mousedown'].forEach(function (type) {
    window.addEventListener(type, function () { pressing = true; pendingUrl = null; }, true);
  });
  ['touchend', 'touchcancel', 'mouseup', 'keydown'].forEach(function (type) {
    window.addEventListener(type, function (e) {
      pressing = false;
      var url = pendingUrl;
      pendingUrl = null;
      if (url !== null && e.type !== 'touchcancel') openNow(url);
    }, true);
  });

  api.firstFrame = function () {
    api.firstFrameMs = performance.now();
    status.hidden = true;
    readyResolve({ ok: true, firstFrameMs: api.firstFrameMs });
    // Not in the first frame's task, which is long enough with its drawing: once the page is
    // idle (the later content is read in short tasks, with idle time between them).
    if (typeof window.requestIdleCallback === 'function') window.requestIdleCallback(register, { timeout: 1000 });
    else setTimeout(register, 0);
  };

  // ---- the service worker (sw.js): the game's files kept for starts without the network ------

  var workerUrl = null;
  var switching = false; // the page is loading again, from another build
  var takingOver = false; // a waiting build was asked to take over, and has its own time for it

  /** The browser's service workers, or null where there are none (a file: page, a private
   * window, a page not served over HTTPS or from this machine). */
  function workers() {
    try {
      return window.isSecureContext && navigator.serviceWorker ? navigator.serviceWorker : null;
    } catch (e) {
      return null;
    }
  }

  /** Loads the page again, from the build the worker now serves; false (and nothing done)
   * when this tab did so in the last 10 s: a worker that keeps changing is not followed in a
   * loop, the page then plays what it has. */
  function switchBuild() {
    try {
      var last = Number(window.sessionStorage.getItem('tollivar-switched')) || 0;
      if (Math.abs(Date.now() - last) < 10000) return false;
      window.sessionStorage.setItem('tollivar-switched', String(Date.now()));
    } catch (e) {
      return false;
    }
    window.location.reload();
    return true;
  }

  /** The build that the worker `worker` serves (null when it does not say within 1 s). */
  function buildOf(worker) {
    return new Promise(function (resolve) {
      var channel = new MessageChannel();
      channel.port1.onmessage = function (e) { resolve(String(e.data)); };
      setTimeout(function () { resolve(null); }, 1000);
      worker.postMessage('build?', [channel.port2]);
    });
  }

  /**
   * Resolves when the page may load the game, and never when another build takes over instead:
   * the page then loads again from it. That is when the worker serves another build than this
   * page's (it took over as the page before this one closed, even while this one was on its
   * way), when a newer one that it has downloaded whole waits, or when one takes over while this
   * page loads; once the game has drawn its first frame the build no longer changes under it.
   */
  function newerBuildFirst(build) {
    var sw = workers();
    if (!workerUrl || !sw) return Promise.resolve();
    var never = new Promise(function () {});
    var resume;
    var resumed = new Promise(function (resolve) { resume = resolve; });
    function switched() {
      if (switching || api.firstFrameMs !== null) return;
      if (switchBuild()) switching = true;
      else resume();
    }
    return sw.getRegistration().then(function (registration) {
      if (!registration || !registration.active) return undefined;
      sw.addEventListener('controllerchange', switched);
      return buildOf(registration.active).then(function (served) {
        if (served && build && served !== build && switchBuild()) {
          switching = true;
          return never;
        }
        var waiting = registration.waiting;
        if (!waiting) return undefined;
        // Once it is active the page loads again; a worker that does not take over soon
        // leaves this build to play.
        waiting.addEventListener('statechange', function () {
          if (waiting.state === 'activated') switched();
        });
        waiting.postMessage('take over');
        takingOver = true;
        setTimeout(resume, 3000);
        return resumed;
      });
    }).catch(function () { return undefined; });
  }

  /** Registers the worker after the first frame, so that its downloads come after the
   * page's own; it then checks for a new build at every start. The worker imports nothing,
   * so it is registered as a classic script: every engine that has workers runs it, where a
   * module worker would leave a browser without them to start without the offline copy. */
  function register() {
    var sw = workers();
    if (!workerUrl || !sw) return;
    sw.register(workerUrl, { updateViaCache: 'none' }).then(function (registration) {
      // Registered before: look for a new build now (the browser may not on every start).
      if (registration.active) return registration.update();
      return undefined;
    }).catch(function (e) {
      console.log('service worker: ' + (e && e.message ? e.message : e));
    });
  }


  // The first fault stops the game and stays shown; what follows from it is not news.
  var stopped = false;
  api.fail = function (message) {
    if (stopped) return;
    stopped = true;
    api.error = message;
    show(message, 'error');
    readyResolve({ ok: false, error: message });
  };

  // Quitting in a browser ends the game; a new game is a new page.
  api.ended = function () {
    show('The game has ended.', 'ended');
    var again = document.getElementById('again');
    again.onclick = function () { window.location.reload(); };
    again.focus();
  };

  // ---- drawing: replays CanvasPainter's command stream (platform/web/canvas_painter.cpp) ----

  // The stream's command codes by name, from platform/web/canvas_codes.h: the build writes each
  // one's number in place of its name, and their table here (tools/canvas-codes.mjs), and stops
  // when this page and that list disagree.
  var Code = {};

  // Targets: 0 the screen, 1 the 960x640 shot canvas, 2 an off-page canvas that follows the
  // screen's backing size (the test hook's whole redraws). The screen is drawn on its frame
  // canvas, off the page, opaque and of the screen's backing size, which keeps the picture;
  // the page's canvas only receives the rects a frame drew (Code.Show) and is never read, so
  // no drawing waits for what the browser shows.
  function context(target) {
    var follows = target === 0 ? contexts[0] : target === 2 ? wholeCanvas && contexts[2] : null;
    if (follows && (follows.canvas.width !== screen.width || follows.canvas.height !== screen.height)) {
      follows.canvas.width = screen.width;
      follows.canvas.height = screen.height;
    }
    if (contexts[target]) return contexts[target];
    if (target === 0) return (contexts[0] = canvas2d(screen.width, screen.height, false));
    var canvas;
    if (target === 1) {
      shotCanvas = document.createElement('canvas');
      shotCanvas.width = 960;
      shotCanvas.height = 640;
      canvas = shotCanvas;
    } else {
      wholeCanvas = document.createElement('canvas');
      wholeCanvas.width = screen.width;
      wholeCanvas.height = screen.height;
      canvas = wholeCanvas;
    }
    contexts[target] = canvas.getContext('2d', { alpha: target === 1 });
    return contexts[target];
  }

  var onPage = null; // the page's canvas's context: copies from the frame canvas only
  function present(frame, c, i) {
    if (!onPage) {
      onPage = screen.getContext('2d', { alpha: false });
      if (!onPage) return;
      onPage.imageSmoothingEnabled = false;
    }
    for (var rects = c[i]; rects > 0; --rects) {
      i += 4;
      onPage.drawImage(frame, c[i - 3], c[i - 2], c[i - 1], c[i], c[i - 3], c[i - 2], c[i - 1], c[i]);
    }
  }

  // The screen keeps its pixels between frames and the game draws only what changed; when the
  // browser throws them away (a lost and restored context, the screen's or a kept canvas's),
  // the next frame draws everything and the game forgets what it kept.
  screen.addEventListener('contextrestored', function () { screenWiped = true; });
  api.takeScreenWiped = function () {
    var wiped = screenWiped;
    screenWiped = false;
    return wiped;
  };

  function rgba(r, g, b, a) {
    return 'rgba(' + Math.round(r * 255) + ',' + Math.round(g * 255) + ',' +
      Math.round(b * 255) + ',' + a + ')';
  }

  /** A 2D context on an offscreen canvas of w x h pixels (a detached <canvas> where the engine
   * has no OffscreenCanvas), or null. */
  function canvas2d(w, h, alpha) {
    var ctx = null;
    if (typeof OffscreenCanvas === 'function') {
      try { ctx = new OffscreenCanvas(w, h).getContext('2d', { alpha: alpha }); } catch (e) { ctx = null; }
    }
    if (!ctx) {
      var canvas = document.createElement('canvas');
      canvas.width = w;
      canvas.height = h;
      ctx = canvas.getContext('2d', { alpha: alpha });
    }
    if (ctx && ctx.canvas.addEventListener)
      ctx.canvas.addEventListener('contextlost', function () { screenWiped = true; });
    return ctx;
  }

  // ---- kept pixels: per store (the target they are kept for), an offscreen canvas per key ----
  // The game knows which keys live and where their pixels lie (platform/web/canvas_caches.h);
  // here are the pixels. A cache is opaque where its target is (so text and edges come out as
  // they do on the target), a layer has an alpha channel.
  var stores = {};

  function opaqueStore(store) { return store !== 1; }

  function freeKept(k) {
    k.ctx.canvas.width = 0;
    k.ctx.canvas.height = 0;
  }

  /** The kept canvas under `key`, made (or cleared when `fresh`) as asked. */
  function keptCanvas(store, key, w, h, alpha, fresh) {
    var kept = stores[store] || (stores[store] = new Map());
    var k = kept.get(key);
    if (k && (k.w !== w || k.h !== h || k.alpha !== alpha)) {
      freeKept(k);
      kept.delete(key);
      k = null;
    }
    if (!k) {
      var ctx = canvas2d(w, h, alpha);
      if (!ctx) { // no memory for it: drawn into nothing, and forgotten at the next frame
        screenWiped = true;
        ctx = canvas2d(1, 1, alpha);
      }
      k = { ctx: ctx, w: w, h: h, alpha: alpha };
      kept.set(key, k);
    } else if (fresh) {
      k.ctx.save();
      k.ctx.setTransform(1, 0, 0, 1, 0, 0);
      k.ctx.clearRect(0, 0, w, h);
      k.ctx.restore();
    }
    return k;
  }

  function keptAt(store, key) {
    var kept = stores[store];
    return kept ? kept.get(key) : undefined;
  }

  api.forgetKept = function (store) {
    var kept = stores[store];
    if (!kept) return;
    kept.forEach(freeKept);
    delete stores[store];
  };

  // What is drawn under a region (command 10 with apart 1) goes to a scratch canvas made like
  // the canvas drawn on and of its size, so that the canvas's own edges, and no others, cut
  // each path as they do there (a path cut by a clip comes out otherwise): the region's pixels
  // are copied onto the scratch when the region starts and back at the restore that closes
  // the save around it. One scratch serves the opaque canvases, one those with alpha, on the
  // target and (apart from those) in a kept canvas.
  var scratches = [[null, null], [null, null]];
  function scratchFor(canvas, alpha, inKept) {
    var row = scratches[inKept ? 1 : 0];
    var kind = alpha ? 1 : 0;
    var s = row[kind];
    if (!s) s = row[kind] = canvas2d(canvas.width, canvas.height, alpha);
    if (s.canvas.width !== canvas.width || s.canvas.height !== canvas.height) {
      s.canvas.width = canvas.width;
      s.canvas.height = canvas.height;
    }
    return s;
  }

  function setStyles(ctx) {
    ctx.lineJoin = 'round';
    ctx.lineCap = 'round';
    ctx.textBaseline = 'alphabetic';
  }

  // A frame's commands run between a save and a restore of the context's own, so nothing of
  // one frame's state (transform, alpha, clip, styles) is left for the next.
  api.draw = function (target, c, texts) {
    var frameTarget = context(target);
    if (!frameTarget) return;
    var main = frameTarget; // the canvas drawn on: the target, or a kept canvas
    var mainAlpha = !opaqueStore(target);
    var ctx = main;      // where the commands draw: that canvas, or the scratch in a region
    var store = -1;      // whose kept canvases the frame uses
    var i = 0;
    var n = c.length;
    var framed = false;
    var depth = 0;       // saves open (commands 1 and 2) on the canvas drawn on
    var region = null;   // {x, y, w, h, depth}: the region being drawn on the scratch
    var outer = null;    // while drawing into a kept canvas: the target's replay state

    function paint() {
      var kind = c[i++];
      if (kind === 1) {
        i += 4;
        return rgba(c[i - 4], c[i - 3], c[i - 2], c[i - 1]);
      }
      var g;
      if (kind === 2) {
        g = ctx.createLinearGradient(c[i], c[i + 1], c[i + 2], c[i + 3]);
        i += 4;
      } else {
        g = ctx.createRadialGradient(c[i], c[i + 1], c[i + 2], c[i + 3], c[i + 4], c[i + 5]);
        i += 6;
      }
      for (var stops = c[i++]; stops > 0; --stops, i += 5)
        g.addColorStop(c[i], rgba(c[i + 1], c[i + 2], c[i + 3], c[i + 4]));
      return g;
    }

    // Unless `primed` is false: then the first command copies kept pixels over the region.
    function enterRegion(x, y, w, h, primed) {
      var s = scratchFor(main.canvas, mainAlpha, outer !== null);
      s.save();
      s.setTransform(1, 0, 0, 1, 0, 0);
      s.globalAlpha = 1;
      if (primed) {
        s.clearRect(x, y, w, h);
        s.drawImage(main.canvas, x, y, w, h, x, y, w, h);
      }
      s.setTransform(main.getTransform());
      s.globalAlpha = main.globalAlpha;
      setStyles(s);
      region = { x: x, y: y, w: w, h: h, depth: depth, scratch: s };
      ctx = s;
    }

    function leaveRegion() {
      var r = region;
      ctx.restore();
      region = null;
      ctx = main;
      main.save();
      main.setTransform(1, 0, 0, 1, 0, 0);
      main.globalAlpha = 1;
      main.drawImage(r.scratch.canvas, r.x, r.y, r.w, r.h, r.x, r.y, r.w, r.h);
      main.restore();
    }

    function restore() {
      if (depth === 0) return;
      if (region && depth === region.depth) leaveRegion();
      ctx.restore();
      --depth;
    }

    function leaveKept() {
      while (depth > 0) restore();
      if (region) leaveRegion();
      main.restore();
      main = outer.main;
      mainAlpha = outer.mainAlpha;
      ctx = outer.ctx;
      depth = outer.depth;
      region = outer.region;
      outer = null;
    }

    // Closes whatever the commands left open: a kept canvas, the saves, the region, the frame's
    // own save.
    function endFrame() {
      if (outer) leaveKept();
      while (depth > 0) restore();
      if (region) leaveRegion();
      if (framed) main.restore();
      framed = false;
    }

    // Kept pixels with their (0, 0) at (x, y), replacing what is there: inside the current clip
    // and, drawn on the scratch, inside the region (the rest of the scratch is never copied back).
    function copyKept(k, x, y) {
      var l = x, t = y, r = x + k.w, b = y + k.h;
      if (region) {
        l = Math.max(l, region.x);
        t = Math.max(t, region.y);
        r = Math.min(r, region.x + region.w);
        b = Math.min(b, region.y + region.h);
      }
      if (r <= l || b <= t) return;
      ctx.save();
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.globalAlpha = 1;
      ctx.globalCompositeOperation = 'copy';
      ctx.imageSmoothingEnabled = false;
      // 'copy' clears whatever of the clip the image leaves: the clip is the image's rect.
      ctx.beginPath();
      ctx.rect(l, t, r - l, b - t);
      ctx.clip();
      ctx.drawImage(k.ctx.canvas, l - x, t - y, r - l, b - t, l, t, r - l, b - t);
      ctx.restore();
    }

    while (i < n) {
      switch (c[i++]) {
        case Code.Begin: // begin: sx sy clear store
          endFrame();
          main.save();
          framed = true;
          depth = 0;
          main.setTransform(1, 0, 0, 1, 0, 0);
          main.globalAlpha = 1;
          if (c[i + 2]) {
            main.fillStyle = '#000';
            main.fillRect(0, 0, main.canvas.width, main.canvas.height);
          }
          main.setTransform(c[i], 0, 0, c[i + 1], 0, 0);
          setStyles(main);
          store = c[i + 3];
          i += 4;
          break;
        case Code.Save:
          ctx.save();
          ++depth;
          break;
        case Code.Restore: restore(); break;
        case Code.Transform:
          ctx.transform(c[i], c[i + 1], c[i + 2], c[i + 3], c[i + 4], c[i + 5]);
          i += 6;
          break;
        case Code.Alpha: ctx.globalAlpha = c[i++]; break;
        case Code.Path: {
          ctx.beginPath();
          for (var ops = c[i++]; ops > 0; --ops) {
            switch (c[i++]) {
              case 0: ctx.moveTo(c[i], c[i + 1]); i += 2; break;
              case 1: ctx.lineTo(c[i], c[i + 1]); i += 2; break;
              case 2:
                ctx.bezierCurveTo(c[i], c[i + 1], c[i + 2], c[i + 3], c[i + 4], c[i + 5]);
                i += 6;
                break;
              default: ctx.closePath(); break;
            }
          }
          break;
        }
        case Code.Fill:
          ctx.fillStyle = paint();
          ctx.fill('nonzero');
          break;
        case Code.Stroke:
          ctx.lineWidth = c[i++];
          ctx.strokeStyle = paint();
          ctx.stroke();
          break;
        case Code.Text: { // text: x y size bold align index r g b a
          var font = (c[i + 3] ? 'bold ' : '') + c[i + 2] + "px 'DejaVu Sans', sans-serif";
          if (ctx.font !== font) ctx.font = font;
          ctx.textAlign = ['left', 'center', 'right'][c[i + 4]];
          ctx.fillStyle = rgba(c[i + 6], c[i + 7], c[i + 8], c[i + 9]);
          ctx.fillText(texts[c[i + 5]], c[i], c[i + 1]);
          i += 10;
          break;
        }
        case Code.Clip:
          ctx.beginPath();
          ctx.rect(c[i], c[i + 1], c[i + 2], c[i + 3]);
          ctx.clip();
          i += 4;
          break;
        case Code.ClipPixels: { // a region of whole device pixels: x y w h apart primed
          if (c[i + 4] && !region) {
            enterRegion(c[i], c[i + 1], c[i + 2], c[i + 3], c[i + 5] === 1);
          } else {
            var m = ctx.getTransform();
            ctx.setTransform(1, 0, 0, 1, 0, 0);
            ctx.beginPath();
            ctx.rect(c[i], c[i + 1], c[i + 2], c[i + 3]);
            ctx.clip();
            ctx.setTransform(m);
          }
          i += 6;
          break;
        }
        case Code.KeepBegin: { // into a kept canvas: KEY w h fresh layer a b c d tx ty alpha
          if (outer) leaveKept();
          var alpha = c[i + 4] === 1 || !opaqueStore(store);
          var k = keptCanvas(store, c[i], c[i + 1], c[i + 2], alpha, c[i + 3] === 1);
          outer = { main: main, mainAlpha: mainAlpha, ctx: ctx, depth: depth, region: region };
          main = ctx = k.ctx;
          mainAlpha = alpha;
          depth = 0;
          region = null;
          main.save();
          main.setTransform(c[i + 5], c[i + 6], c[i + 7], c[i + 8], c[i + 9], c[i + 10]);
          main.globalAlpha = c[i + 11];
          setStyles(main);
          i += 12;
          break;
        }
        case Code.KeepEnd:
          if (outer) leaveKept();
          break;
        case Code.KeepDraw: { // put kept pixels back: KEY x y
          var kept = keptAt(store, c[i]);
          if (kept) copyKept(kept, c[i + 1], c[i + 2]);
          i += 3;
          break;
        }
        case Code.KeepTarget: { // keep the target's pixels: KEY x y w h
          var copy = keptCanvas(store, c[i], c[i + 3], c[i + 4], !opaqueStore(store), false).ctx;
          copy.save();
          copy.setTransform(1, 0, 0, 1, 0, 0);
          copy.globalAlpha = 1;
          copy.globalCompositeOperation = 'copy';
          copy.imageSmoothingEnabled = false;
          copy.drawImage(frameTarget.canvas, c[i + 1], c[i + 2], c[i + 3], c[i + 4], 0, 0,
            c[i + 3], c[i + 4]);
          copy.restore();
          i += 5;
          break;
        }
        case Code.KeepDrop: { // free a kept canvas: KEY
          var gone = keptAt(store, c[i]);
          if (gone) {
            freeKept(gone);
            stores[store].delete(c[i]);
          }
          i += 1;
          break;
        }
        case Code.LayerDraw: { // a layer through a transform: KEY a b c d tx ty alpha smooth
          var layer = keptAt(store, c[i]);
          if (layer) {
            ctx.save();
            ctx.setTransform(c[i + 1], c[i + 2], c[i + 3], c[i + 4], c[i + 5], c[i + 6]);
            ctx.globalAlpha = c[i + 7];
            ctx.imageSmoothingEnabled = c[i + 8] === 1;
            ctx.imageSmoothingQuality = 'low'; // bilinear, as the native painter filters
            ctx.drawImage(layer.ctx.canvas, 0, 0);
            ctx.restore();
          }
          i += 9;
          break;
        }
        case Code.Show: // the frame ends; show its rects: n {x y w h}*n
          endFrame();
          if (target === 0) present(frameTarget.canvas, c, i);
          i += 1 + 4 * c[i];
          break;
        default:
          endFrame();
          throw new Error('canvas: unknown drawing command at ' + (i - 1));
      }
    }
    endFrame();
  };

  api.wholeCanvas = function () { return wholeCanvas; };

  api.keepShot = function (name) {
    if (shotCanvas) api.shots[name] = shotCanvas.toDataURL('image/png');
  };

  // ---- start ------------------------------------------------------------------------------

  function missingFeature() {
    if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function')
      return 'This game needs WebAssembly, which this browser does not have or has switched off.';
    var ctx = null;
    try { ctx = document.createElement('canvas').getContext('2d'); } catch (e) { ctx = null; }
    if (!ctx)
      return 'This game needs the canvas 2D drawing of the browser, which is missing or switched off.';
    if (typeof TextDecoder !== 'function')
      return 'This browser is too old for this game (it has no TextDecoder).';
    return null;
  }

  // A download that failed can be tried again: it leaves `ready` pending and sets `error`
  // until the retry.
  api.start = function (tag, gameModule) {
    TollivarPhone.init(document.getElementById('upright'));
    var lacking = missingFeature();
    if (lacking) { api.fail(lacking); return; }
    show('Loading\u2026', 'loading');
    workerUrl = tag.getAttribute('data-worker') || null;
    // A browser whose workers do not answer within 2 s does not hold the start up longer; a
    // waiting build asked to take over by then has its own 3 s from the ask instead (asking
    // comes after a round trip to the active worker, which a loaded machine makes slow).
    var started = false;
    var go = function () {
      if (started) return;
      started = true;
      load(tag, gameModule);
    };
    newerBuildFirst(tag.getAttribute('data-build') || '').then(go);
    setTimeout(function () { if (!switching && !takingOver) go(); }, 2000);
  };

  function load(tag, gameModule) {
    var bytes = (tag.getAttribute('data-bytes') || '').split(/\s+/).map(Number);
    TollivarLoader.load({
      wasm: tag.getAttribute('data-wasm'),
      data: tag.getAttribute('data-data'),
      bytes: [bytes[0] || 0, bytes[1] || 0],
      scripts: (tag.getAttribute('data-load') || '').split(/\s+/).filter(Boolean),
      ui: { message: message, track: progress, bar: document.getElementById('bar'),
            retry: document.getElementById('retry') },
      fatal: api.fail,
      module: gameModule,
      failed: function (text) {
        api.error = text;
        status.className = 'screen error';
        progress.hidden = true;
        status.hidden = false;
      },
      retrying: function () {
        api.error = null;
        show('Loading\u2026', 'loading');
      },
    });
  }

  return api;
})();

// The compiled game calls the page through this global (platform/web/*.cpp, EM_JS).
window.TollivarPage = TollivarPage;

// Emscripten's settings for the compiled game, handed by the loader to its scripts, which keep
// their globals to themselves (tools/wrap-web-script.mjs). The test hook, window.tollivar, is
// there only when the page is opened for tests (?hook=on): a player's page has none of it.
(function () {
var Module = {
  print: function (t) { console.log(t); },
  printErr: function (t) { console.warn(t); },
  // The loader has both files already (loader.js).
  instantiateWasm: function (imports, receive) { return TollivarLoader.instantiate(imports, receive); },
  takePackage: function () { return TollivarLoader.preloaded(); },
  onAbort: function (what) { TollivarPage.fail('The game stopped: ' + what); },
};

// The test hook: play scripts, the root's label and clip positions, straight from the game.
if (TollivarPage.query('hook') === 'on') window.tollivar = (function () {
  function call(name) {
    if (!Module.calledRun) throw new Error('tollivar: the game has not started');
    var args = Array.prototype.slice.call(arguments, 1).map(String);
    var types = args.map(function () { return 'string'; });
    var r = JSON.parse(Module.ccall(name, 'string', types, args));
    if (r.error && name !== 'tv_web_centre_of') throw new Error('tollivar: ' + r.error);
    return r;
  }
  return {
    ready: TollivarPage.ready,
    get firstFrameMs() { return TollivarPage.firstFrameMs; },
    get error() { return TollivarPage.error; },
    // {code, lines, shots}: code 0 all held, 1 an expectation failed, 2 a script error;
    // shots maps each `shot NAME` to a PNG data URL of the 960x640 stage. options.file names
    // the script in messages and is where its includes are resolved from; options.files holds
    // the text of each file an include may name, by that resolved path.
    runScript: function (text, options) {
      var o = options || {};
      var r = call('tv_web_run_script', text, o.file || 'page', JSON.stringify(o.files || {}));
      r.shots = TollivarPage.shots;
      return r;
    },
    label: function () { return call('tv_web_label').label; },
    // What the page did for a phone: {phoneOrTablet, upright, fullscreenAsked, fullscreen, lock}.
    phone: function () { return TollivarPhone.state(); },
    // {x, y, shown} in stage units, or {error}.
    centreOf: function (path) { return call('tv_web_centre_of', path); },
    state: function () { return call('tv_web_state'); },
    // {drawn, framesDrawn, now}: advances the game by `ms` of its clock and runs one animation
    // frame's drawing; drawn lists the screen's pixel rects [x, y, w, h] that frame drew.
    step: function (ms) { return call('tv_web_step', ms); },
    // The off-page canvas (the screen's backing size) with the game drawn whole on it, as the
    // screen should show it now; the screen's own next frame is not changed by it.
    drawWhole: function () {
      call('tv_web_draw_whole');
      return TollivarPage.wholeCanvas();
    },
    // The off-page canvas with the painter's layer check drawn on it (app/web_main.cpp,
    // tv_web_layer_probe): `probe` is {drawn, shown, alpha, layered}.
    layerProbe: function (probe) {
      if (!call('tv_web_layer_probe', JSON.stringify(probe)).drawn) throw new Error('tollivar: no layer');
      return TollivarPage.wholeCanvas();
    },
  };
})();

TollivarPage.start(document.querySelector('script[data-wasm]'), Module);
})();
