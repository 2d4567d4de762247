// The phone's page in WebKitGTK (WebKitWebDriver and MiniBrowser under Xvfb), the engine family
// of the phones' other browser: lib/phone-suite.mjs.
import { phoneSuite } from './lib/phone-suite.mjs';

phoneSuite('webkit');
