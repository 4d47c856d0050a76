// A player with only a mouse or a finger answers every question of the game both ways, in
// Chromium and Firefox ESR: Yes and No buttons beside the picture while a question waits, and
// none otherwise.
//   ZELTIVOR_SITE=build-web/site ZELTIVOR_BINARY=build/src/zeltivor node --test answers.test.js
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { launchBrowser } from './browser.js';
import { KeyMoves, playMoves, recordAnnouncements, spokenAnnouncements, waitForKeyWait } from './game-play.js';
import { serveSite } from './static-server.js';

const site = path.resolve(process.env.ZELTIVOR_SITE ?? '../../../build-web/site');
const binary = path.resolve(process.env.ZELTIVOR_BINARY ?? '../../../build/src/zeltivor');
const EndedWords = 'The game has ended. Press any key or tap to play again.';

// The title pages, then the question of who goes first.
const ToFirstQuestion = KeyMoves.slice(0, 4);
// A whole game the computer wins, then PLAY AGAIN?.
const ToReplayQuestion = KeyMoves.slice(0, -1);
const scriptOf = (moves) => moves.map((move) => move.script).join('');

// Each question answered each way, by a click or a tap. After the first question a column key
// follows, so that what is said tells who moved first.
const Cases = [
  { question: 'who goes first', moves: ToFirstQuestion, answer: 'Yes', key: 'Y', by: 'click', then: '1' },
  { question: 'who goes first', moves: ToFirstQuestion, answer: 'No', key: 'N', by: 'tap', then: '1' },
  { question: 'PLAY AGAIN?', moves: ToReplayQuestion, answer: 'Yes', key: 'Y', by: 'tap', then: '' },
  { question: 'PLAY AGAIN?', moves: ToReplayQuestion, answer: 'No', key: 'N', by: 'click', then: '' },
];

// The answer buttons seen, with whether any of them lies over the canvas.
const answersShown = (page) => page.evaluate(() => {
  const canvas = document.getElementById('screen').getBoundingClientRect();
  return [...document.querySelectorAll('#answers button')]
    .filter((button) => button.checkVisibility())
    .map((button) => {
      const box = button.getBoundingClientRect();
      const over = box.left < canvas.right && canvas.left < box.right &&
        box.top < canvas.bottom && canvas.top < box.bottom;
      return { name: button.textContent, over };
    });
});

async function press(page, answer, by) {
  const button = await page.waitForSelector(`#answers button:not([hidden])::-p-text(${answer})`);
  if (by === 'tap') await button.tap();
  else await button.click();
}

for (const browserName of ['chromium', 'firefox']) {
  describe(browserName, () => {
    let server;
    let session;

    before(async () => {
      server = await serveSite(site);
      session = await launchBrowser({ browser: browserName });
    });
    after(async () => {
      await session?.close();
      await server?.close();
    });

    for (const { question, moves, answer, key, by, then } of Cases) {
      test(`${answer} by ${by} answers ${question}`, async () => {
        const page = await session.browser.newPage();
        try {
          await page.setViewport({ width: 1024, height: 768, hasTouch: by === 'tap' });
          await page.evaluateOnNewDocument(recordAnnouncements);
          await page.goto(server.url);
          await waitForKeyWait(page, 1);
          assert.deepEqual(await answersShown(page), [], 'none on the title page');
          await playMoves(page, moves, { pauseMs: () => 50 });
          await waitForKeyWait(page, moves.length + 1);
          assert.deepEqual(await answersShown(page), [{ name: 'Yes', over: false }, { name: 'No', over: false }]);
          await press(page, answer, by);
          // The buttons go with the answer, before whatever it leads to is seen.
          assert.deepEqual(await answersShown(page), [], 'gone once answered');
          if (question === 'PLAY AGAIN?' && answer === 'No') {
            await page.waitForFunction(() => window.zeltivorStatus.ended, { timeout: 10000 });
          } else {
            await waitForKeyWait(page, moves.length + 2);
            assert.deepEqual(await answersShown(page), [], 'none at the next key wait');
          }
          if (then) {
            await page.keyboard.press(then);
            await waitForKeyWait(page, moves.length + 3);
          }
          // What the game said from the start is what --speak says for the same keys.
          const expected = spokenAnnouncements(binary, scriptOf(moves) + key + then);
          if (question === 'PLAY AGAIN?' && answer === 'No') expected.push(EndedWords);
          assert.deepEqual(await page.evaluate(() => window.zeltivorSpoken), expected);
          assert.equal(await page.evaluate(() => document.activeElement.id), 'screen',
            'the keys stay with the game');
        } finally {
          await page.close();
        }
      });
    }
  });
}
