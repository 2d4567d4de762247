// The page's copy of a clip library: the content files packed into one file, each file's JSON
// kept value for value (runtime/content_pack.h reads it into the same document as the text), or,
// where the packed form could differ from what the game's JSON reader makes of the text, the
// file as text with its whitespace taken out (strip-json-space.mjs), which the page then reads
// as the native game does. The pack:
//   bytes 0-3  "\0TVP"; byte 4 the form's version, 2
//   bytes 5-8  the length of the body that follows, bytes 9-12 its FNV-1a 32-bit hash (both
//              little-endian): a copy cut short or changed is refused with one message
//   the body   the count of files; each file's path and the lengths of its three streams; then
//              every file's table of texts, every file's structure, every file's numbers (like
//              with like: gzip finds more that repeats than in each file's text)
// A table holds the member names (the library's common ones first, so that they have the same
// numbers in every file) and the other texts, each once; the structure holds one tag a value
// (content_pack.cpp lists them), an object's or an array's count, a text's number in the table,
// a colour "#rrggbb" or "#rrggbbaa" as its bytes, path data ("M 0 -18.0 L 5 7": letters and
// plain decimals parted by single spaces, of at most 15 digits) word by word; the numbers
// stream holds the path data's digits (a word's as the difference from the number word two
// before it when that one has as many places), the integers and the floats:
// a float written with at most 15 digits as those digits over a power of ten (the division
// rounds as reading the text does), any other as its 8 bytes. Members stay in their order.
// The arrays of numbers named in STRIDES (a shape's points, a gradient's ends) are arrays of
// differences: a number that follows one of its kind (an integer, or a decimal of as many
// places) a stride before it is written as the difference from that one, which is smaller and
// repeats more across the points of a shape. The arrays named in GROUPS (a shape's rect,
// ellipse or transform) are linked: a number of the kind of the same item of the last array of its group
// (since the file's or its class's start) is written as the difference from that one.
// A file is packed only when the text is one JSON value that the reader takes as it is: UTF-8
// without a byte-order mark, no NUL byte and no "\u0000", nesting under 90 levels, no object
// with a member given twice, integers of at most 15 digits (and no "-0"), floats that are
// finite and normal or zero, at most 16 MiB. Anything else stays text, for the reader to judge.
// Usage: node tools/pack-content.mjs FROM_DIR TO_DIR PACK_FILE (every *.json below FROM_DIR;
// the top settings.json stays text; prints nothing)
import { mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join, relative, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

import { stripSpace } from './strip-json-space.mjs';

export const MAGIC = Buffer.from([0, 0x54, 0x56, 0x50]);
export const VERSION = 2;
const MAX_DEPTH = 90;
const MAX_FILE_BYTES = 16 * 1024 * 1024; // the reader refuses a larger text as it is
/** The members whose arrays are written as differences, and each one's stride: a polygon's
 *  points (x, y), a linear gradient's ends (x, y), a radial one's circles (x, y, r). */
export const STRIDES = { poly: 2, linear: 2, radial: 3 };
/** The members whose arrays are linked, each to the last one of its group: a number of the
 *  kind of the same item of the group's last array (since the file's or a class's start) is
 *  written as the difference from it. A shape's rect, ellipse or transform is most often near
 *  the one before. */
export const GROUPS = { rect: 0, ellipse: 1, transform: 2 };

/** FNV-1a, 32 bits, of `bytes`. */
export function fnv1a(bytes) {
  let h = 0x811c9dc5;
  for (const b of bytes) h = Math.imul(h ^ b, 0x01000193) >>> 0;
  return h;
}

class Unpackable extends Error {}

/** The JSON text `buf` read as the packed form takes it, or null when it must stay text. */
export function readDocument(buf) {
  if (buf.length > MAX_FILE_BYTES) return null;
  if (buf.length >= 3 && buf[0] === 0xef && buf[1] === 0xbb && buf[2] === 0xbf) return null;
  if (buf.includes(0)) return null;
  try {
    const text = new TextDecoder('utf-8', { fatal: true, ignoreBOM: true }).decode(buf);
    return new TextReader(text).document();
  } catch (e) {
    if (e instanceof Unpackable || e instanceof TypeError) return null;
    throw e;
  }
}

/** Every member name of `docs`, the most used first (ties by name): a table that starts the
 *  same in every file, so the names have the same numbers in all of them. */
export function commonNames(docs) {
  const counts = new Map();
  const walk = (v) => {
    if (v.members) {
      for (const [k, x] of v.members) {
        counts.set(k, (counts.get(k) || 0) + 1);
        walk(x);
      }
    } else if (v.items) {
      v.items.forEach(walk);
    }
  };
  docs.forEach(walk);
  return [...counts].filter(([, n]) => n >= 16).sort((a, b) => b[1] - a[1] || (a[0] < b[0] ? -1 : 1))
    .map(([k]) => k);
}

/** The pack of `files` ([path, doc], doc from readDocument), names the common ones first. */
export function packFiles(files, names = []) {
  const packed = files.map(([path, doc]) => {
    const w = new Writer(names);
    w.value(doc);
    return [path, w.streams()];
  });
  const body = new Bytes();
  body.varint(packed.length);
  for (const [path, streams] of packed) {
    const p = Buffer.from(path, 'utf8');
    body.varint(p.length);
    body.raw(p);
    for (const s of streams) body.varint(s.length);
  }
  for (let stream = 0; stream < 3; ++stream) for (const [, streams] of packed) body.raw(streams[stream]);
  const b = Buffer.from(body.done());
  const head = Buffer.alloc(13);
  MAGIC.copy(head, 0);
  head[4] = VERSION;
  head.writeUInt32LE(b.length, 5);
  head.writeUInt32LE(fnv1a(b), 9);
  return Buffer.concat([head, b]);
}

const ESCAPES = { '"': '"', '\\': '\\', '/': '/', b: '\b', f: '\f', n: '\n', r: '\r', t: '\t' };

/** A strict JSON reader that gives up (Unpackable) wherever the packed form could differ. */
class TextReader {
  constructor(text) {
    this.text = text;
    this.i = 0;
  }
  fail() {
    throw new Unpackable();
  }
  ws() {
    const t = this.text;
    while (this.i < t.length) {
      const c = t.charCodeAt(this.i);
      if (c !== 0x20 && c !== 0x09 && c !== 0x0a && c !== 0x0d) break;
      ++this.i;
    }
  }
  document() {
    const v = this.value(0);
    this.ws();
    if (this.i !== this.text.length) this.fail();
    return v;
  }
  value(depth) {
    if (depth >= MAX_DEPTH) this.fail();
    this.ws();
    const t = this.text;
    const c = t[this.i];
    if (c === '{') {
      ++this.i;
      const members = [];
      const seen = new Set();
      this.ws();
      if (t[this.i] === '}') {
        ++this.i;
        return { members };
      }
      for (;;) {
        this.ws();
        const k = this.string();
        if (seen.has(k)) this.fail();
        seen.add(k);
        this.ws();
        if (t[this.i++] !== ':') this.fail();
        members.push([k, this.value(depth + 1)]);
        this.ws();
        const end = t[this.i++];
        if (end === '}') return { members };
        if (end !== ',') this.fail();
      }
    }
    if (c === '[') {
      ++this.i;
      const items = [];
      this.ws();
      if (t[this.i] === ']') {
        ++this.i;
        return { items };
      }
      for (;;) {
        items.push(this.value(depth + 1));
        this.ws();
        const end = t[this.i++];
        if (end === ']') return { items };
        if (end !== ',') this.fail();
      }
    }
    if (c === '"') return { string: this.string() };
    for (const [word, v] of [['true', true], ['false', false], ['null', null]]) {
      if (t.startsWith(word, this.i)) {
        this.i += word.length;
        return { literal: v };
      }
    }
    return this.number();
  }
  string() {
    const t = this.text;
    if (t[this.i] !== '"') this.fail();
    let s = '';
    for (++this.i; ;) {
      if (this.i >= t.length) this.fail();
      const c = t.charCodeAt(this.i);
      if (c === 0x22) break;
      if (c < 0x20) this.fail();
      if (c !== 0x5c) {
        s += t[this.i++];
        continue;
      }
      const e = t[this.i + 1];
      this.i += 2;
      if (Object.hasOwn(ESCAPES, e)) {
        s += ESCAPES[e];
        continue;
      }
      if (e !== 'u') this.fail();
      const u = this.unit();
      if (u === 0 || (u >= 0xdc00 && u <= 0xdfff)) this.fail();
      if (u >= 0xd800 && u <= 0xdbff) {
        if (t[this.i] !== '\\' || t[this.i + 1] !== 'u') this.fail();
        this.i += 2;
        const low = this.unit();
        if (low < 0xdc00 || low > 0xdfff) this.fail();
        s += String.fromCharCode(u, low);
      } else {
        s += String.fromCharCode(u);
      }
    }
    ++this.i;
    return s;
  }
  unit() {
    const h = this.text.slice(this.i, this.i + 4);
    if (!/^[0-9a-fA-F]{4}$/.test(h)) this.fail();
    this.i += 4;
    return parseInt(h, 16);
  }
  number() {
    const m = /-?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][-+]?[0-9]+)?/y;
    m.lastIndex = this.i;
    const r = m.exec(this.text);
    if (!r) this.fail();
    this.i += r[0].length;
    const token = r[0];
    if (r[2] === undefined && r[3] === undefined) {
      if (token === '-0' || r[1].length > 15) this.fail();
      return { integer: Number(token) };
    }
    const d = Number(token);
    if (!Number.isFinite(d)) this.fail();
    if (d === 0 ? /[1-9]/.test(token.replace(/[eE].*$/, '')) : Math.abs(d) < 2.2250738585072014e-308)
      this.fail();
    return { float: d, token };
  }
}

