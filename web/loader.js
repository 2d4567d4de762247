// The loader: downloads the game's WebAssembly and its data with one progress bar, hands them
// to the compiled game's scripts, and turns a failed or stalled download into a message that
// names the file and a button that tries again, without reloading the page.
//
// Order: the WebAssembly (compiled while it streams in, where the browser can) and the data
// download side by side; once both are in, the scripts run one after the other (the compiled
// game), and the game takes the two from the loader (Module.instantiateWasm, and
// Module.takePackage, which app/web_main.cpp copies into its memory) instead of asking the
// network.
// A file already in is never downloaded again by a retry.
const TollivarLoader = (function () {
  /** No byte for this long (ms) is a stalled download: it is stopped and counts as failed. */
  var STALL_MS = 15000;

  var ui = null;         // {message, bar, track, retry}
  var files = [];        // the downloads: {url, what, declared, got, total, done, failed, ...}
  var scripts = [];      // [{src, done}] in the order they run
  var handlers = null;   // {failed(message), retrying(), fatal(message)}
  var gameModule = null; // Emscripten's Module, for the scripts while they run (module())
  var watchdog = null;

  function describe(file, why) {
    return 'Could not download ' + file.what + ' (' + file.url.replace(/^.*\//, '') + '): ' + why + '.';
  }

  // ---- the progress bar ---------------------------------------------------------------------

  /** Bytes in over bytes expected, over every download; a size not known yet counts as in. */
  function fraction() {
    var got = 0, total = 0;
    files.forEach(function (f) {
      var t = f.declared || f.total || 0;
      got += t ? Math.min(f.got, t) : 0;
      total += t;
    });
    return total ? got / total : 0;
  }

  function paint() {
    if (!ui) return;
    var share = Math.round(fraction() * 100);
    ui.bar.style.width = share + '%';
    ui.track.setAttribute('aria-valuenow', String(share));
  }

  // ---- one download -------------------------------------------------------------------------

  /** The bytes of `file` as they arrive, counted; resolves when they are all in. */
  function counted(file, response) {
    if (!response.body || typeof ReadableStream !== 'function') {
      return response.arrayBuffer().then(function (b) { file.got = b.byteLength; paint(); return b; });
    }
    var reader = response.body.getReader();
    return new ReadableStream({
      pull: function (controller) {
        return reader.read().then(function (r) {
          if (r.done) { controller.close(); return; }
          file.got += r.value.byteLength;
          file.lastByte = Date.now();
          paint();
          controller.enqueue(r.value);
        });
      },
      cancel: function (why) { return reader.cancel(why); },
    });
  }

  function start(file) {
    file.got = 0;
    file.failed = null;
    file.lastByte = Date.now();
    file.abort = typeof AbortController === 'function' ? new AbortController() : null;
    var options = file.abort ? { signal: file.abort.signal } : {};
    fetch(file.url, options).then(function (response) {
      if (!response.ok)
        throw new Error('the server answered ' + response.status +
          (response.statusText ? ' ' + response.statusText : ''));
      // A compressed answer's length is not the size of what the stream gives: then only the
      // size the build declared is believed.
      var length = Number(response.headers.get('Content-Length'));
      var encoded = (response.headers.get('Content-Encoding') || 'identity') !== 'identity';
      if (length > 0 && !encoded) file.total = length;
      return file.receive(counted(file, response));
    }).then(function (result) {
      file.done = true;
      file.result = result;
      if (file.declared) file.got = file.declared;
      paint();
      progressed();
    }, function (e) {
      if (file.done) return;
      var why = file.stalled ? 'nothing arrived for ' + STALL_MS / 1000 + ' s'
        : e && e.message && !/^(Failed to fetch|NetworkError|Load failed|network error)/i.test(e.message)
          ? e.message : 'the network failed';
      file.stalled = false;
      file.failed = describe(file, why);
      progressed();
    });
  }

  /** Stops every download that has had no byte for STALL_MS; each then counts as failed. */
  function watch() {
    var now = Date.now();
    files.forEach(function (f) {
      if (f.done || f.failed || f.stalled || now - f.lastByte < STALL_MS) return;
      f.stalled = true;
      if (f.abort) f.abort.abort();
      else { f.failed = describe(f, 'nothing arrived for ' + STALL_MS / 1000 + ' s'); progressed(); }
    });
  }

  // ---- the scripts, then the game -----------------------------------------------------------

  function runScripts() {
    var next = scripts.filter(function (s) { return !s.done; })[0];
    if (!next) {
      gameModule = null; // the scripts have it; the page's console does not
      return;
    }
    var element = document.createElement('script');
    element.src = next.src;
    element.onload = function () { next.done = true; runScripts(); };
    element.onerror = function () {
      element.remove();
      fail('Could not download the game\'s program (' + next.src.replace(/^.*\//, '') + ').');
    };
    document.body.appendChild(element);
  }

  /** Called whenever a download ends; goes on once every one is in, or reports a failure. */
  function progressed() {
    var pending = files.filter(function (f) { return !f.done && !f.failed; });
    if (pending.length) return;
    var failed = files.filter(function (f) { return f.failed; });
    if (failed.length) {
      fail(failed.map(function (f) { return f.failed; }).join(' '));
      return;
    }
    clearInterval(watchdog);
    watchdog = null;
    runScripts();
  }

  function fail(message) {
    clearInterval(watchdog);
    watchdog = null;
    if (ui) {
      ui.message.textContent = message;
      ui.retry.hidden = false;
      ui.retry.focus();
    }
    handlers.failed(message);
  }

  function retry() {
    ui.retry.hidden = true;
    ui.message.textContent = 'Loading\u2026';
    handlers.retrying();
    files.forEach(function (f) { if (f.failed) start(f); });
    if (!watchdog) watchdog = setInterval(watch, 1000);
    progressed();
  }

  // ---- what the page and Emscripten call ----------------------------------------------------

  return {
    STALL_MS: STALL_MS,

    /**
     * Starts the downloads. `o`: {wasm, data, bytes: [wasm, data] (0: not declared), scripts,
     * ui: {message, bar, track, retry}, failed(message) after the message and the retry button
     * are shown, retrying(), fatal(message) when the game cannot start at all, module:
     * Emscripten's Module for the scripts}.
     */
    load: function (o) {
      ui = o.ui;
      handlers = o;
      gameModule = o.module;
      scripts = o.scripts.map(function (src) { return { src: src, done: false }; });
      files = [
        { url: o.wasm, what: 'the game', declared: o.bytes[0] || 0, got: 0, total: 0,
          receive: function (body) {
            if (WebAssembly.compileStreaming && body instanceof ReadableStream) {
              return WebAssembly.compileStreaming(
                new Response(body, { headers: { 'Content-Type': 'application/wasm' } }));
            }
            return (body instanceof ReadableStream ? new Response(body).arrayBuffer()
              : Promise.resolve(body)).then(function (b) { return WebAssembly.compile(b); });
          } },
        { url: o.data, what: 'the game\'s data', declared: o.bytes[1] || 0, got: 0, total: 0,
          receive: function (body) {
            return body instanceof ReadableStream ? new Response(body).arrayBuffer() : body;
          } },
      ];
      ui.retry.addEventListener('click', retry);
      paint();
      files.forEach(start);
      watchdog = setInterval(watch, 1000);
    },

    /**
     * Emscripten's Module, for the scripts that tools/wrap-web-script.mjs wrapped (each calls it
     * once as it starts); null once they have all run.
     */
    module: function () { return gameModule; },

    /** Module.instantiateWasm: instantiates the module compiled from the download. */
    instantiate: function (imports, receive) {
      var module = files[0].result;
      WebAssembly.instantiate(module, imports).then(function (instance) {
        receive(instance, module);
      }, function (e) {
        handlers.fatal('The game could not start: ' + (e && e.message ? e.message : e));
      });
      return {};
    },

    /** Module.takePackage: the data package's bytes, once (then they are the game's). */
    preloaded: function () {
      var data = files[1].result;
      files[1].result = null;
      return data;
    },
  };
})();

// A global of the page: the compiled game's scripts, wrapped, ask it for their Module
// (tools/wrap-web-script.mjs).
window.TollivarLoader = TollivarLoader;
export default TollivarLoader;
