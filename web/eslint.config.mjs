// ESLint's recommended rules over the project's JavaScript, run from the repository's root
// (`npm run lint` here, as ./test does): the page's scripts in web/ and its service worker are
// ES modules in the browser, the rest Node modules.
import js from '@eslint/js';
import globals from 'globals';

// The page's globals (web/README.md): the modules make three of them, the compiled game the
// fourth; the tests' functions run in the page read them.
const page = { TollivarLoader: 'readonly', TollivarPhone: 'readonly', TollivarPage: 'readonly', TollivarAudio: 'readonly' };

export default [
  { ignores: ['**/node_modules/', 'build*/'] },
  js.configs.recommended,
  {
    files: ['web/*.js'],
    languageOptions: { sourceType: 'module', globals: { ...globals.browser, TollivarAudio: 'readonly' } },
    // `catch (e)` stays for engines that lack an optional catch binding.
    rules: { 'no-unused-vars': ['error', { caughtErrors: 'none' }] },
  },
  {
    // The service worker, a module too (page.js registers it so).
    files: ['web/sw.js'],
    languageOptions: { globals: globals.serviceworker },
  },
  {
    files: ['web/*.mjs', 'web/tests/**/*.mjs', 'tools/*.mjs'],
    languageOptions: { sourceType: 'module', globals: globals.node },
  },
  {
    // The browser tests and the benchmark hand functions to the page (page.evaluate), which
    // run there.
    files: ['web/bench.mjs', 'web/tests/**/*.mjs'],
    languageOptions: { globals: { ...globals.browser, ...page } },
  },
];
