// ESLint's recommended rules over the project's JavaScript, run from the repository's root
// (`npm run lint` here, as ./test does): the page's scripts in web/ are plain browser scripts
// sharing the page's globals, the rest are Node modules.
import js from '@eslint/js';
import globals from 'globals';

const page = { TollivarLoader: 'writable', TollivarPhone: 'writable', TollivarPage: 'writable', TollivarAudio: 'writable' };

export default [
  { ignores: ['**/node_modules/', 'build*/'] },
  js.configs.recommended,
  {
    files: ['web/*.js'],
    languageOptions: { sourceType: 'script', globals: { ...globals.browser, ...page } },
    rules: {
      // Each script declares, with its top-level var, the one global of the page it makes.
      'no-redeclare': ['error', { builtinGlobals: false }],
      // A top-level var is a global the other scripts read; `catch (e)` stays for engines that
      // lack an optional catch binding.
      'no-unused-vars': ['error', { vars: 'local', caughtErrors: 'none' }],
    },
  },
  {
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
