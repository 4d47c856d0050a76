// The page as a keyboard player and a screen reader's user meet it, in Chromium and in Firefox
// ESR: axe-core finds no violation (title page, play, the page after the end); Tab and
// Shift+Tab go through every control and out of the page, never reaching the game; a focused
// control keeps its own keys; the live region tells the board on F1; and once the program has
// ended, the page says so and a key or its button starts the game again.
//   ZELTIVOR_SITE=build-web/site node --test access.test.js
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { launchBrowser } from './browser.js';
import { KeyMoves, playMoves, waitForKeyWait } from './game-play.js';
import { serveSite } from './static-server.js';

const site = path.resolve(process.env.ZELTIVOR_SITE ?? '../../../build-web/site');
const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
// Long enough for a key the game took to bring its next key wait.
const SettleMs = 500;
const EndedWords = 'The game has ended. Press any key or tap to play again.';
const FirstTitle = 'Zeltivor. A game of skill, by Dorv Kestlim. Press any key to continue.';

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A new page at its first key wait, with the on-screen keys a touch screen shows.
async function openWithTouchKeys(session, server) {
  const page = await session.browser.newPage();
  await page.goto(server.url);
  await page.evaluate(() => document.body.classList.add('touch'));
  await waitForKeyWait(page, 1);
  return page;
}

async function violations(page) {
  await page.evaluate(axeSource);
  return page.evaluate(async () => (await window.axe.run(document, { resultTypes: ['violations'] }))
    .violations.map(({ id, nodes }) => `${id}: ${nodes.map((node) => node.target.join(' ')).join(', ')}`));
}

const keyWaits = (page) => page.evaluate(() => window.zeltivorStatus.keyWaits);
const focused = (page) => page.evaluate(() => {
  const element = document.activeElement;
  return element === null || element === document.body ? 'outside' : element.id || element.textContent;
});
// The live region's newest announcement.
const said = (page) => page.$eval('#spoken', (region) => region.lastElementChild?.textContent);

async function waitToSay(page, words) {
  await page.waitForFunction(
    (text) => document.getElementById('spoken').lastElementChild?.textContent === text,
    { timeout: 20000 }, words);
}

// The page's controls that a keyboard reaches, in the page's order, by the names the test
// tells them by; with `focusLast`, the last of them takes the focus.
const reachableControls = (page, { focusLast = false } = {}) => page.evaluate((last) => {
  const controls = [...document.querySelectorAll(
    '[tabindex]:not([tabindex="-1"]), button, input, select, textarea, a[href]')]
    .filter((element) => !element.disabled && element.checkVisibility());
  if (last) controls.at(-1).focus();
  return controls.map((element) => element.id || element.textContent);
}, focusLast);

