#!/usr/bin/env bash
# Packs a clip library for the browser build: DEST/tollivar.data and its loader
# DEST/tollivar-data.js (Emscripten's file packager), holding /content.pack (the library's files
# in their packed form, tools/pack-content.mjs), /content (those that cannot be packed, as text
# with the whitespace between JSON tokens removed; settings.json when the folder has one) and
# /build.json, {"root": CLASS, "first": [PATH...]}: the content files the page reads before its
# first frame (tools/first-content.mjs). Usage: tools/package-web-content.sh CONTENT_DIR ROOT_CLASS DEST
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: $0 CONTENT_DIR ROOT_CLASS DEST" >&2; exit 2; }
src=$(cd "$(dirname "$0")/.." && pwd)
from=$(cd "$1" && pwd) cls=$2 dest=$3
mkdir -p "$dest"
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
node "$src/tools/pack-content.mjs" "$from" "$stage/content" "$stage/content.pack"
first=$(node "$src/tools/first-content.mjs" "$from" "$cls")
printf '{"root": "%s", "first": %s}\n' "$cls" "$first" > "$stage/build.json"
# The packager reminds on standard error of link flags the game's link already has; errors
# still show.
(cd "$dest" && python3 /usr/share/emscripten/tools/file_packager.py tollivar.data \
   --preload "$stage/content@/content" "$stage/content.pack@/content.pack" "$stage/build.json@/build.json" \
   --js-output=tollivar-data.js --no-node >/dev/null 2>"$stage/log") ||
  { cat "$stage/log" >&2; exit 1; }
# Its globals stay inside a function, as the compiled game's do.
node "$src/tools/wrap-web-script.mjs" "$dest/tollivar-data.js"
