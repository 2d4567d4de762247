#!/usr/bin/env bash
# Audits the page as `./play --web` serves it with Lighthouse 12.2.3 (mobile profile: a
# simulated slow 4G and a 4x slower processor) in Debian's Chromium, and prints each run's
# scores and timings and their median. A measuring tool, not a test: ./test does not run it.
# Usage: tools/lighthouse.sh [--runs N] [--out DIR] [--trace]   (default 3 runs; the reports,
# JSON and HTML, in build-web/lighthouse/; --trace keeps each run's trace and DevTools log
# beside its report, run-N-0.trace.json). Beside the figures it lists each run's long tasks as
# Lighthouse counts them: its simulated phone's main-thread tasks over 50 ms, each the task
# seen on this machine times the simulated 4x slower processor. Lighthouse is installed from
# npm into a cache of its own, ${XDG_CACHE_HOME:-~/.cache}/tollivar-lighthouse, the first time.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=3
out=build-web/lighthouse
assets=
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=${2-}; shift $(($# > 1 ? 2 : 1)) ;;
    --out) out=${2-}; shift $(($# > 1 ? 2 : 1)) ;;
    --trace) assets=--save-assets; shift ;;
    *) echo "lighthouse: unknown option '$1' (--runs N, --out DIR, --trace)" >&2; exit 2 ;;
  esac
done
case "$runs" in ''|*[!0-9]*|0) echo "lighthouse: --runs wants a number above 0" >&2; exit 2 ;; esac

version=12.2.3
cache=${XDG_CACHE_HOME:-$HOME/.cache}/tollivar-lighthouse
lh=$cache/node_modules/.bin/lighthouse
if ! [ -x "$lh" ] || ! grep -q "\"version\": \"$version\"" "$cache/node_modules/lighthouse/package.json"; then
  mkdir -p "$cache"
  npm i -E "lighthouse@$version" --prefix "$cache" --no-audit --no-fund >/dev/null
fi
chromium=${CHROMIUM:-/usr/bin/chromium}
[ -x "$chromium" ] || { echo "lighthouse: no Chromium at $chromium (tools/setup.sh web)" >&2; exit 1; }

[ -f build-web/tollivar.wasm ] || WEB_WERROR=0 tools/build-web.sh
mkdir -p "$out"
log=$(mktemp)
node web/serve.mjs >"$log" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null; rm -f "$log"' EXIT
for _ in $(seq 50); do grep -q 'served at' "$log" && break; sleep 0.1; done
url=$(grep -o 'http://[^ ]*' "$log" | head -1)
[ -n "$url" ] || { cat "$log" >&2; exit 1; }

flags="--headless=new --disable-gpu"
[ "$(id -u)" != 0 ] || flags="$flags --no-sandbox" # Chromium's sandbox refuses root
for i in $(seq "$runs"); do
  CHROME_PATH=$chromium "$lh" "$url" --quiet --chrome-flags="$flags" \
    --only-categories=performance,accessibility,best-practices,seo \
    --output=json --output=html --output-path="$out/run-$i" $assets >/dev/null
done

node - "$out" "$runs" <<'EOF'
const fs = require('fs');
const [dir, runs] = [process.argv[2], Number(process.argv[3])];
const reports = [];
for (let i = 1; i <= runs; ++i) reports.push(JSON.parse(fs.readFileSync(`${dir}/run-${i}.report.json`, 'utf8')));
const figures = (r) => ({
  performance: Math.round(r.categories.performance.score * 100),
  accessibility: Math.round(r.categories.accessibility.score * 100),
  'best practices': Math.round(r.categories['best-practices'].score * 100),
  seo: Math.round(r.categories.seo.score * 100),
  'FCP ms': Math.round(r.audits['first-contentful-paint'].numericValue),
  'LCP ms': Math.round(r.audits['largest-contentful-paint'].numericValue),
  'TBT ms': Math.round(r.audits['total-blocking-time'].numericValue),
  'SI ms': Math.round(r.audits['speed-index'].numericValue),
  CLS: Number(r.audits['cumulative-layout-shift'].numericValue.toFixed(3)),
});
const rows = reports.map(figures);
const median = {};
for (const k of Object.keys(rows[0])) {
  const v = rows.map((r) => r[k]).sort((a, b) => a - b);
  median[k] = v[Math.floor(v.length / 2)];
}
const table = Object.fromEntries(rows.map((r, i) => [`run ${i + 1}`, r]));
table.median = median;
console.table(table);
// What each category still holds against the page (the first run's failing audits).
const r = reports[0];
for (const [id, cat] of Object.entries(r.categories)) {
  const failing = cat.auditRefs.map((a) => r.audits[a.id])
    .filter((a) => a.score !== null && a.score < 0.9 && a.scoreDisplayMode !== 'informative' &&
      a.scoreDisplayMode !== 'manual' && a.scoreDisplayMode !== 'notApplicable')
    .map((a) => `${a.id} (${a.displayValue || a.score})`);
  if (failing.length) console.log(`${id}: ${failing.join(', ')}`);
}
// Lighthouse's long tasks: its simulation's, from the first task on, the first paint beside.
reports.forEach((rep, i) => {
  const tasks = (rep.audits['long-tasks'].details?.items || []).slice()
    .sort((a, b) => a.startTime - b.startTime);
  const fcp = Math.round(rep.audits['first-contentful-paint'].numericValue);
  const list = tasks.map((t) => `${Math.round(t.duration)} ms at ${Math.round(t.startTime)} ms` +
    ` (${t.url.replace(/^https?:\/\/[^/]*\//, '/')})`);
  console.log(`run ${i + 1}: ${tasks.length} long tasks (first paint at ${fcp} ms)` +
    (list.length ? `: ${list.join(', ')}` : ''));
});
console.log(`reports: ${dir}/run-N.report.html`);
EOF
