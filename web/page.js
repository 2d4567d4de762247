// The page's side of the web build: checks what the browser can do, loads the game's scripts,
// replays the painter's frames on the canvas, and offers the test hook window.tollivar.
//
// index.html loads this file first; its data-load attribute lists the scripts that follow
// (the content package's loader, then the compiled game), loaded in order only when the
// browser has WebAssembly and a 2D canvas.
'use strict';

var TollivarPage = (function () {
  var status = document.getElementById('status');
  var screen = document.getElementById('canvas');
  var contexts = [null, null];
  var shotCanvas = null;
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

  function show(text, kind) {
    status.textContent = text;
    status.className = kind || '';
    status.hidden = false;
  }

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

  // Popup blockers let a new window through only during a user gesture. A press reaches the
  // game on the next animation frame, and a finger that is still down is no gesture yet; such
  // an address waits for the next release or key press, which is one.
  api.openUrl = function (url) {
    var activation = navigator.userActivation;
    if (activation && !activation.isActive) { pendingUrl = url; return; }
    pendingUrl = null;
    window.open(url, '_blank', 'noopener');
  };
  ['touchend', 'mouseup', 'keydown'].forEach(function (type) {
    window.addEventListener(type, function () {
      if (pendingUrl === null) return;
      var url = pendingUrl;
      pendingUrl = null;
      window.open(url, '_blank', 'noopener');
    }, true);
  });

  api.firstFrame = function () {
    api.firstFrameMs = performance.now();
    status.hidden = true;
    readyResolve({ ok: true, firstFrameMs: api.firstFrameMs });
  };

  api.fail = function (message) {
    api.error = message;
    show(message, 'error');
    readyResolve({ ok: false, error: message });
  };

  api.ended = function () {
    show('The game has ended. Reload the page to play again.', 'ended');
  };

  // ---- drawing: replays CanvasPainter's command stream (platform/web/canvas_painter.cpp) ----

  function context(target) {
    if (contexts[target]) return contexts[target];
    var canvas = screen;
    if (target === 1) {
      shotCanvas = document.createElement('canvas');
      shotCanvas.width = 960;
      shotCanvas.height = 640;
      canvas = shotCanvas;
    }
    contexts[target] = canvas.getContext('2d', { alpha: target === 1 });
    return contexts[target];
  }

  function rgba(r, g, b, a) {
    return 'rgba(' + Math.round(r * 255) + ',' + Math.round(g * 255) + ',' +
      Math.round(b * 255) + ',' + a + ')';
  }

  api.draw = function (target, c, texts) {
    var ctx = context(target);
    if (!ctx) return;
    var i = 0;
    var n = c.length;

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

    while (i < n) {
      switch (c[i++]) {
        case 0: // begin: sx sy
          ctx.setTransform(1, 0, 0, 1, 0, 0);
          ctx.globalAlpha = 1;
          ctx.fillStyle = '#000';
          ctx.fillRect(0, 0, ctx.canvas.width, ctx.canvas.height);
          ctx.setTransform(c[i], 0, 0, c[i + 1], 0, 0);
          ctx.lineJoin = 'round';
          ctx.lineCap = 'round';
          ctx.textBaseline = 'alphabetic';
          i += 2;
          break;
        case 1: ctx.save(); break;
        case 2: ctx.restore(); break;
        case 3:
          ctx.transform(c[i], c[i + 1], c[i + 2], c[i + 3], c[i + 4], c[i + 5]);
          i += 6;
          break;
        case 4: ctx.globalAlpha = c[i++]; break;
        case 5: {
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
        case 6:
          ctx.fillStyle = paint();
          ctx.fill('nonzero');
          break;
        case 7:
          ctx.lineWidth = c[i++];
          ctx.strokeStyle = paint();
          ctx.stroke();
          break;
        case 8: { // text: x y size bold align index r g b a
          var font = (c[i + 3] ? 'bold ' : '') + c[i + 2] + "px 'DejaVu Sans', sans-serif";
          if (ctx.font !== font) ctx.font = font;
          ctx.textAlign = ['left', 'center', 'right'][c[i + 4]];
          ctx.fillStyle = rgba(c[i + 6], c[i + 7], c[i + 8], c[i + 9]);
          ctx.fillText(texts[c[i + 5]], c[i], c[i + 1]);
          i += 10;
          break;
        }
        case 9:
          ctx.beginPath();
          ctx.rect(c[i], c[i + 1], c[i + 2], c[i + 3]);
          ctx.clip();
          i += 4;
          break;
        default:
          throw new Error('canvas: unknown drawing command at ' + (i - 1));
      }
    }
  };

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

  api.start = function (scripts) {
    var lacking = missingFeature();
    if (lacking) { api.fail(lacking); return; }
    show('Loading\u2026', 'loading');
    scripts.forEach(function (src) {
      var s = document.createElement('script');
      s.src = src;
      s.async = false; // in the listed order
      s.onerror = function () { api.fail('Could not load ' + src + '. Reload the page to try again.'); };
      document.body.appendChild(s);
    });
  };

  return api;
})();

// Emscripten's settings for the compiled game (read by the scripts loaded after this one).
var Module = {
  print: function (t) { console.log(t); },
  printErr: function (t) { console.warn(t); },
  setStatus: function (t) {
    var s = document.getElementById('status');
    if (t && !TollivarPage.error && TollivarPage.firstFrameMs === null)
      s.textContent = 'Loading\u2026 ' + t.replace(/^Downloading data\.\.\. /, '');
  },
  onAbort: function (what) { TollivarPage.fail('The game stopped: ' + what); },
};

// The test hook: play scripts, the root's label and clip positions, straight from the game.
window.tollivar = (function () {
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
    // {x, y, shown} in stage units, or {error}.
    centreOf: function (path) { return call('tv_web_centre_of', path); },
    state: function () { return call('tv_web_state'); },
  };
})();

TollivarPage.start(
  (document.currentScript.getAttribute('data-load') || '').split(/\s+/).filter(Boolean));
