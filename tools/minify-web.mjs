// Minifies the page's shipped scripts in place with terser (web/package.json pins it): names
// inside each script shortened, dead code and comments dropped, no property renamed, so what
// the scripts call of each other (TollivarPage, TollivarLoader, Module's members) keeps its
// name. The repository keeps the readable sources; only the build's copies are minified.
// A page (--page) loses its comments only.
// Usage: node tools/minify-web.mjs [--module | --page] FILE...   (--module: ES modules, whose
// top-level names are their own; else classic scripts, whose top-level names are the page's
// and stay)
import { readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

const require = createRequire(new URL('../web/package.json', import.meta.url));

/** `text` minified; `module`: it is an ES module. */
export function minifyScript(text, module) {
  let terser;
  try {
    terser = require('terser');
  } catch {
    throw new Error('terser is missing: run (cd web && npm ci)');
  }
  const result = terser.minify_sync(text, {
    module,
    compress: { passes: 2 },
    mangle: true,
    format: { comments: false },
  });
  return result.code + '\n';
}

/** The HTML page `text` without its comments (and the line break after each). */
export function withoutComments(text) {
  return text.replace(/<!--[\s\S]*?-->\n?/g, '');
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  const kind = args[0] === '--module' || args[0] === '--page' ? args[0] : '';
  const files = kind ? args.slice(1) : args;
  if (files.length === 0) {
    console.error('usage: node tools/minify-web.mjs [--module | --page] FILE...');
    process.exit(2);
  }
  try {
    for (const file of files) {
      const text = readFileSync(file, 'utf8');
      writeFileSync(file, kind === '--page' ? withoutComments(text) : minifyScript(text, kind === '--module'));
    }
  } catch (e) {
    console.error(`minify-web: ${e.message}`);
    process.exit(1);
  }
}
