// The site as a static host serves it: under a strict Content-Security-Policy, with a file
// missing, and across a new build for a returning visitor.
//   ZELTIVOR_SITE=build-web/site ZELTIVOR_BINARY=build/src/zeltivor node --test site.test.js
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { appendFileSync, cpSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';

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

// Waits until the page is controlled by the service worker of the build the server has now,
// with that build's cache alone.
async function controlledByBuild(page, buildCache) {
  await page.waitForFunction(async (name) => navigator.serviceWorker.controller !== null &&
    JSON.stringify(await caches.keys()) === JSON.stringify([name]), { timeout: 20000, polling: 100 },
  buildCache);
}

function cacheNameOf(folder) {
  return /const CacheName = '([^']+)'/.exec(readFileSync(path.join(folder, 'service-worker.js'), 'utf8'))[1];
}

// The browser fetches the page's icon by itself, outside the page and its service worker, and
// may do so twice.
const byThePage = ({ destination }) => destination !== 'image';

test('a first visit downloads each file once', async () => {
  const server = await serveSite(site);
  const context = await session.browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.goto(server.url);
    await controlledByBuild(page, cacheNameOf(site));
    const counts = new Map();
    for (const { path: name } of server.requests.filter(byThePage)) counts.set(name, (counts.get(name) ?? 0) + 1);
    const bytes = server.requests.reduce((sum, request) => sum + request.bytes, 0);
    console.log(`figures: first visit ${server.requests.length} requests, ${bytes} bytes ` +
      `(${server.requests.map((request) => request.path).join(' ')})`);
    assert.deepEqual([...counts].filter(([, count]) => count > 1), [], 'files downloaded more than once');
    const siteFiles = readdirSync(site).length;
    assert.ok(counts.size >= siteFiles - 1, `the site's files were all loaded: ${[...counts.keys()]}`);
  } finally {
    await context.close();
    await server.close();
  }
});

// A second build of the same site: every text file differs from the first's, the WebAssembly
// is the same.
function secondBuild() {
  const folder = mkdtempSync(path.join(tmpdir(), 'zeltivor-build-b-'));
  cpSync(site, folder, { recursive: true });
  const marks = { '.html': '<!-- build B -->\n', '.js': '// build B\n', '.css': '/* build B */\n',
    '.svg': '<!-- build B -->\n', '.webmanifest': '' };
  for (const name of readdirSync(folder)) {
    const mark = marks[path.extname(name)];
    if (mark && name !== 'service-worker.js') appendFileSync(path.join(folder, name), mark);
  }
  const web = fileURLToPath(new URL('../../../src/platform/web/', import.meta.url));
  execFileSync(path.join(web, 'write-service-worker.sh'), [path.join(web, 'service-worker.js'), folder]);
  return folder;
}

// A host that lets browsers keep its files a while, as most do, keeps the first build's files
// in the browser's HTTP cache when the second build comes.
test('after a new build, a returning visitor gets every file of the new build', async () => {
  const buildB = secondBuild();
  const server = await serveSite(site, { headers: { 'Cache-Control': 'max-age=3600' } });
  const context = await session.browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.goto(server.url);
    await controlledByBuild(page, cacheNameOf(site));
    server.switchTo(buildB);
    // The page of the first build, from its worker, finds the second build's worker.
    await page.reload();
    await controlledByBuild(page, cacheNameOf(buildB));
    await page.reload();
    await page.waitForFunction(() => window.zeltivorStatus?.keyWaits >= 1, { timeout: 20000 });
    const served = await page.evaluate(async (names) => Promise.all(names.map(async (name) =>
      [name, btoa(String.fromCharCode(...new Uint8Array(await (await fetch(name)).arrayBuffer())))])),
    readdirSync(buildB));
    const differing = served.filter(([name, base64]) =>
      base64 !== readFileSync(path.join(buildB, name)).toString('base64')).map(([name]) => name);
    assert.deepEqual(differing, [], 'files not of the second build');
    assert.match(await page.content(), /<!-- build B -->/);
  } finally {
    await context.close();
    await server.close();
    rmSync(buildB, { recursive: true, force: true });
  }
});
