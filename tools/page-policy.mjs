// Writes into each page named the hash that its Content-Security-Policy allows its one <style>
// by (in place of the mark 'sha256-@STYLE@', or of the hash written before), so that the style
// needs no 'unsafe-inline'.
// Usage: node tools/page-policy.mjs PAGE...
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';

const pages = process.argv.slice(2);
if (pages.length === 0) {
  console.error('usage: node tools/page-policy.mjs PAGE...');
  process.exit(2);
}
for (const page of pages) {
  const text = readFileSync(page, 'utf8');
  const styles = [...text.matchAll(/<style>([\s\S]*?)<\/style>/g)];
  const mark = /style-src 'sha256-[^']*'/;
  if (styles.length !== 1 || !mark.test(text)) {
    console.error(`page-policy: ${page} wants one <style> and style-src 'sha256-...' in its policy`);
    process.exit(1);
  }
  const hash = createHash('sha256').update(styles[0][1], 'utf8').digest('base64');
  writeFileSync(page, text.replace(mark, `style-src 'sha256-${hash}'`));
}
