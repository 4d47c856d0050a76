// Plays the web page at a person's pace, thinking seconds before each move, in Chromium and in
// Firefox ESR, with their sound going to a private PulseAudio server, and checks every whistle
// that reaches the server: each move's sound whole, as long as its tones to the sample.
//   ZELTIVOR_SITE=build-web/site ZELTIVOR_BINARY=build/src/zeltivor node --test whistles.test.js
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';

import { SinkRate, soundsIn, startAudioServer } from './audio-server.js';
import { launchBrowser } from './browser.js';
import { KeyMoves, playHeadless, playMoves, soundsOfMoves } from './game-play.js';
import { serveSite } from './static-server.js';

const site = path.resolve(process.env.ZELTIVOR_SITE ?? '../../../build-web/site');
const binary = path.resolve(process.env.ZELTIVOR_BINARY ?? '../../../build/src/zeltivor');
// The title pages are passed at once; before each move the player thinks a while, longer
// than the page keeps its sound running after a sound, as a person would.
const TitleKeys = 4;
const ThinkingMs = [1500, 3000, 4500, 11000];
const AfterLastSoundMs = 1500;

const expected = soundsOfMoves(playHeadless(binary, KeyMoves.map((move) => move.script).join('')).trace,
  SinkRate);

for (const browserName of ['chromium', 'firefox']) {
  test(`${browserName}: every whistle reaches the audio server whole after the player thinks`, async () => {
    const audio = await startAudioServer();
    const server = await serveSite(site);
    const session = await launchBrowser({ browser: browserName, soundTo: audio.env });
    try {
      const page = await session.browser.newPage();
      const recording = audio.record();
      await page.goto(server.url);
      await playMoves(page, KeyMoves, {
        pauseMs: (at) => (at < TitleKeys ? 200 : ThinkingMs[at % ThinkingMs.length]),
      });
      await page.waitForFunction(() => window.zeltivorStatus.ended, { timeout: 20000 });
      await new Promise((resolve) => setTimeout(resolve, AfterLastSoundMs));
      const worklet = await page.evaluate(() => window.zeltivorStatus.sounds);
      const heard = soundsIn(await recording.stop());
      const lengths = (sounds) => sounds.map((sound) => sound.samples).join(' ');
      console.log(`figures: ${browserName}: expected ${lengths(expected)}; worklet ${lengths(worklet)} ` +
        `at ${worklet[0]?.sampleRate} Hz; at the server ${lengths(heard)}`);
      assert.ok(worklet.length > 0, 'the worklet played');
      assert.equal(worklet[0].sampleRate, SinkRate, 'the browser plays at the server\'s rate');
      assert.deepEqual(worklet.map((sound) => sound.samples), expected.map((sound) => sound.samples),
        'the worklet\'s sounds');
      // The worklet's sounds were whole: what differs at the server was lost on the way, in the
      // browser's audio output or the server, where a late audio thread leaves a gap.
      const total = (sounds) => sounds.reduce((sum, sound) => sum + sound.samples, 0);
      assert.deepEqual(heard.map((sound) => sound.samples), expected.map((sound) => sound.samples),
        `the sounds at the server, from the worklet's whole sounds (${total(expected) - total(heard)} ` +
        'samples lost between them)');
    } finally {
      await session.close();
      await server.close();
      await audio.close();
    }
  });
}