/** Bytes, growing. */
class Bytes {
  constructor() {
    this.buf = Buffer.alloc(1 << 16);
    this.n = 0;
  }
  byte(b) {
    if (this.n === this.buf.length) {
      const bigger = Buffer.alloc(this.buf.length * 2);
      this.buf.copy(bigger);
      this.buf = bigger;
    }
    this.buf[this.n++] = b;
  }
  /** `v` (a whole number, 0 <= v < 2^53, or a BigInt below 2^64) 7 bits a byte, low first,
   *  the high bit "more". */
  varint(v) {
    if (typeof v === 'bigint') {
      for (; v >= 0x80n; v >>= 7n) this.byte(Number(v & 0x7fn) | 0x80);
      this.byte(Number(v));
      return;
    }
    for (; v >= 0x80; v = Math.floor(v / 0x80)) this.byte((v % 0x80) | 0x80);
    this.byte(v);
  }
  raw(b) {
    for (const x of b) this.byte(x);
  }
  done() {
    return this.buf.subarray(0, this.n);
  }
}

/** The packed form's streams: the table of texts, the structure, the numbers. */
class Writer {
  constructor(seed) {
    this.linked = new Map(); // each group's last array: its items' {kind, value} or null
    this.texts = new Map(seed.map((k, at) => [k, at]));
    this.shape = new Bytes();
    this.numbers = new Bytes();
  }
  textRef(s) {
    let at = this.texts.get(s);
    if (at === undefined) this.texts.set(s, (at = this.texts.size));
    return at;
  }
  /** A text of at least 4 words parted by one space, each a letter or a plain decimal number
   *  (path data: "M 0 -18.0 L 5 7"), as its words: written, and true, or false. */
  path(text) {
    const words = text.split(' ');
    if (words.length < 4) return false;
    const coded = [];
    for (const w of words) {
      if (/^[A-Za-z]$/.test(w)) {
        coded.push([w.charCodeAt(0)]);
        continue;
      }
      const m = /^(-?)(0|[1-9][0-9]*)(?:\.([0-9]+))?$/.exec(w);
      if (!m) return false;
      const frac = m[3] || '';
      const digits = BigInt(m[2] + frac);
      // Of at most 15 digits, as a float's: a difference of two is then a safe integer.
      if (frac.length > 15 || digits >= 10n ** 15n) return false;
      if (wordOf(m[1] === '-', digits, frac.length) !== w) return false;
      coded.push([(m[1] ? TAG.minusDecimal : TAG.decimal) + frac.length, Number(digits) * (m[1] ? -1 : 1)]);
    }
    this.shape.byte(TAG.path);
    this.shape.varint(coded.length);
    // A number word with as many places as the number word two before it (the same axis, as a
    // rule) is written as the difference from it.
    const numbers = [];
    for (const [tag, value] of coded) {
      this.shape.byte(tag);
      if (value === undefined) continue;
      const base = numbers.length >= 2 ? numbers[numbers.length - 2] : null;
      if (base && (base.tag & 15) === (tag & 15)) {
        const d = value - base.value;
        this.numbers.varint(d >= 0 ? 2 * d : -2 * d - 1);
      } else {
        this.numbers.varint(Math.abs(value));
      }
      numbers.push({ tag, value });
    }
    return true;
  }
  /** `v`, at `depth`; `key` is the member's name it is the value of. */
  value(v, key, depth = 0) {
    const S = this.shape, N = this.numbers;
    if (v.members) {
      S.byte(TAG.object);
      S.varint(v.members.length);
      for (const [k, x] of v.members) {
        // The top's members and each class start with no linked array: a part read alone
        // (PackedContent::slices) starts there.
        if (depth <= 1) this.linked.clear();
        S.varint(this.textRef(k));
        this.value(x, k, depth + 1);
      }
    } else if (v.items && Object.hasOwn(GROUPS, key)) {
      const group = GROUPS[key];
      const last = this.linked.get(group);
      S.byte(last ? TAG.linkedArray : TAG.freshArray);
      S.varint(group);
      S.varint(v.items.length);
      const seen = v.items.map((x) => this.number(x, null));
      v.items.forEach((x, i) => {
        const base = last && i < last.length ? last[i] : null;
        if (seen[i]) this.number(x, base && base.kind === seen[i].kind ? base : null, true);
        else this.value(x, undefined, depth + 1);
      });
      this.linked.set(group, seen);
    } else if (v.items && Object.hasOwn(STRIDES, key)) {
      const stride = STRIDES[key];
      S.byte(TAG.diffArray);
      S.varint(stride);
      S.varint(v.items.length);
      const seen = v.items.map((x) => this.number(x, null));
      v.items.forEach((x, i) => {
        const base = i >= stride ? seen[i - stride] : null;
        if (seen[i]) this.number(x, base && base.kind === seen[i].kind ? base : null, true);
        else this.value(x, undefined, depth + 1);
      });
    } else if (v.items) {
      S.byte(TAG.array);
      S.varint(v.items.length);
      for (const x of v.items) this.value(x, undefined, depth + 1);
    } else if ('string' in v) {
      const c = /^#([0-9a-f]{6}|[0-9a-f]{8})$/.exec(v.string);
      if (c) {
        S.byte(c[1].length === 6 ? TAG.rgb : TAG.rgba);
        for (let k = 0; k < c[1].length; k += 2) S.byte(parseInt(c[1].slice(k, k + 2), 16));
      } else if (!this.path(v.string)) {
        S.byte(TAG.text);
        S.varint(this.textRef(v.string));
      }
    } else if ('literal' in v) {
      S.byte(v.literal === true ? TAG.true : v.literal === false ? TAG.false : TAG.null);
    } else if ('integer' in v) {
      S.byte(v.integer >= 0 ? TAG.unsigned : TAG.negative);
      N.varint(v.integer >= 0 ? v.integer : -1 - v.integer);
    } else {
      const dec = decimal(v.token, v.float);
      if (dec) {
        S.byte((dec.negative ? TAG.minusDecimal : TAG.decimal) + dec.places);
        N.varint(dec.digits);
      } else {
        S.byte(TAG.double);
        const b = Buffer.alloc(8);
        b.writeDoubleLE(v.float);
        N.raw(b);
      }
    }
  }
  /** An integer's or a decimal's {kind, value} (an array of differences' reader's Base: kind 1
   *  an integer, 2 + places a decimal, value the integer or the signed digits), or null for
   *  any other value; with `write`, written, as the difference from `base` when given. */
  number(v, base, write = false) {
    let tag, kind, value;
    if ('integer' in v) {
      tag = v.integer >= 0 ? TAG.unsigned : TAG.negative;
      kind = 1;
      value = v.integer;
    } else if ('float' in v) {
      const dec = decimal(v.token, v.float);
      if (!dec) return null;
      tag = (dec.negative ? TAG.minusDecimal : TAG.decimal) + dec.places;
      kind = 2 + dec.places;
      value = dec.negative ? -dec.digits : dec.digits;
    } else {
      return null;
    }
    if (write) {
      this.shape.byte(tag);
      if (base) {
        const d = value - base.value;
        this.numbers.varint(d >= 0 ? 2 * d : -2 * d - 1);
      } else {
        this.numbers.varint(kind === 1 ? (value >= 0 ? value : -1 - value) : Math.abs(value));
      }
    }
    return { kind, value };
  }
  /** The table of texts, the structure, the numbers. */
  streams() {
    const table = new Bytes();
    table.varint(this.texts.size);
    for (const s of this.texts.keys()) {
      const b = Buffer.from(s, 'utf8');
      table.varint(b.length);
      table.raw(b);
    }
    return [table, this.shape, this.numbers].map((x) => Buffer.from(x.done()));
  }
}

