// The service worker in firefox: lib/worker-suite.mjs.
import { workerSuite } from './lib/worker-suite.mjs';

workerSuite('firefox');
