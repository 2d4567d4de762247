// Writes NAME.gz (gzip -9: the gzip program itself, whose deflate finds about 1% more than
// zlib's at its level 9) and NAME.br (Brotli, quality 11) beside each file named, so that a
// server sends the smaller copy to a browser that accepts it (web/serve.mjs, or a static host's
// precompressed files). A copy no older than its file is kept. Prints one line: the bytes a
// player downloads, plain, gzipped and with Brotli, over the files named.
// Usage: node tools/compress-web.mjs FILE...
import { spawnSync } from 'node:child_process';
import { readFileSync, statSync, writeFileSync } from 'node:fs';
import { brotliCompressSync, constants } from 'node:zlib';

/** `bytes` as `gzip -9 -n` writes them (no name, no time: the same bytes for the same file). */
function gzip9(bytes) {
  const r = spawnSync('gzip', ['-9', '-n', '-c'], { input: bytes, maxBuffer: 1 << 30 });
  if (r.error || r.status !== 0)
    throw new Error(`gzip -9 failed: ${r.error ? r.error.message : String(r.stderr).trim()}`);
  return r.stdout;
}

const files = process.argv.slice(2);
if (files.length === 0) {
  console.error('usage: node tools/compress-web.mjs FILE...');
  process.exit(2);
}

const kinds = [
  ['.gz', gzip9],
  ['.br', (b) => brotliCompressSync(b, {
    params: {
      [constants.BROTLI_PARAM_QUALITY]: 11,
      [constants.BROTLI_PARAM_SIZE_HINT]: b.length,
    },
  })],
];

const total = { plain: 0, '.gz': 0, '.br': 0 };
for (const file of files) {
  const st = statSync(file);
  let body = null;
  total.plain += st.size;
  for (const [suffix, squeeze] of kinds) {
    let copy = null;
    try {
      copy = statSync(file + suffix);
    } catch {
      copy = null;
    }
    if (!copy || copy.mtimeMs < st.mtimeMs) {
      body ??= readFileSync(file);
      const out = squeeze(body);
      writeFileSync(file + suffix, out);
      total[suffix] += out.length;
    } else {
      total[suffix] += copy.size;
    }
  }
}
const kb = (n) => `${Math.round(n / 1024)} KB`;
console.log(`a player downloads ${kb(total.plain)}, ${kb(total['.gz'])} gzipped, ` +
  `${kb(total['.br'])} with Brotli`);
