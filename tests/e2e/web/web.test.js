// Plays a scripted game in the web build, in headless Chromium, with real key events, clicks
// and taps, and checks it against the headless front end playing the same keys: the canvas at
// every key wait, what the live region says, and every whistle in the samples the worklet
// produced.
// Then measures the targets the site is built for and plays it again with the server stopped.
//   ZELTIVOR_SITE=build-web/site ZELTIVOR_BINARY=build/src/zeltivor node --test
import assert from 'node:assert/strict';
import { readdirSync, statSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { launchBrowser } from './browser.js';
import {
  Moves, playHeadless, playMoves, recordAnnouncements, soundsOfMoves, spokenAnnouncements, waitForKeyWait,
  whistlesOfMoves,
} from './game-play.js';
import { serveSite } from './static-server.js';

const site = path.resolve(process.env.ZELTIVOR_SITE ?? '../../../build-web/site');
const binary = path.resolve(process.env.ZELTIVOR_BINARY ?? '../../../build/src/zeltivor');
const FrameMs = 1000 / 60;
const PauseBeforeKeyMs = 200;
// How far apart a sound and its first picture may be, in the median of the sounds.
const SoundPictureLimitMs = 10;
// How soon pictures must come. A shared, loaded machine (CI) can miss the targets through no
// fault of the page, so there only a delay ten times as long fails; ZELTIVOR_WEB_TARGETS=1
// checks the targets themselves, on a quiet machine.
const LatencyLimits = process.env.ZELTIVOR_WEB_TARGETS === '1'
  ? { firstPictureMs: 300, keyToPictureMs: FrameMs }
  : { firstPictureMs: 3000, keyToPictureMs: 10 * FrameMs };

let server;
let session;
let page;
const played = { waits: [], idleCpu: null };
// The key wait at which the page's processor time is measured: the first column to choose.
const IdleMeasuredAtWait = 6;
const IdleMeasureMs = 2000;
// Past the page's time before it stops its audio clock, once nobody plays.
const AudioStopMarginMs = 500;
let headless;

// The page's canvas at each key wait, read back at that moment as colour indices into the
// colours it uses.
function recordKeyWaits() {
  window.zeltivorWaits = [];
  document.addEventListener('DOMContentLoaded', () => {
    const canvas = document.getElementById('screen');
    canvas.addEventListener('zeltivor-keywait', () => {
      const rgba = canvas.getContext('2d').getImageData(0, 0, 320, 200).data;
      const colours = [];
      const indices = new Uint8Array(320 * 200);
      for (let i = 0; i < indices.length; ++i) {
        const colour = (rgba[4 * i] << 16) | (rgba[4 * i + 1] << 8) | rgba[4 * i + 2];
        let index = colours.indexOf(colour);
        if (index < 0) index = colours.push(colour) - 1;
        indices[i] = index;
      }
      window.zeltivorWaits.push({
        colours, indices: btoa(String.fromCharCode(...indices.subarray(0, 32000))) +
          '|' + btoa(String.fromCharCode(...indices.subarray(32000))),
      });
    });
  });
}

function decodeIndices(text) {
  return Buffer.concat(text.split('|').map((part) => Buffer.from(part, 'base64')));
}

// The share of one core used while the game waited for a key: by the page's main thread, and
// by all the processes that run pages and sound (audio worklets run in the renderer).
async function idleProcessorShare() {
  const cdp = await session.browser.target().createCDPSession();
  const processTimes = async () => (await cdp.send('SystemInfo.getProcessInfo')).processInfo
    .filter(({ type }) => type === 'renderer' || type.startsWith('audio'))
    .reduce((times, { id, cpuTime }) => times.set(id, cpuTime), new Map());
  const metricsBefore = await page.metrics();
  const timesBefore = await processTimes();
  await new Promise((resolve) => setTimeout(resolve, IdleMeasureMs));
  const metricsAfter = await page.metrics();
  const timesAfter = await processTimes();
  await cdp.detach();
  const seconds = metricsAfter.Timestamp - metricsBefore.Timestamp;
  let processSeconds = 0;
  for (const [id, time] of timesAfter) processSeconds += time - (timesBefore.get(id) ?? time);
  return {
    mainThread: (metricsAfter.TaskDuration - metricsBefore.TaskDuration) / seconds,
    processes: processSeconds / seconds,
  };
}

// Which of the script's keys start tones: the keys taken last before a run of tones begins.
function soundKeys() {
  const keys = [];
  let taken = -1;
  let tones = false;
  for (const line of headless.trace) {
    if (line.startsWith('key ')) taken += 1;
    const tone = line.startsWith('tone ');
    if (tone && !tones) keys.push(taken);
    tones = tone;
  }
  return keys;
}

before(async () => {
  headless = playHeadless(binary, Moves.map((move) => move.script).join(''), { pictures: true });
  server = await serveSite(site);
  session = await launchBrowser();
  page = await session.browser.newPage();
  await page.evaluateOnNewDocument(recordKeyWaits);
  await page.evaluateOnNewDocument(recordAnnouncements);
  // The on-screen keys are there on touch screens.
  await page.setViewport({ width: 1024, height: 768, hasTouch: true });
  await page.goto(server.url);
  // Long enough for the sound before to end, so that each move's whistles are a sound of their
  // own; typed at once, the next whistle would follow the last without a gap.
  await playMoves(page, Moves, {
    pauseMs: () => PauseBeforeKeyMs,
    beforeMove: async (at) => {
      if (at + 1 !== IdleMeasuredAtWait) return;
      // While the player thinks, the audio clock runs on; a while later it is stopped.
      played.thinkingCpu = await idleProcessorShare();
      const { idleBeforeSuspendMs } = await page.evaluate(() => window.zeltivorStatus);
      await new Promise((resolve) => setTimeout(resolve, idleBeforeSuspendMs + AudioStopMarginMs - IdleMeasureMs));
      played.idleCpu = await idleProcessorShare();
    },
  });
  await page.waitForFunction(() => window.zeltivorStatus.ended, { timeout: 20000 });
  // The last whistle has ended long before the last key; let the worklet report it.
  await page.waitForFunction((n) => window.zeltivorStatus.sounds.length >= n, { timeout: 5000 },
    whistlesOfMoves(headless.trace).length).catch(() => {});
  Object.assign(played, await page.evaluate(() => ({
    waits: window.zeltivorWaits, spoken: window.zeltivorSpoken, status: window.zeltivorStatus })));
});

after(async () => {
  await session?.close();
  await server?.close();
});

test('the canvas at every key wait has the colour indices of the headless picture', () => {
  assert.equal(played.waits.length, headless.pictures.length);
  for (const [at, wait] of played.waits.entries()) {
    const expected = headless.pictures[at];
    const palette = expected.palette.map(([r, g, b]) => (r << 16) | (g << 8) | b);
    const indices = decodeIndices(wait.indices).map((index) => {
      const inPalette = palette.indexOf(wait.colours[index]);
      assert.ok(inPalette >= 0, `key wait ${at + 1}: colour ${wait.colours[index]} not in the palette`);
      return inPalette;
    });
    const differing = indices.findIndex((index, pixel) => index !== expected.indices[pixel]);
    assert.equal(differing, -1, `key wait ${at + 1}: first differing pixel ${differing}`);
  }
});

// The same words from the same code as --speak: the title pages, the questions, the moves, the
// result; never the column labels or the letters of the spaced-out results.
test('the live region says each announcement of --speak in turn, then that the game has ended', () => {
  const expected = spokenAnnouncements(binary, Moves.map((move) => move.script).join(''));
  assert.ok(expected.includes('Zeltivor. A game of skill, by Dorv Kestlim. Press any key to continue.'));
  assert.ok(expected.includes('You play column 1. Computer picks column 2.'));
  assert.equal(expected.at(-1),
    'You play column 1. Computer picks column 2. Computer wins. Play again? Yes or no.');
  assert.deepEqual(played.spoken, [...expected, 'The game has ended. Press any key or tap to play again.']);
});

// The computer's whistle follows the player's at once, so the two sound as one.
test('the whistles of every move are one unbroken sound of exactly their tones\' length and pitch', () => {
  const sounds = played.status.sounds;
  const expected = soundsOfMoves(headless.trace, sounds[0]?.sampleRate);
  assert.equal(expected.reduce((sum, sound) => sum + sound.whistles, 0), 10, 'the script plays ten moves');
  assert.equal(sounds.length, expected.length, `sounds heard: ${JSON.stringify(sounds)}`);
  for (const [at, sound] of expected.entries()) {
    assert.equal(sounds[at].samples, sound.samples, `sound ${at + 1}: length in samples`);
    // Only the part periods where the pitch changes can add or lose a change of sign.
    assert.ok(Math.abs(sounds[at].signChanges - sound.halfPeriods) <= 2,
      `sound ${at + 1}: ${sounds[at].signChanges} changes of sign, ${sound.halfPeriods.toFixed(1)} expected`);
  }
  console.log(`figures: ${expected.length} moves' whistles in ${sounds.length} sounds, lengths ` +
    `${sounds.map((sound) => sound.samples).join(' ')} samples at ${sounds[0].sampleRate} Hz, ` +
    `changes of sign ${sounds.map((sound) => sound.signChanges).join(' ')}`);
});

// The worklet tells when on the page's clock it produced each sound's first sample; the page
// when it painted the first picture of each sound.
test('the pictures of every falling checker are seen as their sound is heard', () => {
  const { sounds, soundPictures } = played.status;
  assert.equal(soundPictures.length, sounds.length, 'a first picture for every sound');
  const offsets = sounds.map((sound, at) => sound.startMs - soundPictures[at]);
  const sorted = [...offsets].sort((a, b) => a - b);
  console.log(`figures: sound behind its picture median ${sorted[sorted.length >> 1].toFixed(1)} ms, ` +
    `from ${sorted[0].toFixed(1)} to ${sorted[sorted.length - 1].toFixed(1)} ms ` +
    `(${offsets.map((offset) => offset.toFixed(1)).join(' ')})`);
  assert.ok(Math.abs(sorted[sorted.length >> 1]) <= SoundPictureLimitMs, 'the median');
  // A browser's timers may fire a frame late now and then, on a loaded machine more often.
  for (const [at, offset] of offsets.entries()) {
    assert.ok(Math.abs(offset) <= SoundPictureLimitMs + LatencyLimits.keyToPictureMs,
      `sound ${at + 1}: ${offset.toFixed(1)} ms after its picture`);
  }
});

// Every picture the page painted, the first move's too, against the time it was due: a timer
// that fires a little early must not leave it to a later one, which the browser may hold back
// 4 ms and more. Hundreds of pictures, so a busy machine's late timers move the median little.
const PaintedLateLimitMs = 1;
test('the pictures are painted at their time in the median, not a timer later', () => {
  const late = [...played.status.paintedLate].sort((a, b) => a - b);
  const at = (share) => late[Math.floor(share * (late.length - 1))].toFixed(2);
  console.log(`figures: ${late.length} pictures painted after their time: median ${at(0.5)} ms, ` +
    `from ${at(0)} to ${at(1)} ms, 90 % by ${at(0.9)} ms`);
  assert.ok(late.length >= 100, `${late.length} pictures painted`);
  assert.ok(Math.abs(late[late.length >> 1]) <= PaintedLateLimitMs, 'the median');
});

test('the first picture is shown soon after navigation', () => {
  console.log(`figures: first picture ${played.status.firstPictureAt.toFixed(1)} ms after navigation`);
  assert.ok(played.status.firstPictureAt < LatencyLimits.firstPictureMs);
});

// A key whose picture goes with a sound is seen with its sound, a speaker's lead later.
test('the picture of every key is painted within one frame of the key or of its sound', () => {
  const delays = played.status.keyToPicture;
  assert.equal(delays.length, Moves.length);
  const leadMs = played.status.speakerLeadMs;
  const sorted = [...delays].sort((a, b) => a - b);
  console.log(`figures: key to picture median ${sorted[sorted.length >> 1].toFixed(1)} ms, ` +
    `max ${sorted[sorted.length - 1].toFixed(1)} ms (${delays.map((delay) => delay.toFixed(1)).join(" ")})`);
  const withSound = new Set(soundKeys());
  for (const [at, delay] of delays.entries()) {
    const limit = LatencyLimits.keyToPictureMs + (withSound.has(at) ? leadMs : 0);
    assert.ok(delay < limit, `key ${at + 1}: ${delay} ms`);
  }
});

test('the page uses almost no processor time while it waits for a key', () => {
  const share = (figure) => `${(figure * 100).toFixed(2)} %`;
  const { mainThread, processes } = played.idleCpu;
  console.log(`figures: while the player thinks, main thread ${share(played.thinkingCpu.mainThread)}, ` +
    `page and audio processes ${share(played.thinkingCpu.processes)} of a core; once the audio ` +
    `clock has stopped, ${share(mainThread)} and ${share(processes)}`);
  assert.ok(mainThread < 0.01);
  assert.ok(processes < 0.02);
});

test('the site is small', () => {
  const sizes = Object.fromEntries(readdirSync(site).map((name) => [name, statSync(path.join(site, name)).size]));
  const total = Object.values(sizes).reduce((sum, size) => sum + size, 0);
  console.log(`figures: zeltivor.wasm ${sizes['zeltivor.wasm']} B, site ${total} B in ${Object.keys(sizes).length} files`);
  assert.ok(sizes['zeltivor.wasm'] < 150 * 1024);
  assert.ok(total < 250 * 1024);
});

// Typed while the last drop sounds, the answer restarts the game at once, which stops the
// speaker: on the timeline, where only the tone sounding then is left to play.
test('a key typed ahead at PLAY AGAIN? cuts only the tone that sounds', async () => {
  const again = await session.browser.newPage();
  await again.setViewport({ width: 1024, height: 768, hasTouch: true });
  await again.goto(server.url);
  const lastMove = Moves.length - 2;
  await playMoves(again, Moves.slice(0, lastMove + 1), { pauseMs: () => PauseBeforeKeyMs });
  await again.keyboard.press('Y');
  const expected = soundsOfMoves(headless.trace, 1).length;
  await again.waitForFunction((n) => window.zeltivorStatus.sounds.length >= n, { timeout: 5000 }, expected);
  const sounds = await again.evaluate(() => window.zeltivorStatus.sounds);
  await again.close();
  const last = soundsOfMoves(headless.trace, sounds[0].sampleRate).at(-1);
  assert.equal(sounds.length, expected, `sounds heard: ${sounds.map((sound) => sound.samples).join(' ')}`);
  const heard = sounds.at(-1).samples;
  console.log(`figures: the last sound, cut by a key typed ahead: ${heard} of ${last.samples} samples`);
  assert.ok(heard <= last.samples && heard >= last.samples - last.lastToneSamples,
    `${heard} samples of ${last.samples}; its last tone has ${last.lastToneSamples}`);
});

test('the page plays again from the service worker with the server stopped', async () => {
  await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
  await server.close();
  server = null;
  await page.reload();
  await waitForKeyWait(page, 1);
  assert.ok(await page.evaluate(() => window.zeltivorStatus.firstPictureAt !== null));
  await page.keyboard.press('a');
  await waitForKeyWait(page, 2);
});
