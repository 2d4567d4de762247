// Wraps Emscripten's emitted script (the compiled game's tollivar.js) in a function, so that
// what it declares at its top (HEAP8..., ccall, Module) is the function's and not a global of
// the page, and minifies it (tools/minify-web.mjs: those names, now the function's, shortened
// too); the loader hands the function the page's Module (web/loader.js).
// Usage: node tools/wrap-web-script.mjs FILE... (in place; a file wrapped already, which starts
// with MARK, is left as it is)
import { readFileSync, writeFileSync } from 'node:fs';

import { minifyScript } from './minify-web.mjs';

const MARK = '// wrapped by tools/wrap-web-script.mjs\n';
const HEAD = '(function (Module) {\n';
const TAIL = '\n})(TollivarLoader.module());\n';
// How a build before the minifying wrapped it: unwrapped first, so it is wrapped once.
const UNMINIFIED_HEAD = '(function (Module) { // wrapped by tools/wrap-web-script.mjs\n';

try {
  for (const file of process.argv.slice(2)) {
    let text = readFileSync(file, 'utf8');
    if (text.startsWith(MARK)) continue;
    if (text.startsWith(UNMINIFIED_HEAD) && text.endsWith(TAIL))
      text = text.slice(UNMINIFIED_HEAD.length, -TAIL.length);
    writeFileSync(file, MARK + minifyScript(HEAD + text + TAIL, false));
  }
} catch (e) {
  console.error(`wrap-web-script: ${e.message}`);
  process.exit(1);
}