for (const browserName of ['chromium', 'firefox']) {
  describe(browserName, () => {
    let server;
    let session;
    let page;

    before(async () => {
      server = await serveSite(site);
      session = await launchBrowser({ browser: browserName });
    });
    after(async () => {
      await session?.close();
      await server?.close();
    });

    test('axe-core finds no violation on the title page, in play and after the end', async () => {
      page = await openWithTouchKeys(session, server);
      assert.deepEqual(await violations(page), [], 'the title page');
      await playMoves(page, KeyMoves.slice(0, 6), { pauseMs: () => 100 });
      await waitForKeyWait(page, 7);
      assert.deepEqual(await violations(page), [], 'in play');
      await playMoves(page, KeyMoves.slice(6), { pauseMs: () => 100, from: 6 });
      await waitToSay(page, EndedWords);
      assert.deepEqual(await violations(page), [], 'after the end');
      await page.close();
    });

    test('Tab and Shift+Tab go through every control and out, and the game never hears them', async () => {
      page = await openWithTouchKeys(session, server);
      const controls = await reachableControls(page);
      assert.equal(controls[0], 'screen', 'the game comes first');
      assert.ok(['1', 'any key', 'mute', 'fullscreen'].every((name) => controls.includes(name)),
        controls.join());
      assert.equal(await focused(page), 'screen', 'the game has the focus to begin with');
      const forward = [];
      for (let at = 1; at <= controls.length; ++at) {
        await page.keyboard.press('Tab');
        forward.push(await focused(page));
      }
      assert.deepEqual(forward, [...controls.slice(1), 'outside']);
      // Back from the last control, wherever a browser puts the focus once it has left.
      await reachableControls(page, { focusLast: true });
      assert.equal(await focused(page), controls.at(-1));
      await page.keyboard.down('Shift');
      const back = [];
      for (let at = 1; at <= controls.length; ++at) {
        await page.keyboard.press('Tab');
        back.push(await focused(page));
      }
      await page.keyboard.up('Shift');
      assert.deepEqual(back.slice(0, -1), controls.slice(0, -1).reverse());
      // Out of the page, or round to its end as a browser without a window of its own does.
      assert.ok(['outside', controls.at(-1)].includes(back.at(-1)), `Shift+Tab from the game: ${back.at(-1)}`);
      await pause(SettleMs);
      // Any key would have ended the first title page.
      assert.equal(await keyWaits(page), 1, 'no Tab reached the game');
      assert.equal(await said(page), FirstTitle);
      await page.close();
    });

    test('a focused button keeps Enter, Space and the focus, other keys play on, a click gives them back', async () => {
      page = await openWithTouchKeys(session, server);
      await page.focus('#mute');
      await page.keyboard.press('Enter');
      assert.equal(await page.$eval('#mute', (mute) => mute.getAttribute('aria-pressed')), 'true');
      await page.keyboard.press(' ');
      assert.equal(await page.$eval('#mute', (mute) => mute.getAttribute('aria-pressed')), 'false');
      await pause(SettleMs);
      assert.equal(await keyWaits(page), 1, 'Enter and Space were the button\'s');
      assert.equal(await focused(page), 'mute', 'the button keeps the focus');
      await page.keyboard.press('a');
      await waitForKeyWait(page, 2);
      assert.equal(await focused(page), 'mute');
      // An on-screen key, reached by the keyboard, types its key as a tap does.
      await page.focus('#touch-keys button.wide');
      await page.keyboard.press('Enter');
      await waitForKeyWait(page, 3);
      assert.equal(await focused(page), 'any key');
      // Clicked with the pointer, a button gives the keys back to the game.
      await page.click('#mute');
      assert.equal(await focused(page), 'screen');
      await page.close();
    });

    test('F1 at the player\'s turn puts the board in the live region', async () => {
      page = await session.browser.newPage();
      await page.goto(server.url);
      for (const [at, key] of ['a', 'b', 'c', 'd', 'y'].entries()) {
        await waitForKeyWait(page, at + 1);
        await page.keyboard.press(key);
      }
      await waitForKeyWait(page, 6);
      await page.keyboard.press('F1');
      await waitToSay(page, 'The board is empty.');
      await page.keyboard.press('9');
      await waitToSay(page, 'Press 1 to 8.');
      await page.close();
    });

    test('after the end the page says so, and a key or its button starts the game again', async () => {
      page = await session.browser.newPage();
      await page.goto(server.url);
      await playMoves(page, KeyMoves, { pauseMs: () => 100 });
      await waitToSay(page, EndedWords);
      const panel = () => page.$eval('#ended', (ended) => ended.checkVisibility() ? ended.innerText : '');
      assert.match(await panel(), /The game has ended\./);
      let waits = await keyWaits(page);
      // Shift alone is no key.
      await page.keyboard.press('Shift');
      await pause(SettleMs);
      assert.equal(await keyWaits(page), waits);
      await page.keyboard.press('x');
      await waitToSay(page, FirstTitle);
      assert.equal(await keyWaits(page), waits + 1, 'the first title page waits for a key');
      assert.equal(await panel(), '', 'the message is gone');
      assert.equal(await focused(page), 'screen', 'the game has the focus again');
      // A whole game again, this time the button, reached by the keyboard.
      await playMoves(page, KeyMoves, { pauseMs: () => 100, from: waits });
      await waitToSay(page, EndedWords);
      waits = await keyWaits(page);
      for (let tabs = 0; await focused(page) !== 'start-again'; ++tabs) {
        assert.ok(tabs < 30, 'Tab never reached the button');
        await page.keyboard.press('Tab');
      }
      await page.keyboard.press('Enter');
      await waitToSay(page, FirstTitle);
      assert.equal(await keyWaits(page), waits + 1);
      assert.equal(await panel(), '', 'the message is gone');
      assert.equal(await page.evaluate(() => window.zeltivorStatus.ended), false);
      await page.close();
    });
  });
}
