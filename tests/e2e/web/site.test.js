// The site as a static host serves it: under a strict Content-Security-Policy, with a file
// missing, and across a new build for a returning visitor.
//   ZELTIVOR_SITE=build-web/site ZELTIVOR_BINARY=build/src/zeltivor node --test site.test.js
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { launchBrowser } from './browser.js';
import { KeyMoves, playMoves } from './game-play.js';
import { serveSite } from './static-server.js';

const site = path.resolve(process.env.ZELTIVOR_SITE ?? '../../../build-web/site');
// The policy README.md asks of a host, and the same without WebAssembly.
const StrictPolicy = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'";
const PolicyWithoutWasm = "default-src 'self'; script-src 'self'";

let session;

before(async () => {
  session = await launchBrowser();
});

after(async () => {
  await session?.close();
});

// A page of its own, in a browser context of its own (no service worker, no cache), on a
// server of its own; `use(page)` plays it. Returns the policy violations the page saw.
async function visit(serverOptions, use) {
  const server = await serveSite(site, serverOptions);
  const context = await session.browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.evaluateOnNewDocument(() => {
      window.zeltivorViolations = [];
      document.addEventListener('securitypolicyviolation',
        (event) => window.zeltivorViolations.push(`${event.violatedDirective} ${event.blockedURI}`));
    });
    await page.goto(server.url);
    await use(page);
    return await page.evaluate(() => window.zeltivorViolations);
  } finally {
    await context.close();
    await server.close();
  }
}

async function failureShown(page) {
  await page.waitForFunction(() => {
    const failure = document.getElementById('failure');
    return failure && !failure.hidden && getComputedStyle(failure).visibility === 'visible';
  }, { timeout: 10000 });
  return page.$eval('#failure', (failure) => failure.textContent);
}

test('the page plays under the strict policy, sound too, with no violation', async () => {
  const violations = await visit({ headers: { 'Content-Security-Policy': StrictPolicy } }, async (page) => {
    // Up to the first move: its whistle comes from the worklet's WebAssembly.
    const toFirstMove = KeyMoves.slice(0, 6);
    await playMoves(page, toFirstMove, { pauseMs: () => 100 });
    await page.waitForFunction(() => window.zeltivorStatus.sounds.length >= 1, { timeout: 10000 });
    assert.ok(await page.$eval('#failure', (failure) => failure.hidden), 'no failure is shown');
  });
  assert.deepEqual(violations, []);
});

// What a visitor sees when the game cannot start: the reason, in one line on the page.
const Failures = [
  { name: 'a policy without WebAssembly', options: { headers: { 'Content-Security-Policy': PolicyWithoutWasm } },
    says: /Content-Security-Policy refuses WebAssembly .*'wasm-unsafe-eval'/ },
  { name: 'zeltivor.wasm missing', options: { missing: ['zeltivor.wasm'] }, says: /zeltivor\.wasm/ },
  { name: 'zeltivor.js missing', options: { missing: ['zeltivor.js'] }, says: /zeltivor\.js did not load/ },
  { name: 'site.js missing', options: { missing: ['site.js'] }, says: /site\.js did not load/ },
];

for (const failure of Failures) {
  test(`with ${failure.name}, the page says why it cannot start`, async () => {
    await visit(failure.options, async (page) => {
      const text = await failureShown(page);
      console.log(`figures: ${failure.name}: "${text}"`);
      assert.match(text, /^Zeltivor could not start: /);
      assert.match(text, failure.says);
      assert.doesNotMatch(text, /\n/, 'one line');
    });
  });
}
