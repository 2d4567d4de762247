// The phone's page in Firefox ESR (puppeteer-core over WebDriver BiDi): lib/phone-suite.mjs.
import { phoneSuite } from './lib/phone-suite.mjs';

phoneSuite('firefox');
