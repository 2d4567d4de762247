// The page's content pack (tools/pack-content.mjs): which texts it packs and which it leaves as
// text for the JSON reader to judge, and, through the web build's own reader compiled for Node
// (probes/content_pack_probe.cpp), that each packed file reads into the document its text
// does, whole and in parts, and that a copy cut short or changed is refused.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { describe, test } from 'node:test';

import { VERSION, commonNames, packFiles, readDocument } from '../../tools/pack-content.mjs';
import { buildDir, repo } from './lib/harness.mjs';

const probe = join(buildDir, 'test', 'content_pack_probe.js');

// Texts whose packed form could differ from what the reader makes of them (or that it refuses,
// with a message of the text's place): they stay text.
const STAY_TEXT = [
  ['a member given twice', '{"a": 1, "b": {"c": 1, "c": 2}}'],
  ['a syntax error', '{"a": [1, 2}'],
  ['bytes after the value', '{"a": 1} x'],
  ['"-0"', '{"a": -0}'],
  ['an integer of 16 digits', '{"a": 1234567890123456}'],
  ['a number beyond a double', '{"a": 1e400}'],
  ['a number that reads as 0', '{"a": 1e-400}'],
  ['a subnormal number', '{"a": 4e-320}'],
  ['a NUL byte', '{"a": "x\u0000"}'],
  ['an escaped NUL', '{"a": "x\\u0000"}'],
  ['a lone surrogate', '{"a": "\\ud800"}'],
  ['a control byte in a string', '{"a": "x\ty"}'],
  ['a byte-order mark', '\ufeff{"a": 1}'],
  ['bytes that are not UTF-8', Buffer.from('{"a": "\xff"}', 'latin1')],
  ['nesting 91 deep', '['.repeat(91) + ']'.repeat(91)],
];

// Texts that pack, each value kept: numbers of every kind, escapes, colours and near-colours.
const PACKED = {
  'numbers.json': '{"u": [0, 7, 127, 128, 300, 123456789012345], "n": [-1, -128, -123456789012345],' +
    ' "f": [0.0, -0.0, 2.0, 0.1, -28.08, 6.4799999999999995, 1e-7, 1E2, 2.5e-3, 1.5e300,' +
    ' 0.30000000000000004, 100.000, 12345678901234.5], "b": [true, false, null]}',
  'texts.json': '{"e": "\\u00e9\\ud83d\\ude00 \\"q\\" \\\\ \\/ \\b\\f\\n\\r\\t", "k": {"": "", "é": 1},' +
    ' "c": ["#aabbcc", "#aabbcc80", "#AABBCC", "#aabbc", "#aabbccd", "#aabbccgg"], "deep": ' +
    '['.repeat(80) + ']'.repeat(80) + '}',
  // The arrays of differences (STRIDES): kinds that change between a number and the one a
  // stride before it (an integer, decimals of other places, a double, "-0.0", a value that is
  // no number), signs that cross zero, the largest integers, strides of 2 and 3, arrays shorter
  // than their stride, and the same names over values that are not arrays.
  'differences.json': '{"poly": [0, 0, -5, 7, 5, -7.5, 5.25, -7.50, 123456789012345, -123456789012345,' +
    ' -123456789012345, 123456789012345, 6.4799999999999995, 1, 6.4799999999999995, -0.0, 2, -0.0,' +
    ' [1, 2], 3, {"a": 1}, 4, "x", 5, null, 6], "s": [{"linear": [1], "radial": []},' +
    ' {"radial": [1.5, -2, 3, 1.25, -2, 4, 1.5, 3, 4.0]}, {"linear": "0 0 1 1", "poly": {"x": 1}}]}',
  // Linked arrays (GROUPS): each class starts its groups afresh, so a class read alone reads
  // the same; kinds that change from the last array's same item, arrays longer and shorter
  // than the last, a value that is no number, and arrays nested elsewhere between them.
  'linked.json': '{"classes": {"A": {"s": [{"rect": [0, 0, 10, 10]}, {"rect": [-2, 1.5, 10, 12, 7]},' +
    ' {"ellipse": [3, 3, 2, 2]}, {"rect": [-3, 1.25, "w", 12.0]}, {"x": [{"rect": [1]}]}, {"rect": [-3, 1, 0]}]},' +
    ' "B": {"rect": [-3, 1, 0], "ellipse": [-0.0, 5, 5, 5]}}, "sounds": {"rect": [4, 4]}}',
  // Path data goes word by word where every word comes back as written, else as one text.
  'paths.json': '{"p": ["M -6.4799999999999995 7.199999999999999 C 0.05 -0.0 10 -0 Z", "a b c d",' +
    ' "M 1  2 L 3", "M 01 2 L 3", "M 1.5e3 2 L 3", "M 18446744073709551616 0 L 1", "M .5 1 L 2",' +
    ' "M 1 2 L 3 ", "M 1.1234567890123456 2 L 3", "M 18446744073709551615 0 L 1",' +
    // Number words as differences: signs crossing zero, "-0", places that change, the largest.
    ' "M 10 -20 L -5 30 Q 1.5 2.25 -3.5 -2.25 L 0 -0 L -0 0 L 7 0.5 Z",' +
    ' "M 999999999999999 -999999999999999 L -999999999999999 999999999999999 L 0.000000000000001 1"]}',
};

