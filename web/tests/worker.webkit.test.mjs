// The service worker in webkit: lib/worker-suite.mjs.
import { workerSuite } from './lib/worker-suite.mjs';

workerSuite('webkit');
