#!/usr/bin/env bash
# Retakes the walkthrough page's pictures: plays the walkthrough headless and keeps its shots,
# a third of the stage size, as site/videos/img/NAME.png.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc)" --target tollivar
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
build/tollivar --headless --script tests/play/walkthrough.play --shots "$shots" --shot-scale 0.34 >/dev/null
mkdir -p site/videos/img
rm -f site/videos/img/*.png
# Only the pictures the page shows are kept.
for f in "$shots"/w_*.png; do
  name=$(basename "${f#"$shots"/w_}")
  if grep -q "img/$name" site/videos/Tollivar.html; then cp "$f" "site/videos/img/$name"; fi
done
echo "site/videos/img: $(ls site/videos/img | wc -l) pictures"
