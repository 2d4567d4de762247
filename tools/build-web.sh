#!/usr/bin/env bash
# Builds the browser version with Debian's Emscripten: the same CMakeLists as the native game,
# configured through emcmake into build-web/obj/ (or DIR/obj), its outputs in build-web/ (or
# --out DIR); cmake/web.cmake lists them. Options: --content DIR (default content/) and
# --root CLASS (default Ads) pick the clip library packed for the page and its root class;
# --out DIR. WEB_WERROR=1 builds with warnings as errors (./test does).
set -euo pipefail
cd "$(dirname "$0")/.."

content=content
root=Ads
out=build-web
while [ $# -gt 0 ]; do
  case "$1" in
    --content) content=$2; shift 2 ;;
    --root) root=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    *) echo "build-web: unknown option '$1' (--content DIR, --root CLASS, --out DIR)" >&2; exit 2 ;;
  esac
done
[ -d "$content" ] || { echo "build-web: no content folder '$content'" >&2; exit 2; }
case "$root" in *[!A-Za-z0-9_@.-]*|'') echo "build-web: bad root class name '$root'" >&2; exit 2 ;; esac
command -v emcmake >/dev/null || { echo "build-web: emcmake is missing: run tools/setup.sh web" >&2; exit 1; }

# Debian's emcc runs its JavaScript optimiser under Node with Debian's modules (acorn).
export NODE_PATH=/usr/share/nodejs
# Its cache is read-only and complete; it must not try to rebuild system libraries.
export EM_FROZEN_CACHE=1

mkdir -p "$out"
out=$(cd "$out" && pwd)
content=$(cd "$content" && pwd)
werror=OFF
[ "${WEB_WERROR:-0}" = 0 ] || werror=ON
# emcmake names the command it runs on standard error; it shows only when configuring fails.
mkdir -p "$out/obj"
emcmake cmake -S . -B "$out/obj" -DTOLLIVAR_WEB_OUT="$out" -DTOLLIVAR_WEB_CONTENT="$content" \
  -DTOLLIVAR_WEB_ROOT="$root" -DTOLLIVAR_WERROR="$werror" >"$out/obj/configure.log" 2>&1 ||
  { cat "$out/obj/configure.log" >&2; exit 1; }
cmake --build "$out/obj" -j"${WEB_JOBS:-8}"

# ---- the page's loader, phone screen, manifest and icons --------------------------------------
# The icons are drawn by the native game from its title art (tollivar --icons), so this step
# needs a native binary: $TOLLIVAR_BIN, else build/tollivar or build-play/tollivar, else one
# built here as ./play builds it.
native=${TOLLIVAR_BIN:-}
for candidate in build/tollivar build-play/tollivar; do
  [ -n "$native" ] || { [ -x "$candidate" ] && native=$PWD/$candidate; } || true
done
if [ -z "$native" ]; then
  echo "build-web: building the native game for the icons"
  cmake -S . -B build-play -DTOLLIVAR_WERROR=OFF -DTOLLIVAR_TESTS=OFF -DTOLLIVAR_BENCH=OFF >/dev/null
  cmake --build build-play -j"${WEB_JOBS:-8}" --target tollivar >/dev/null
  native=$PWD/build-play/tollivar
fi
"$native" --icons "$out" >/dev/null
# The manifest's screenshots, played and drawn by the game as a player sees it.
"$native" --headless --script web/screenshots.play --shots "$out" >/dev/null
cp web/loader.js web/phone.js web/manifest.json "$out/"
# The loader's progress bar counts against the sizes declared here (a compressed answer's
# Content-Length is not the size of what it unpacks to).
sed -i -e "s|data-bytes=\"[^\"]*\"|data-bytes=\"$(stat -c %s "$out/tollivar.wasm") $(stat -c %s "$out/tollivar.data")\"|" \
  "$out/index.html"
sed -i -e 's#src="\(loader\|phone\)\.js"#src="../\1.js"#g' -e 's#href="\([a-z0-9-]*\.\(png\|json\)\)"#href="../\1"#g' \
  -e 's|data-wasm="tollivar.wasm"|data-wasm="../tollivar.wasm"|' \
  -e "s|data-bytes=\"[^\"]*\"|data-bytes=\"$(stat -c %s "$out/tollivar.wasm") $(stat -c %s "$out/demo/tollivar.data")\"|" \
  "$out/demo/index.html"

node tools/page-policy.mjs "$out/index.html" "$out/demo/index.html"

# ---- the service worker: the files it keeps for starts without the network, named for their
# build (the page's stamps above included) ---------------------------------------------------------
node tools/web-worker.mjs "$out" index.html loader.js phone.js page.js manifest.json \
  tollivar-data.js tollivar.js tollivar.wasm tollivar.data favicon-32.png apple-touch-icon.png \
  icon-192.png icon-512.png icon-maskable-192.png icon-maskable-512.png
sed -i -e 's| data-worker="[^"]*"||' "$out/demo/index.html"

# ---- what a player downloads, compressed beside itself (the build compressed the rest; the
# page was stamped above, so its copies are made again) -------------------------------------------
(cd "$out" && node "$OLDPWD/tools/compress-web.mjs" index.html loader.js phone.js page.js \
   manifest.json sw.js tollivar-data.js tollivar.js tollivar.wasm tollivar.data)
echo "build-web: $out ready"
