#!/usr/bin/env bash
# Builds the browser version with Debian's Emscripten into build-web/ (or --out DIR):
#   index.html page.js          the page shell (web/)
#   tollivar.js tollivar.wasm   runtime/, game/ and platform/web/, compiled once
#   tollivar-data.js tollivar.data   the content package: the clip library, settings.json
#                               when there is one, and build.json naming the root class
#   demo/                       the same game over the runtime's demo library (root Demo),
#                               which the browser tests use; not needed on a web host
#   test/                       probes the browser tests run under Node; not needed either
# Options: --content DIR (default content/), --root CLASS (default Ads), --out DIR.
# WEB_WERROR=0 builds without -Werror.
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD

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
command -v em++ >/dev/null || { echo "build-web: em++ is missing: run tools/setup.sh web" >&2; exit 1; }

# Debian's emcc runs its JavaScript optimiser under Node with Debian's modules (acorn).
export NODE_PATH=/usr/share/nodejs
# Its cache is read-only and complete; it must not try to rebuild system libraries.
export EM_FROZEN_CACHE=1

mkdir -p "$out/obj" "$out/demo" "$out/test"
out=$(cd "$out" && pwd)

cxxflags=(-std=c++20 -Oz -flto -fexceptions -Wall -Wextra -Wpedantic -Wno-missing-field-initializers
          -I"$src" -idirafter /usr/include -DBOOST_ALLOW_DEPRECATED_HEADERS
          -include "$src/platform/web/compat/charconv_float.h")
[ "${WEB_WERROR:-1}" = 0 ] || cxxflags+=(-Werror)

# ---- compile: an object is rebuilt when it is missing or older than a file it depends on ----
stale() { # OBJ: true when OBJ must be rebuilt
  local obj=$1 dep=${1%.o}.d
  [ -f "$obj" ] && [ -f "$dep" ] || return 0
  local f
  for f in $(sed -e 's/^[^:]*://' -e 's/\\$//' "$dep"); do
    [ "$f" -nt "$obj" ] && return 0
  done
  return 1
}
sources=$(find runtime game platform/web -name '*.cpp' | sort)
objects=()
todo=()
for s in $sources; do
  o="$out/obj/$(echo "${s%.cpp}" | tr / _).o"
  objects+=("$o")
  stale "$o" && todo+=("$s")
done
flagfile="$out/obj/flags"
if [ "$(cat "$flagfile" 2>/dev/null)" != "${cxxflags[*]}" ]; then
  todo=($sources) # other flags: everything again
