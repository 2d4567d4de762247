#!/usr/bin/env bash
# Packs a clip library for the browser build: DEST/tollivar.data (tools/web-package.mjs; the page
# downloads it and hands it to the game whole), holding /content.pack (the library's files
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
node "$src/tools/web-package.mjs" "$stage" "$dest/tollivar.data"
