// The page's speaker worklet under Node.js, with the built speaker.wasm: the audio clock is
// stepped here a render quantum at a time, and messages come between quanta, as in a browser.
//   ZELTIVOR_SITE=build-web/site node --test speaker-worklet.test.js
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import vm from 'node:vm';

const site = path.resolve(process.env.ZELTIVOR_SITE ?? '../../../build-web/site');
const TimerHz = 1193182;
const SampleRate = 44100;
const Quantum = 128;
const LeadMs = 60;
// A falling checker's whistle: tones of three 32nds of a tick, each a little lower.
const ToneCycles = 3 * 2048;
const WhistleTones = 41;
const WhistleSamples = Math.floor(WhistleTones * ToneCycles * SampleRate / TimerHz);

// One worklet, its audio clock at 0 when the page's clock reads `pageMsAtStart`.
async function startWorklet(pageMsAtStart) {
  const reports = [];
  const scope = { sampleRate: SampleRate, currentTime: 0, WebAssembly };
  scope.AudioWorkletProcessor = class {
    constructor() { this.port = { postMessage: (message) => reports.push(message) }; }
  };
  scope.registerProcessor = (name, processor) => { scope.processor = processor; };
  vm.createContext(scope);
  vm.runInContext(readFileSync(path.join(site, 'speaker-worklet.js'), 'utf8'), scope);
  const worklet = new scope.processor({ processorOptions: {
    wasm: readFileSync(path.join(site, 'speaker.wasm')), leadCycles: LeadMs * TimerHz / 1000 } });
  let frame = 0;
  const output = [[new Float32Array(Quantum)]];
  const pageMs = () => pageMsAtStart + frame * 1000 / SampleRate;
  return {
    reports,
    pageMs,
    send(message) { worklet.port.onmessage({ data: message }); },
    // The page's clock message as the worklet reads it: the audio clock may stand a quantum
    // behind the page's clock when it comes.
    syncClock(behindMs = 0) { this.send({ type: 'clock', pageMs: pageMs() + behindMs }); },
    renderUntil(untilPageMs) {
      while (pageMs() < untilPageMs) {
        scope.currentTime = frame / SampleRate;
        worklet.process([], output);
        frame += Quantum;
      }
    },
    // Lets the worklet's WebAssembly finish loading.
    async settle() { await new Promise((resolve) => setTimeout(resolve, 50)); },
  };
}

// The whistle's tones from `startMs` on the page's clock, one after another.
function whistle(startMs) {
  const start = Math.round(startMs * TimerHz / 1000);
  return Array.from({ length: WhistleTones }, (unused, at) => ({
    type: 'tone', start: start + at * ToneCycles, frequencyHz: 990 - 10 * at, duration: ToneCycles,
  }));
}

const cases = [
  {
    name: 'its first tone comes after the worklet has passed the tone\'s time',
    play(worklet) {
      // The worklet plays the timeline a lead behind the page: 90 ms ago is 30 ms past.
      worklet.syncClock();
      for (const tone of whistle(worklet.pageMs() - LeadMs - 30)) worklet.send(tone);
    },
    startsWithinMs: 0,
  },
  {
    name: 'its tones come a few at a time, a lead ahead, each after a clock message that jitters',
    play(worklet) {
      const tones = whistle(worklet.pageMs() + 5);
      for (const [at, tone] of tones.entries()) {
        worklet.renderUntil(tone.start * 1000 / TimerHz - LeadMs);
        worklet.syncClock(at % 2 === 0 ? 0 : -1000 * Quantum / SampleRate);
        worklet.send(tone);
      }
    },
    startsWithinMs: LeadMs + 5 + 1000 * Quantum / SampleRate,
  },
];

for (const { name, play, startsWithinMs } of cases) {
  test(`a whistle plays whole, in one sound, when ${name}`, async () => {
    const worklet = await startWorklet(5000);
    await worklet.settle();
    worklet.syncClock();
    worklet.renderUntil(5500);
    const askedAt = worklet.pageMs();
    play(worklet);
    worklet.renderUntil(askedAt + 1000);
    assert.deepEqual(worklet.reports.map((sound) => sound.samples), [WhistleSamples]);
    assert.ok(worklet.reports[0].startMs - askedAt <= startsWithinMs + 1000 * Quantum / SampleRate,
      `began ${worklet.reports[0].startMs - askedAt} ms after it was asked for`);
  });
}

test('tones that come while the worklet loads its WebAssembly play once it has', async () => {
  const worklet = await startWorklet(5000);
  worklet.syncClock();
  for (const tone of whistle(worklet.pageMs() + 200)) worklet.send(tone);
  await worklet.settle();
  worklet.renderUntil(6000);
  assert.deepEqual(worklet.reports.map((sound) => sound.samples), [WhistleSamples]);
});