describe('what the packer packs', () => {
  for (const [what, text] of STAY_TEXT) {
    test(`${what} stays text`, () => {
      assert.equal(readDocument(Buffer.from(text)), null);
    });
  }
});

describe('the page reads a pack as the text', { skip: !existsSync(probe) && `no ${probe}: run tools/build-web.sh` }, () => {
  /** The probe's lines for `files` ({path: text}) packed; `spoil` changes the pack first. */
  function probeOver(files, spoil = (b) => b) {
    const dir = mkdtempSync(join(tmpdir(), 'tollivar-pack-'));
    const docs = Object.entries(files).map(([path, text]) => {
      mkdirSync(join(dir, path, '..'), { recursive: true });
      writeFileSync(join(dir, path), text);
      const doc = readDocument(Buffer.from(text));
      assert.ok(doc, `${path} packs`);
      return [path, doc];
    });
    writeFileSync(join(dir, 'pack'), spoil(packFiles(docs, commonNames(docs.map((d) => d[1])))));
    // Emscripten's loader takes Node's fetch for a browser's.
    const out = execFileSync(process.execPath, ['--no-experimental-fetch', probe, join(dir, 'pack'), dir],
      { encoding: 'utf8' });
    return out.trim().split('\n').map((l) => JSON.parse(l));
  }

  test('every value of the tricky texts, and every file of the game, whole and in parts', () => {
    const files = { ...PACKED };
    const content = join(repo, 'content');
    for (const rel of ['shell.json', 'sounds.json', 'rooms/f3.json', 'inventory.json'])
      files[rel] = readFileSync(join(content, rel), 'utf8');
    const lines = probeOver(files);
    assert.equal(lines.length, Object.keys(files).length);
    // Only the content files and linked.json are plainly classes and sounds, so only they read
    // in parts.
    for (const l of lines)
      assert.deepEqual({ ...l, parts: l.parts > 0 },
        { file: l.file, plain: true, read: true, parts: !(l.file in PACKED) || l.file === 'linked.json', partsRead: true });
    assert.ok(lines.find((l) => l.file === 'rooms/f3.json').parts > 5, 'a room reads in many parts');
  });

  // [what, spoil]: every way a copy can come wrong is refused before a file is read.
  const spoilt = [
    ['cut short', (b) => b.subarray(0, b.length - 100)],
    ['a byte changed', (b) => { const c = Buffer.from(b); c[c.length >> 1] ^= 0x20; return c; }],
    ['a byte more', (b) => Buffer.concat([b, Buffer.from([0])])],
    ['another version', (b) => { const c = Buffer.from(b); c[4] = VERSION + 1; return c; }],
    ['no pack at all', () => Buffer.from('{"classes": {}}')],
  ];
  for (const [what, spoil] of spoilt) {
    test(`a pack ${what} is refused with one message`, () => {
      const lines = probeOver({ 'rooms/f3.json': readFileSync(join(repo, 'content/rooms/f3.json'), 'utf8') }, spoil);
      assert.equal(lines.length, 1);
      assert.match(lines[0].error, /pack: the page's copy of the content is damaged \(.+\): it was cut short or changed after it was packed$/);
    });
  }
});
