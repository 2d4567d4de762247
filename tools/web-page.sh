#!/usr/bin/env bash
# Writes the page shell of a browser build into OUT (cmake/web.cmake runs it once the game, its
# content packages and the icons are built): index.html, page.js, loader.js, phone.js and
# manifest.json from web/; the painter's command codes in page.js (tools/canvas-codes.mjs); the
# sizes the loader counts against (data-bytes); the hash by which the page's policy admits its
# style (tools/page-policy.mjs); the service worker and the build's name (tools/web-worker.mjs),
# over tollivar.js as wrapped; the scripts minified (tools/minify-web.mjs); and OUT/demo/index.html, the same page over the demo library,
# loading the one compiled game from the folder above, without a worker or preloads.
# Usage: tools/web-page.sh SRC OUT
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 SRC OUT" >&2; exit 2; }
src=$1 out=$2
cp "$src/web/index.html" "$src/web/page.js" "$src/web/loader.js" "$src/web/phone.js" \
  "$src/web/manifest.json" "$out/"
# The painter's command codes by name in the page's replay (platform/web/canvas_codes.h); then
# the page's modules minified (tools/minify-web.mjs).
node "$src/tools/canvas-codes.mjs" "$src/platform/web/canvas_codes.h" "$out/page.js"
node "$src/tools/minify-web.mjs" --module "$out/page.js" "$out/loader.js" "$out/phone.js"
mkdir -p "$out/demo"
cp "$src/web/index.html" "$out/demo/index.html"
node "$src/tools/minify-web.mjs" --page "$out/index.html" "$out/demo/index.html"
# The loader's progress bar counts against the sizes declared here (a compressed answer's
# Content-Length is not the size of what it unpacks to).
size() { stat -c %s "$1"; }
sed -i -e "s|data-bytes=\"[^\"]*\"|data-bytes=\"$(size "$out/tollivar.wasm") $(size "$out/tollivar.data")\"|" \
  "$out/index.html"
sed -i -e 's#src="\(loader\|phone\|page\)\.js"#src="../\1.js"#g' \
  -e 's#href="\([a-z0-9-]*\.\(png\|json\)\)"#href="../\1"#g' \
  -e 's|data-load="tollivar.js"|data-load="../tollivar.js"|' \
  -e 's|data-wasm="tollivar.wasm"|data-wasm="../tollivar.wasm"|' \
  -e "s|data-bytes=\"[^\"]*\"|data-bytes=\"$(size "$out/tollivar.wasm") $(size "$out/demo/tollivar.data")\"|" \
  -e 's| data-worker="[^"]*"||' -e '/<link rel="\(module\)\?preload"/d' \
  "$out/demo/index.html"
node "$src/tools/page-policy.mjs" "$out/index.html" "$out/demo/index.html"
# Nothing of the compiled game is a global of the page (tools/wrap-web-script.mjs, which
# minifies it too; a file wrapped already stays as it is): wrapped before the worker's list
# takes its hash.
node "$src/tools/wrap-web-script.mjs" "$out/tollivar.js"
# The files the worker keeps for starts without the network, named for their build (the page's
# stamps above included).
node "$src/tools/web-worker.mjs" "$out" index.html loader.js phone.js page.js manifest.json \
  tollivar.js tollivar.wasm tollivar.data favicon-32.png apple-touch-icon.png \
  icon-192.png icon-512.png icon-maskable-192.png icon-maskable-512.png
