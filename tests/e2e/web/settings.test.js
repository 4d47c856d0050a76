// The page's own settings and statistics, in Chromium and in Firefox ESR: the opponent, the
// marks and the sound kept across a reload, games counted under the picture, damaged or refused
// storage, and a change of opponent while a game is on the board.
//   ZELTIVOR_SITE=build-web/site node --test settings.test.js
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { launchBrowser } from './browser.js';
import { KeyMoves, playMoves, waitForKeyWait } from './game-play.js';
import { serveSite } from './static-server.js';

const site = path.resolve(process.env.ZELTIVOR_SITE ?? '../../../build-web/site');
// The moves of a game the computer wins, up to PLAY AGAIN?, which is the key wait after them.
const LosingGame = KeyMoves.slice(0, -1);
// Through the title pages, the player first, one checker dropped.
const OneCheckerDropped = KeyMoves.slice(0, 6);

async function settingsShown(page) {
  return page.evaluate(() => ({
    opponent: document.getElementById('opponent').value,
    markedCheckers: document.getElementById('marked-checkers').checked,
    muted: document.getElementById('mute').getAttribute('aria-pressed'),
    statistics: [...document.querySelectorAll('#statistics li')].map((line) => line.textContent),
    run: window.zeltivorStatus.run,
  }));
}

// Loaded afresh: the game has started and waits at its title page.
async function reloaded(page) {
  await page.reload();
  await waitForKeyWait(page, 1);
}

async function runStartedWith(page, opponent, markedCheckers) {
  await page.waitForFunction((o, m) => window.zeltivorStatus.run?.opponent === o &&
    window.zeltivorStatus.run?.markedCheckers === m, { timeout: 10000 }, opponent, markedCheckers);
}

