'use strict';
// Plays the game's tones: the shared square-wave renderer (speaker.wasm) writes every sample.
// The worklet also reports each sound it produced, as a run of samples between silences, so
// that its length can be checked against the tones asked for, and when on the page's clock its
// first sample was produced, to be checked against its pictures.
const TimerHz = 1193182;
const SampleScale = 1 / 32768;

class SpeakerProcessor extends AudioWorkletProcessor {
  constructor(options) {
    super();
    this.leadCycles = options.processorOptions.leadCycles;
    this.offsetMs = 0;
    this.exports = null;
    this.waiting = [];
    this.frame = 0;
    this.blockFrame = 0;
    this.blockStartMs = 0;
    this.soundStart = null;
    this.signChanges = 0;
    this.lastSample = 0;
    this.port.onmessage = (event) => this.receive(event.data);
    const imports = { wasi_snapshot_preview1: { proc_exit() { throw new Error('speaker exited'); } } };
    WebAssembly.instantiate(options.processorOptions.wasm, imports).then(({ instance }) => {
      this.exports = instance.exports;
      this.exports._initialize();
      this.exports.speaker_start(sampleRate);
      for (const message of this.waiting) this.receive(message);
      this.waiting = [];
    });
  }

  receive(message) {
    if (message.type === 'clock') {
      this.offsetMs = message.pageMs - currentTime * 1000;
    } else if (!this.exports) {
      this.waiting.push(message);
    } else if (message.type === 'tone') {
      this.exports.speaker_add_tone(message.start, message.frequencyHz, message.duration);
    } else if (message.type === 'stop' && message.at !== undefined) {
      this.exports.speaker_stop_at(message.at);
    } else if (message.type === 'stop') {
      this.exports.speaker_stop();
    }
  }

  process(inputs, outputs) {
    const out = outputs[0][0];
    if (!this.exports) return true;
    this.blockStartMs = currentTime * 1000 + this.offsetMs;
    this.blockFrame = this.frame;
    const timeline = this.blockStartMs * TimerHz / 1000 - this.leadCycles;
    const address = this.exports.speaker_render(out.length, timeline);
    const samples = new Int16Array(this.exports.memory.buffer, address, out.length);
    for (let i = 0; i < out.length; ++i) {
      out[i] = samples[i] * SampleScale;
      this.noteSample(samples[i]);
    }
    return true;
  }

  // A sound never holds an exact zero, so a zero ends it. Its changes of sign tell the pitch.
  noteSample(sample) {
    if (sample !== 0 && this.soundStart === null) {
      this.soundStart = this.frame;
      this.soundStartMs = this.blockStartMs + (this.frame - this.blockFrame) * 1000 / sampleRate;
      this.signChanges = 0;
    } else if (sample === 0 && this.soundStart !== null) {
      this.port.postMessage({ startFrame: this.soundStart, startMs: this.soundStartMs,
                              samples: this.frame - this.soundStart,
                              signChanges: this.signChanges, sampleRate });
      this.soundStart = null;
    } else if (sample !== 0 && (sample < 0) !== (this.lastSample < 0)) {
      this.signChanges += 1;
    }
    this.lastSample = sample;
    this.frame += 1;
  }
}

registerProcessor('speaker', SpeakerProcessor);
