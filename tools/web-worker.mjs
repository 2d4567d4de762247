// Writes DIR/sw.js, the page's service worker, from web/sw.js: the files named (paths relative
// to DIR) with each one's SHA-256, and the build's name, a hash over all of them and the
// worker's own script, which also goes into the page. The same files give the same worker byte
// for byte, so a browser sees a new build exactly when something it would download changed.
// The worker is written minified (tools/minify-web.mjs); the build's name is over its source.
// Usage: node tools/web-worker.mjs DIR FILE...
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { minifyScript } from './minify-web.mjs';

const template = resolve(dirname(fileURLToPath(import.meta.url)), '../web/sw.js');

const hashOf = (bytes) => createHash('sha256').update(bytes).digest('hex');

/**
 * Writes `dir`/sw.js for the files `names` and the build's name into the page's data-build
 * (index.html, which must be among them), so that the page knows which build it is; the name
 * is taken over the page with that attribute empty. Returns the build's name.
 */
export function writeWorker(dir, names) {
  const source = readFileSync(template, 'utf8');
  if (!source.includes("'@BUILD@'") || !source.includes("'@FILES@'"))
    throw new Error(`${template} lacks the marks of the build and its files`);
  const pagePath = join(dir, 'index.html');
  const stamp = / data-build="[0-9a-f]*"/;
  const page = readFileSync(pagePath, 'utf8');
  if (!names.includes('index.html') || !stamp.test(page))
    throw new Error(`${pagePath} is not among the files or has no data-build attribute`);
  const blank = page.replace(stamp, ' data-build=""');
  const files = {};
  const build = createHash('sha256').update(source);
  for (const name of [...names].sort()) {
    files[name] = name === 'index.html' ? hashOf(blank) : hashOf(readFileSync(join(dir, name)));
    build.update(`${name}\0${files[name]}\0`);
  }
  const id = build.digest('hex').slice(0, 16);
  const stamped = blank.replace(stamp, ` data-build="${id}"`);
  writeFileSync(pagePath, stamped);
  files['index.html'] = hashOf(stamped);
  writeFileSync(join(dir, 'sw.js'), minifyScript(
    source.replace("'@BUILD@'", JSON.stringify(id)).replace("'@FILES@'", JSON.stringify(files)), false));
  return id;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [dir, ...names] = process.argv.slice(2);
  if (!dir || names.length === 0) {
    console.error('usage: node tools/web-worker.mjs DIR FILE...');
    process.exit(2);
  }
  try {
    console.log(`service worker: build ${writeWorker(dir, names)}, ${names.length} files`);
  } catch (e) {
    console.error(`web-worker: ${e.message}`);
    process.exit(1);
  }
}