for (const browserName of ['chromium', 'firefox']) {
  describe(browserName, () => {
    let server;
    let session;
    let page;

    before(async () => {
      server = await serveSite(site);
      session = await launchBrowser({ browser: browserName });
      page = await session.browser.newPage();
      await page.goto(server.url);
      await waitForKeyWait(page, 1);
    });

    after(async () => {
      await session?.close();
      await server?.close();
    });

    test('a first visit plays the classic opponent, unmarked, with sound and no games', async () => {
      assert.deepEqual(await settingsShown(page), {
        opponent: 'classic', markedCheckers: false, muted: 'false',
        statistics: ['Classic opponent: no games yet', 'Strong opponent: no games yet'],
        run: { opponent: 'classic', markedCheckers: false },
      });
    });

    test('a finished game is counted under the picture and still is after a reload', async () => {
      await playMoves(page, LosingGame, { pauseMs: () => 50 });
      await waitForKeyWait(page, LosingGame.length + 1);
      await page.waitForFunction(() => document.getElementById('statistics').textContent.includes('loss'),
        { timeout: 5000 });
      const expected = ['Classic opponent: 0 wins, 1 loss, 0 ties', 'Strong opponent: no games yet'];
      assert.deepEqual((await settingsShown(page)).statistics, expected);
      await reloaded(page);
      assert.deepEqual((await settingsShown(page)).statistics, expected);
    });

    // Both pages read the storage before either game ends, as two tabs left open do.
    test('two tabs with a game each count both, and each shows the other\'s', async () => {
      await page.evaluate(() => localStorage.clear());
      const tabs = [page, await session.browser.newPage()];
      try {
        await reloaded(tabs[0]);
        await tabs[1].goto(server.url);
        await waitForKeyWait(tabs[1], 1);
        // One after the other, each in front: a browser slows the timers of a tab behind.
        for (const tab of tabs) {
          await tab.bringToFront();
          await playMoves(tab, LosingGame, { pauseMs: () => 50 });
        }
        const expected = ['Classic opponent: 0 wins, 2 losses, 0 ties', 'Strong opponent: no games yet'];
        for (const tab of tabs) {
          await tab.waitForFunction((line) => document.querySelector('#statistics li').textContent === line,
            { timeout: 10000 }, expected[0]);
        }
        assert.deepEqual(JSON.parse(await page.evaluate(() => localStorage.getItem('zeltivor.statistics.classic'))),
          { win: 0, loss: 2, tie: 0 });
        assert.deepEqual((await settingsShown(tabs[1])).statistics, expected);
      } finally {
        await tabs[1].close();
      }
    });

    test('a count at the largest safe whole number stays there', async () => {
      const largest = Number.MAX_SAFE_INTEGER;
      await page.evaluate((count) => localStorage.setItem('zeltivor.statistics.classic',
        JSON.stringify({ win: 0, loss: count, tie: 0 })), largest);
      await reloaded(page);
      await playMoves(page, LosingGame, { pauseMs: () => 50 });
      await waitForKeyWait(page, LosingGame.length + 1);
      const stored = () => page.evaluate(() => localStorage.getItem('zeltivor.statistics.classic'));
      // The game was counted under the tabs' lock as it ended: once the lock is ours, it has been.
      await page.evaluate(() => navigator.locks.request('zeltivor.statistics', () => {}));
      assert.equal(await stored(), `{"win":0,"loss":${largest},"tie":0}`);
      assert.deepEqual((await settingsShown(page)).statistics,
        [`Classic opponent: 0 wins, ${largest} losses, 0 ties`, 'Strong opponent: no games yet']);
      await page.evaluate(() => localStorage.clear());
    });

    test('the opponent, the marks and mute chosen start a new game and are kept across a reload', async () => {
      await page.select('#opponent', 'strong');
      await runStartedWith(page, 'strong', false);
      await page.click('#marked-checkers');
      await runStartedWith(page, 'strong', true);
      // Clicked, the control gives the keys back to the game.
      assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
      assert.match(await page.$eval('#settings-note', (note) => note.textContent),
        /New game: strong opponent, marked checkers/);
      await page.click('#mute');
      await reloaded(page);
      const shown = await settingsShown(page);
      assert.deepEqual({ ...shown, statistics: undefined }, {
        opponent: 'strong', markedCheckers: true, muted: 'true', statistics: undefined,
        run: { opponent: 'strong', markedCheckers: true },
      });
    });

    test('damaged stored values give the defaults', async () => {
      await page.evaluate(() => {
        localStorage.setItem('zeltivor.opponent', 'Strong ');
        localStorage.setItem('zeltivor.markedCheckers', '1');
        localStorage.setItem('zeltivor.mute', '{');
        localStorage.setItem('zeltivor.statistics.classic', '{"win": 3');
        localStorage.setItem('zeltivor.statistics.strong', '{"win": 4, "loss": -1, "tie": 2.5}');
      });
      await reloaded(page);
      assert.deepEqual(await settingsShown(page), {
        opponent: 'classic', markedCheckers: false, muted: 'false',
        statistics: ['Classic opponent: no games yet', 'Strong opponent: 4 wins, 0 losses, 0 ties'],
        run: { opponent: 'classic', markedCheckers: false },
      });
    });

    test('a change while a checker is on the board asks first, and keeps the game if refused', async () => {
      await page.evaluate(() => localStorage.clear());
      await reloaded(page);
      await playMoves(page, OneCheckerDropped, { pauseMs: () => 50 });
      await waitForKeyWait(page, OneCheckerDropped.length + 1);
      const asked = [];
      let answer = false;
      const onDialog = async (dialog) => {
        asked.push(dialog.message());
        await (answer ? dialog.accept() : dialog.dismiss());
      };
      page.on('dialog', onDialog);
      try {
        await page.select('#opponent', 'strong');
        await page.waitForFunction(() => document.getElementById('opponent').value === 'classic',
          { timeout: 5000 });
        assert.equal(asked.length, 1);
        assert.match(asked[0], /strong opponent.*given up/);
        const kept = await page.evaluate(() => ({ run: window.zeltivorStatus.run,
          keyWaits: window.zeltivorStatus.keyWaits, stored: localStorage.getItem('zeltivor.opponent') }));
        assert.deepEqual(kept, { run: { opponent: 'classic', markedCheckers: false },
          keyWaits: OneCheckerDropped.length + 1, stored: null });
        // The game goes on: the next column is taken.
        await page.keyboard.press('2');
        await waitForKeyWait(page, OneCheckerDropped.length + 2);

        answer = true;
        await page.select('#opponent', 'strong');
        await runStartedWith(page, 'strong', false);
        assert.equal(asked.length, 2);
      } finally {
        page.off('dialog', onDialog);
      }
    });

    test('keys typed into a control are the control\'s, not the game\'s', async () => {
      await reloaded(page);
      await page.focus('#marked-checkers');
      await page.keyboard.press('a');
      await new Promise((resolve) => setTimeout(resolve, 500));
      assert.equal(await page.evaluate(() => window.zeltivorStatus.keyWaits), 1, 'the title page still waits');
      await page.focus('#screen');
      await page.keyboard.press('a');
      await waitForKeyWait(page, 2);
    });

    test('storage the browser refuses keeps nothing and breaks nothing', async () => {
      const refusing = await session.browser.newPage();
      try {
        await refusing.evaluateOnNewDocument(() => {
          Object.defineProperty(window, 'localStorage', {
            get() { throw new DOMException('storage is refused', 'SecurityError'); },
          });
        });
        await refusing.goto(server.url);
        await waitForKeyWait(refusing, 1);
        assert.deepEqual((await settingsShown(refusing)).run, { opponent: 'classic', markedCheckers: false });
        await refusing.select('#opponent', 'strong');
        await runStartedWith(refusing, 'strong', false);
        await refusing.keyboard.press('a');
        await waitForKeyWait(refusing, 2);
        assert.equal(await refusing.$eval('#failure', (failure) => failure.hidden), true);
      } finally {
        await refusing.close();
      }
    });
  });
}