fi
if [ ${#todo[@]} -gt 0 ]; then
  echo "build-web: compiling ${#todo[@]} of ${#objects[@]} sources"
  export out
  printf '%s\n' "${todo[@]}" | xargs -P "$(nproc)" -I{} sh -c '
    o="$out/obj/$(echo "{}" | sed "s/\.cpp$//" | tr / _).o"
    em++ "$@" -MMD -MF "${o%.o}.d" -c "{}" -o "$o" || { rm -f "$o"; exit 255; }' sh "${cxxflags[@]}"
  echo "${cxxflags[*]}" > "$flagfile"
fi

# ---- link -----------------------------------------------------------------------------------
# Linked again when an object is newer, or a source came or went.
listfile="$out/obj/objects"
if [ ! -f "$out/tollivar.js" ] || [ "$(cat "$listfile" 2>/dev/null)" != "${objects[*]}" ] ||
   [ -n "$(find "${objects[@]}" -newer "$out/tollivar.js" | head -1)" ]; then
  echo "build-web: linking"
  rm -f "$out/tollivar.js" "$out/tollivar.wasm"
  # -Oz, LTO and emmalloc: about 15% less to download than -Os, at no measurable frame cost.
  em++ -Oz -flto -fexceptions "${objects[@]}" -o "$out/tollivar.js" \
    -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sFORCE_FILESYSTEM=1 -sMALLOC=emmalloc \
    -sEXPORTED_RUNTIME_METHODS=ccall ||
    { rm -f "$out/tollivar.js" "$out/tollivar.wasm"; exit 1; }
  echo "${objects[*]}" > "$listfile"
fi

# ---- content packages -------------------------------------------------------------------------
package() { # CONTENT ROOT DESTDIR: DESTDIR/tollivar.data and DESTDIR/tollivar-data.js
  local from=$1 cls=$2 dest=$3 stage
  stage=$(mktemp -d)
  node tools/strip-json-space.mjs "$from" "$stage/content"
  printf '{"root": "%s"}\n' "$cls" > "$stage/build.json"
  # The packager reminds on standard error of what the link above does; errors still show.
  (cd "$dest" && python3 /usr/share/emscripten/tools/file_packager.py tollivar.data \
     --preload "$stage/content@/content" "$stage/build.json@/build.json" \
     --js-output=tollivar-data.js --no-node >/dev/null 2>"$stage/log") ||
    { cat "$stage/log" >&2; rm -rf "$stage"; exit 1; }
  rm -rf "$stage"
}
package "$content" "$root" "$out"
package tests/runtime/data/demo Demo "$out/demo"

# ---- the page shell, and the game's site (its pages open relative to the page) ---------------
cp web/index.html web/page.js "$out/"
rm -rf "$out/site"
[ -d site ] && cp -r site "$out/site"
sed -e 's|src="page.js"|src="../page.js"|' \
    -e 's|data-load="tollivar-data.js tollivar.js"|data-load="tollivar-data.js ../tollivar.js"|' \
    web/index.html > "$out/demo/index.html"

# ---- the page's loader, phone screen, manifest and icons --------------------------------------
# The icons are drawn by the native game from its title art (tollivar --icons), so this step
# needs the native binary: $TOLLIVAR_BIN, else build/tollivar, built here when missing.
native=${TOLLIVAR_BIN:-$src/build/tollivar}
if [ ! -x "$native" ]; then
  echo "build-web: building the native game for the icons"
  cmake -S . -B build >/dev/null && cmake --build build -j"$(nproc)" --target tollivar >/dev/null
fi
"$native" --icons "$out" >/dev/null
cp web/loader.js web/phone.js web/manifest.json "$out/"
# The loader's progress bar counts against the sizes declared here (a compressed answer's
# Content-Length is not the size of what it unpacks to).
sed -i -e "s|data-bytes=\"[^\"]*\"|data-bytes=\"$(stat -c %s "$out/tollivar.wasm") $(stat -c %s "$out/tollivar.data")\"|" \
  "$out/index.html"
sed -i -e 's#src="\(loader\|phone\)\.js"#src="../\1.js"#g' -e 's#href="\([a-z0-9-]*\.\(png\|json\)\)"#href="../\1"#g' \
  -e 's|data-wasm="tollivar.wasm"|data-wasm="../tollivar.wasm"|' \
  -e "s|data-bytes=\"[^\"]*\"|data-bytes=\"$(stat -c %s "$out/tollivar.wasm") $(stat -c %s "$out/demo/tollivar.data")\"|" \
  "$out/demo/index.html"

# ---- probes the browser tests run under Node ---------------------------------------------------
probe="$src/web/tests/probes/charconv_probe.cpp"
if [ ! -f "$out/test/charconv_probe.js" ] || [ "$probe" -nt "$out/test/charconv_probe.js" ] ||
   [ "$src/platform/web/compat/charconv_float.h" -nt "$out/test/charconv_probe.js" ]; then
  em++ "${cxxflags[@]}" "$probe" -o "$out/test/charconv_probe.js" -sENVIRONMENT=node
fi

# ---- what a player downloads ------------------------------------------------------------------
total=0
for f in index.html loader.js phone.js page.js tollivar-data.js tollivar.js tollivar.wasm tollivar.data; do
  total=$((total + $(gzip -9 -c "$out/$f" | wc -c)))
done
echo "build-web: $out ready; a player downloads $((total / 1024)) KB gzipped (html, js, wasm, data)"
