// What a WebAssembly file holds, by size: each function's body in the code section, named by
// the file's name section (link with --profiling-funcs to keep it), demangled, and summed by
// what they belong to (the namespace and class before the function's own name, templates
// folded). A measuring tool for the browser build's size.
// Usage: node tools/wasm-size.mjs FILE.wasm [--top N] [--depth D]
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';

const args = process.argv.slice(2);
const file = args.find((a) => !a.startsWith('--'));
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 ? Number(args[i + 1]) : fallback;
};
const top = option('--top', 40);
const depth = option('--depth', 2);
if (!file) {
  console.error('usage: node tools/wasm-size.mjs FILE.wasm [--top N] [--depth D]');
  process.exit(2);
}

const bytes = readFileSync(file);
let at = 8;
const u32 = () => {
  let v = 0, shift = 0, b;
  do {
    b = bytes[at++];
    v += (b & 0x7f) * 2 ** shift;
    shift += 7;
  } while (b & 0x80);
  return v;
};
const name = () => {
  const n = u32();
  const s = bytes.toString('utf8', at, at + n);
  at += n;
  return s;
};

let imported = 0;
const bodies = [];
const names = new Map();
const sections = [];
while (at < bytes.length) {
  const id = bytes[at++];
  const size = u32();
  const end = at + size;
  sections.push([id, size]);
  if (id === 2) { // imports: their functions come first in the index space
    for (let n = u32(); n > 0; --n) {
      name();
      name();
      const kind = bytes[at++];
      if (kind === 0) { u32(); ++imported; } else if (kind === 1) { at++; const f = u32(); u32(); if (f & 1) u32(); } else if (kind === 2) { const f = u32(); u32(); if (f & 1) u32(); } else if (kind === 3) { at += 2; } else if (kind === 4) { at++; u32(); }
    }
  } else if (id === 10) {
    for (let n = u32(); n > 0; --n) {
      const len = u32();
      bodies.push(len);
      at += len;
    }
  } else if (id === 0 && name() === 'name') {
    while (at < end) {
      const sub = bytes[at++];
      const len = u32();
      const subEnd = at + len;
      if (sub === 1) for (let n = u32(); n > 0; --n) { const i = u32(); names.set(i, name()); }
      at = subEnd;
    }
  }
  at = end;
}

const mangled = bodies.map((size, i) => ({ size, name: names.get(i + imported) || `function ${i + imported}` }));
const demangled = spawnSync('c++filt', { input: mangled.map((f) => f.name).join('\n'), encoding: 'utf8' })
  .stdout.split('\n');
mangled.forEach((f, i) => { f.name = demangled[i] || f.name; });

/** The owner of a function: its qualified name less the last part, templates folded. */
function owner(full) {
  let s = full.replace(/\(.*$/, '');
  for (let prev = ''; prev !== s;) { prev = s; s = s.replace(/<[^<>]*>/g, '<>'); }
  const parts = s.split('::').filter(Boolean);
  if (parts.length <= 1) return '(global)';
  return parts.slice(0, Math.min(depth, parts.length - 1)).join('::');
}

const total = bytes.length;
const code = bodies.reduce((a, b) => a + b, 0);
const kb = (n) => (n / 1024).toFixed(1).padStart(7) + ' KB';
console.log(`${file}: ${kb(total)}, code ${kb(code)} in ${bodies.length} functions`);
console.log('sections: ' + sections.map(([id, size]) => `${id}:${(size / 1024).toFixed(0)}K`).join(' '));
const groups = new Map();
for (const f of mangled) groups.set(owner(f.name), (groups.get(owner(f.name)) || 0) + f.size);
console.log(`\nby owner (depth ${depth}):`);
for (const [g, size] of [...groups].sort((a, b) => b[1] - a[1]).slice(0, top)) console.log(`${kb(size)}  ${g}`);
console.log('\nlargest functions:');
for (const f of [...mangled].sort((a, b) => b.size - a.size).slice(0, top))
  console.log(`${kb(f.size)}  ${f.name.slice(0, 150)}`);
