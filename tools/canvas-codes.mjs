// Writes the canvas painter's command codes (platform/web/canvas_codes.h) into a copy of the
// page (tools/web-page.sh runs it on OUT/page.js): each `Code.Name` the page reads becomes that
// code's number, so the replay's switch has literal cases (as fast in every engine as a switch
// can be; a property read per case is not), and the line `var Code = {};` gets the table of
// them, by name, for whoever reads the built page. It stops the build, changing nothing, when
// the list is not as the header says its lines are, or when the page and the list disagree: a
// name the page reads that the list lacks, or a code of the list that the page never reads.
// Usage: node tools/canvas-codes.mjs HEADER PAGE
import { readFileSync, writeFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

const placeholder = /^(\s*var Code = )\{\};/m;

/** The list of TV_CANVAS_CODES in `header`, as [name, number] pairs in order. */
export function readCodes(header) {
  const body = header.match(/#define TV_CANVAS_CODES\(X\)((?:[^\n]*\\\n)*[^\n]*)/);
  if (!body) throw new Error('canvas codes: no TV_CANVAS_CODES(X) list');
  const codes = [];
  for (const raw of body[1].split('\n')) {
    const line = raw.replace(/\\\s*$/, '').trim();
    if (line === '') continue;
    const m = line.match(/^X\(([A-Za-z]\w*), (\d+)\)$/);
    if (!m) throw new Error(`canvas codes: not X(Name, number): ${line}`);
    if (Number(m[2]) !== codes.length)
      throw new Error(`canvas codes: ${m[1]} is ${m[2]}, not ${codes.length}`);
    codes.push([m[1], codes.length]);
  }
  if (codes.length === 0) throw new Error('canvas codes: the list is empty');
  return codes;
}

/** `page` with its codes' numbers written in from `codes`; throws when the two disagree. */
export function fillPage(page, codes) {
  if (!placeholder.test(page)) throw new Error('canvas codes: the page has no `var Code = {};`');
  const names = new Set(codes.map(([name]) => name));
  const read = new Set([...page.matchAll(/\bCode\.(\w+)/g)].map((m) => m[1]));
  const unknown = [...read].filter((name) => !names.has(name));
  if (unknown.length) throw new Error(`canvas codes: the page reads unknown codes ${unknown.join(', ')}`);
  const unread = [...names].filter((name) => !read.has(name));
  if (unread.length) throw new Error(`canvas codes: the page never reads ${unread.join(', ')}`);
  const numbers = new Map(codes);
  const table = codes.map(([name, number]) => `${name}: ${number}`).join(', ');
  return page.replace(placeholder, `$1{ ${table} };`)
    .replace(/\bCode\.(\w+)/g, (_, name) => String(numbers.get(name)));
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [header, page] = process.argv.slice(2);
  if (!header || !page) {
    console.error('usage: node tools/canvas-codes.mjs HEADER PAGE');
    process.exit(2);
  }
  try {
    writeFileSync(page, fillPage(readFileSync(page, 'utf8'), readCodes(readFileSync(header, 'utf8'))));
  } catch (e) {
    console.error(e.message);
    process.exit(1);
  }
}
