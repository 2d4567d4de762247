// Wraps Emscripten's emitted script (the compiled game's tollivar.js) in a function, so that
// what it declares at its top (HEAP8..., ccall, Module) is the function's and not a global of
// the page; the loader hands the function the page's Module (web/loader.js). Usage: node tools/wrap-web-script.mjs FILE... (in place; a
// file wrapped already is left as it is).
import { readFileSync, writeFileSync } from 'node:fs';

const HEAD = '(function (Module) { // wrapped by tools/wrap-web-script.mjs\n';
const TAIL = '\n})(TollivarLoader.module());\n';

for (const file of process.argv.slice(2)) {
  const text = readFileSync(file, 'utf8');
  if (text.startsWith(HEAD)) continue;
  writeFileSync(file, HEAD + text + TAIL);
}
