#!/usr/bin/env bash
# Builds the browser version with Debian's Emscripten: the same CMakeLists as the native game,
# configured through emcmake into build-web/obj/ (or DIR/obj), its outputs in build-web/ (or
# --out DIR); cmake/web.cmake lists them. Options: --content DIR (default content/) and
# --root CLASS (default Ads) pick the clip library packed for the page and its root class;
# --out DIR. WEB_WERROR=1 builds with warnings as errors (./test does). A thin caller: the
# browser tree's CMake targets make every output.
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

# The page's scripts are minified with terser, from web/package.json (tools/minify-web.mjs).
[ -d web/node_modules/terser ] || (cd web && npm ci --no-audit --no-fund --loglevel=error)

mkdir -p "$out"
out=$(cd "$out" && pwd)
content=$(cd "$content" && pwd)
werror=OFF
[ "${WEB_WERROR:-0}" = 0 ] || werror=ON

# The page's icons and screenshots are drawn by the native game (tollivar --icons), so the build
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

# Every output is the browser tree's (cmake/web.cmake lists them). emcmake names the command it
# runs on standard error; it shows only when configuring fails.
mkdir -p "$out/obj"
emcmake cmake -S . -B "$out/obj" -DTOLLIVAR_WEB_OUT="$out" -DTOLLIVAR_WEB_CONTENT="$content" \
  -DTOLLIVAR_WEB_ROOT="$root" -DTOLLIVAR_WERROR="$werror" -DTOLLIVAR_NATIVE="$native" \
  >"$out/obj/configure.log" 2>&1 || { cat "$out/obj/configure.log" >&2; exit 1; }
cmake --build "$out/obj" -j"${WEB_JOBS:-8}"
echo "build-web: $out ready"
