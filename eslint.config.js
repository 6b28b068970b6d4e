// The project's JavaScript, linted with ESLint's recommended rules: the web edition's page
// (ES modules in the browser), the HTML edition's scripts (classic scripts, from file:// too),
// and the browser tests, benchmarks and scripts (node).
import js from '@eslint/js';
import globals from 'globals';

export default [
  { ignores: ['build/**', 'node_modules/**'] },
  js.configs.recommended,
  // A caught error is named where it is not used: `catch (err)` says what the block stands for.
  { rules: { 'no-unused-vars': ['error', { caughtErrors: 'none' }] } },
  {
    files: ['web/**/*.js'],
    languageOptions: { sourceType: 'module', globals: { ...globals.browser, createJub: 'readonly' } },
  },
  {
    files: ['web/sw.js'],  // the service worker: a classic script in its own global scope
    languageOptions: { sourceType: 'script', globals: { ...globals.serviceworker } },
  },
  {
    files: ['tools/export/scripts/*.js'],
    languageOptions: { sourceType: 'script', globals: { ...globals.browser, jubProse: 'readonly' } },
    // Their functions are the page's: the other script and the tests call them.
    rules: { 'no-unused-vars': ['error', { caughtErrors: 'none', varsIgnorePattern: '^jub' }] },
  },
  {
    files: ['tools/export/scripts/keys.js'],  // search.js's folding: every page loads it before keys.js
    languageOptions: { globals: { jubFolded: 'readonly' } },
  },
  {
    files: ['tests/**/*.mjs', 'bench/**/*.mjs', 'scripts/**/*.mjs', 'eslint.config.js'],
    languageOptions: { sourceType: 'module', globals: { ...globals.node, ...globals.browser } },
  },
];
