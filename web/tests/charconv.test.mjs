// The web build's floating-point std::from_chars (platform/web/compat/charconv_float.h), run in
// its compiled form under Node, against JavaScript's own number reading: what prefix it takes
// for each format, the value (correctly rounded), and the errors.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';

import { buildDir } from './lib/harness.mjs';

const probe = join(buildDir, 'test', 'charconv_probe.js');

// The longest prefix each format takes, written as a regular expression (the reference).
const DEC = String.raw`(?:\d+\.?\d*|\.\d+)`;
const SPECIAL = String.raw`(?:infinity|inf|nan(?:\([0-9A-Za-z_]*\))?)`;
const PATTERNS = {
  general: new RegExp(`^-?(?:${SPECIAL}|${DEC}(?:[eE][+-]?\\d+)?)`, 'i'),
  fixed: new RegExp(`^-?(?:${SPECIAL}|${DEC})`, 'i'),
  scientific: new RegExp(`^-?(?:${SPECIAL}|${DEC}[eE][+-]?\\d+)`, 'i'),
  hex: new RegExp(`^-?(?:${SPECIAL}|(?:[0-9a-f]+\\.?[0-9a-f]*|\\.[0-9a-f]+)(?:p[+-]?\\d+)?)`, 'i'),
};

function hexValue(text) { // "-1.8p3" -> -12
  const m = /^(-?)([0-9a-f]*)\.?([0-9a-f]*)(?:p([+-]?\d+))?$/i.exec(text);
  const digits = m[2] + m[3];
  let v = 0;
  for (const d of digits) v = v * 16 + parseInt(d, 16);
  return (m[1] ? -1 : 1) * v * 2 ** (Number(m[4] || 0) - 4 * m[3].length);
}

function expected(input, fmt) {
  const m = PATTERNS[fmt].exec(input);
  if (!m) return { ec: 'invalid', used: 0 };
  const text = m[0];
  const lower = text.toLowerCase().replace(/^-/, '');
  const sign = text.startsWith('-') ? -1 : 1;
  let value;
  if (lower.startsWith('inf')) value = sign * Infinity;
  else if (lower.startsWith('nan')) value = NaN;
  else value = fmt === 'hex' ? hexValue(text) : Number(text.endsWith('.') ? text.slice(0, -1) : text);
  if (!Number.isFinite(value) && !/inf|nan/i.test(text)) return { ec: 'range', used: text.length };
  if (value === 0 && /[1-9]/.test(text.replace(/[eE].*$/, ''))) return { ec: 'range', used: text.length };
  return { ec: 'ok', used: text.length, value };
}

const INPUTS = [
  '0', '-0', '12', '12.5', '-3.25', '.5', '5.', '007', '1e5', '1E-3', '2.5e+2', '1e', '1e+', '-',
  '', '.', '+1', ' 1', '1 2', 'abc', '-.75x', '0.1', '0.30000000000000004', '123456789012345678901',
  '1.7976931348623157e308', '1e309', '-1e400', '1e-400', '4.9e-324', '2.2250738585072014e-308',
  'inf', '-Infinity', 'INFx', 'nan', 'nan(123)', 'nan(', '3.14159abc', '1.5p3', 'ff.8', '-1p-2',
  '9007199254740993', '0.000001234', '1_000',
];

test('from_chars(double) reads as JavaScript does, for every format',
  { skip: !existsSync(probe) && `${probe} is missing: run tools/build-web.sh` }, () => {
    const lines = execFileSync(process.execPath, ['--no-experimental-fetch', probe, ...INPUTS],
      { encoding: 'utf8' }).trim().split('\n').map((l) => JSON.parse(l));
    assert.equal(lines.length, INPUTS.length * 4);
    for (const got of lines) {
      const want = expected(got.in, got.fmt);
      const what = `${got.fmt} ${JSON.stringify(got.in)}: ${JSON.stringify(got)}`;
      assert.equal(got.ec, want.ec, what);
      if (want.ec === 'invalid') assert.equal(got.used, 0, what);
      else assert.equal(got.used, want.used, what);
      if (want.ec !== 'ok') {
        assert.equal(got.value, 12345, `${what}: the value must stay untouched`);
        continue;
      }
      const value = got.value === 'inf' ? Infinity : got.value === '-inf' ? -Infinity
        : got.value === 'nan' ? NaN : got.value;
      assert.ok(Object.is(value, want.value) || (got.negzero && Object.is(want.value, -0)), what);
    }
  });
