// The page's data, tollivar.data: every file below a folder, in one file that the page
// downloads and hands to the game whole (app/web_package.h reads it):
//   bytes 0-3 "\0TVD"; byte 4 the form's version, 1
//   the count of files; each file's path ('/' and its path below the folder) and its length
//   (lengths and counts 32 bits, little-endian; a path as its length and its UTF-8 bytes)
//   then the files' bytes one after the other, in the paths' order, and nothing after them.
// Usage: node tools/web-package.mjs DIR OUT_FILE
import { readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join, relative, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

export const MAGIC = Buffer.from([0, 0x54, 0x56, 0x44]);
export const VERSION = 1;

function u32(n) {
  const b = Buffer.alloc(4);
  b.writeUInt32LE(n);
  return b;
}

/** The package of `files`, [[path, bytes]...], in their order. */
export function writePackage(files) {
  const head = [MAGIC, Buffer.from([VERSION]), u32(files.length)];
  for (const [path, bytes] of files) {
    const name = Buffer.from(path, 'utf8');
    head.push(u32(name.length), name, u32(bytes.length));
  }
  return Buffer.concat([...head, ...files.map(([, bytes]) => bytes)]);
}

/** The files of a package: [{path, start, end}...], where each lies in `buf`. */
export function packageFiles(buf) {
  if (!buf.subarray(0, 4).equals(MAGIC) || buf[4] !== VERSION) throw new Error('not a package');
  const count = buf.readUInt32LE(5);
  let at = 9;
  const list = [];
  for (let i = 0; i < count; ++i) {
    const n = buf.readUInt32LE(at);
    const path = buf.toString('utf8', at + 4, at + 4 + n);
    list.push([path, buf.readUInt32LE(at + 4 + n)]);
    at += 8 + n;
  }
  return list.map(([path, length]) => {
    const start = at;
    at += length;
    return { path, start, end: at };
  });
}

/** Every file below `dir`, its path '/' and the path below `dir`, sorted by path. */
function filesBelow(dir) {
  return readdirSync(dir, { recursive: true, withFileTypes: true })
    .filter((e) => e.isFile())
    .map((e) => join(e.parentPath ?? e.path, e.name))
    .map((f) => ['/' + relative(dir, f).split(sep).join('/'), readFileSync(f)])
    .sort((a, b) => (a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : 0));
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [dir, out] = process.argv.slice(2);
  if (!dir || !out) {
    console.error('usage: node tools/web-package.mjs DIR OUT_FILE');
    process.exit(2);
  }
  writeFileSync(out, writePackage(filesBelow(dir)));
}