/** The structure's tags (runtime/content_pack.cpp reads them). */
export const TAG = {
  object: 1, array: 2, text: 3, true: 4, false: 5, null: 6, unsigned: 7, negative: 8,
  double: 9, rgb: 10, rgba: 11,
  path: 12, // count of words, each a letter's code (0x41..0x7a) or a decimal's tag and digits
  diffArray: 13, // stride, count, then the values: numbers as differences (STRIDES)
  linkedArray: 14, // group, count, then the values: numbers as differences (GROUPS)
  freshArray: 15, // the same, the group's first since the file's or a class's start
  decimal: 0x10, // + places 0..15: digits / 10^places
  minusDecimal: 0x20, // the same, negated
};

/** A path's number word: its sign, digits and places after the point. */
export function wordOf(negative, digits, places) {
  const d = digits.toString().padStart(places + 1, '0');
  const whole = d.slice(0, d.length - places);
  return (negative ? '-' : '') + whole + (places ? '.' + d.slice(d.length - places) : '');
}

/** `d`, written `token`, as digits / 10^places exactly (digits < 2^53), or null. */
function decimal(token, d) {
  const r = /^(-?)([0-9]+)(?:\.([0-9]+))?(?:[eE]([-+]?[0-9]+))?$/.exec(token);
  let digits = (r[2] + (r[3] || '')).replace(/^0+(?=.)/, '');
  let places = (r[3] || '').length - Number(r[4] || 0);
  for (; places < 0; ++places) digits += '0';
  const m = Number(digits);
  if (digits.length > 15 || places > 15 || !Number.isSafeInteger(m)) return null;
  const value = m / 10 ** places;
  if ((r[1] ? -value : value) !== d) return null;
  return { negative: r[1] === '-', places, digits: m };
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [from, to, pack] = process.argv.slice(2);
  if (!from || !to || !pack) {
    console.error('usage: node tools/pack-content.mjs FROM_DIR TO_DIR PACK_FILE');
    process.exit(2);
  }
  mkdirSync(to, { recursive: true });
  const files = [];
  const walk = (d) => {
    for (const e of readdirSync(d, { withFileTypes: true })) {
      const p = join(d, e.name);
      if (e.isDirectory()) walk(p);
      else if (e.isFile() && e.name.endsWith('.json')) files.push(relative(from, p).split(sep).join('/'));
    }
  };
  walk(from);
  const read = files.map((rel) => {
    const buf = readFileSync(join(from, rel));
    return { rel, buf, doc: rel === 'settings.json' ? null : readDocument(buf) };
  });
  const names = commonNames(read.filter((f) => f.doc).map((f) => f.doc));
  for (const { rel, buf, doc } of read) {
    if (doc) continue;
    const dest = join(to, rel);
    mkdirSync(dirname(dest), { recursive: true });
    writeFileSync(dest, stripSpace(buf));
  }
  const packed = read.filter((f) => f.doc).sort((a, b) => (a.rel < b.rel ? -1 : 1));
  writeFileSync(pack, packFiles(packed.map((f) => [f.rel, f.doc]), names));
}
