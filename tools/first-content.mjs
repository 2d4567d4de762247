// The content files the page reads before its first frame: those that define the root class
// and every class that its first frame places, with what those place on any of their frames,
// and every file that defines sounds (a sound asked for at the start is then known). The page
// reads the other files after its first frame (app/web_content.h). A library that cannot be
// read here (bad JSON, a class defined twice, a placed class that is missing) gives every file,
// so that the page's own loader reads it all at once and says what is wrong.
// Usage: node tools/first-content.mjs CONTENT_DIR ROOT_CLASS  (prints a JSON array of paths
// relative to CONTENT_DIR, sorted)
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join, relative, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

/** Every content file below `dir` (*.json but the top settings.json), relative, sorted. */
export function contentFiles(dir) {
  const out = [];
  const walk = (d) => {
    for (const name of readdirSync(d)) {
      const p = join(d, name);
      if (statSync(p).isDirectory()) walk(p);
      else if (name.endsWith('.json')) out.push(relative(dir, p).split(sep).join('/'));
    }
  };
  walk(dir);
  return out.filter((f) => f !== 'settings.json').sort();
}

/** The files the root's first frame needs (see above), given {path: parsed JSON}. */
export function firstFiles(docs, rootClass) {
  const all = Object.keys(docs).sort();
  const fileOf = new Map();
  const classes = new Map();
  const first = new Set();
  for (const f of all) {
    const doc = docs[f];
    if (!doc || typeof doc !== 'object') return all;
    if (doc.sounds) first.add(f);
    for (const [name, cls] of Object.entries(doc.classes || {})) {
      if (fileOf.has(name)) return all;
      fileOf.set(name, f);
      classes.set(name, cls);
    }
  }
  const placed = (cls, upTo) => {
    const names = [];
    for (const layer of (cls && Array.isArray(cls.layers) ? cls.layers : []))
      for (const key of (layer && Array.isArray(layer.keys) ? layer.keys : []))
        if (key && key.instance && (upTo === null || key.frame <= upTo)) names.push(String(key.instance.class));
    return names;
  };
  const seen = new Set();
  const visit = (name, upTo) => {
    if (seen.has(name)) return true;
    seen.add(name);
    if (name.startsWith('@')) return true; // built in
    if (!classes.has(name)) return false;
    first.add(fileOf.get(name));
    return placed(classes.get(name), upTo).every((n) => visit(n, null));
  };
  if (!classes.has(rootClass)) return all;
  seen.add(rootClass);
  first.add(fileOf.get(rootClass));
  if (!placed(classes.get(rootClass), 1).every((n) => visit(n, null))) return all;
  return all.filter((f) => first.has(f));
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [dir, root] = process.argv.slice(2);
  if (!dir || !root) {
    console.error('usage: node tools/first-content.mjs CONTENT_DIR ROOT_CLASS');
    process.exit(2);
  }
  const files = contentFiles(dir);
  const docs = {};
  let readable = true;
  for (const f of files) {
    try {
      docs[f] = JSON.parse(readFileSync(join(dir, f), 'utf8'));
    } catch {
      readable = false;
    }
  }
  console.log(JSON.stringify(readable ? firstFiles(docs, root) : files));
}
