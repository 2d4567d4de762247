// Copies JSON files with the whitespace between tokens removed, every byte of every token kept
// (no parse and re-print: duplicate keys, number spellings and bad text stay for the loader to
// judge; two words that only whitespace parted stay parted by one space). Works on bytes: UTF-8 never uses the bytes of '"', '\' or whitespace inside a
// multi-byte character. Usage: node tools/strip-json-space.mjs FROM_DIR TO_DIR
import { mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join, relative } from 'node:path';
import { fileURLToPath } from 'node:url';

const QUOTE = 0x22, BACKSLASH = 0x5c, SPACE = 0x20, TAB = 0x09, LF = 0x0a, CR = 0x0d;

// Letters, digits, '.', '+', '-': the bytes of literals and numbers.
const isWord = (c) => (c >= 0x30 && c <= 0x39) || (c >= 0x41 && c <= 0x5a) ||
  (c >= 0x61 && c <= 0x7a) || c === 0x2e || c === 0x2b || c === 0x2d;

/** The bytes of `buf` without the whitespace outside strings. */
export function stripSpace(buf) {
  const out = Buffer.alloc(buf.length);
  let n = 0;
  let inString = false;
  let skipped = false; // whitespace came since the last byte kept
  for (let i = 0; i < buf.length; ++i) {
    const c = buf[i];
    if (!inString && skipped && n > 0 && isWord(out[n - 1]) && isWord(c)) out[n++] = SPACE;
    skipped = false;
    if (inString) {
      if (c === BACKSLASH && i + 1 < buf.length) {
        out[n++] = c;
        out[n++] = buf[++i];
        continue;
      }
      if (c === QUOTE) inString = false;
    } else if (c === QUOTE) {
      inString = true;
    } else if (c === SPACE || c === TAB || c === LF || c === CR) {
      skipped = true;
      continue;
    }
    out[n++] = c;
  }
  return out.subarray(0, n);
}

function* jsonFiles(dir) {
  for (const e of readdirSync(dir, { withFileTypes: true })) {
    const p = join(dir, e.name);
    if (e.isDirectory()) yield* jsonFiles(p);
    else if (e.isFile() && e.name.endsWith('.json')) yield p;
  }
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [from, to] = process.argv.slice(2);
  if (!from || !to) {
    console.error('usage: node tools/strip-json-space.mjs FROM_DIR TO_DIR');
    process.exit(2);
  }
  for (const file of jsonFiles(from)) {
    const dest = join(to, relative(from, file));
    mkdirSync(dirname(dest), { recursive: true });
    writeFileSync(dest, stripSpace(readFileSync(file)));
  }
}
