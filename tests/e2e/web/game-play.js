// Plays the game in a page as a person would, and tells what the headless front end says the
// same keys must sound like.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

import { readPalettePng } from './png.js';

export const TimerHz = 1193182;
const CyclesPer32ndTick = 2048;

// How each key of the game is typed in the page, and the same key for the headless script:
// any keys on the title pages, the first move by on-screen key, columns by key and by click.
// Ten moves, after which the computer has won and asks whether to play again.
export const Moves = [
  { press: 'a', script: 'a' },
  { press: 'F1', script: '{F1}' },
  { press: 'ArrowUp', script: '{UP}' },
  { press: 'Enter', script: '{ENTER}' },
  { touch: 'Y', script: 'Y' },
  { press: '1', script: '1' },
  { click: 1, script: '1' },
  { press: '1', script: '1' },
  { click: 1, script: '1' },
  { touch: '1', script: '1' },
  { press: 'n', script: 'n' },
];

// The same game by keys alone, for browsers that are not told of touches.
const KeyOfScript = { '{F1}': 'F1', '{UP}': 'ArrowUp', '{ENTER}': 'Enter' };
export const KeyMoves = Moves.map(({ script }) => ({ press: KeyOfScript[script] ?? script, script }));

export async function waitForKeyWait(page, count, timeout = 20000) {
  await page.waitForFunction((n) => window.zeltivorStatus?.keyWaits >= n, { timeout }, count);
}

// Every announcement of the page's live region, in window.zeltivorSpoken; for
// page.evaluateOnNewDocument.
export function recordAnnouncements() {
  window.zeltivorSpoken = [];
  document.addEventListener('DOMContentLoaded', () => {
    new MutationObserver((changes) => {
      for (const change of changes) {
        for (const added of change.addedNodes) window.zeltivorSpoken.push(added.textContent);
      }
    }).observe(document.getElementById('spoken'), { childList: true });
  });
}

export async function typeMove(page, move) {
  if (move.press) {
    await page.keyboard.press(move.press);
  } else if (move.click) {
    const box = await (await page.$('#screen')).boundingBox();
    const pictureX = 42 + 32 * (move.click - 1);  // the column's centre
    await page.mouse.click(box.x + (pictureX + 0.5) * box.width / 320, box.y + box.height / 2);
  } else {
    const button = await page.$(`#touch-keys button[data-key="${move.touch}"]`);
    await button.tap();
  }
}

// Types each move once the page waits for it, `pauseMs(at)` after it began to wait;
// `beforeMove(at)` may look at the page first. The first move waits for key wait `from` + 1.
export async function playMoves(page, moves, { pauseMs, beforeMove = async () => {}, from = 0 }) {
  for (const [at, move] of moves.entries()) {
    await waitForKeyWait(page, from + at + 1);
    await new Promise((resolve) => setTimeout(resolve, pauseMs(at)));
    await beforeMove(at);
    await typeMove(page, move);
  }
}

// The headless front end's trace of a key script, and its picture at every key wait if asked.
export function playHeadless(binary, script, { pictures = false } = {}) {
  const folder = pictures ? mkdtempSync(path.join(tmpdir(), 'zeltivor-headless-')) : null;
  const trace = execFileSync(binary, ['--headless', '--trace', '--keys', script,
    ...(folder ? ['--screenshots', folder] : [])], { encoding: 'utf8' });
  const saved = folder ? readdirSync(folder).sort()
    .map((name) => readPalettePng(readFileSync(path.join(folder, name)))) : [];
  if (folder) rmSync(folder, { recursive: true, force: true });
  return { trace: trace.split('\n'), pictures: saved };
}

// The bytes a terminal sends for the keys of a headless script.
const TerminalBytes = { '{F1}': '\x1bOP', '{UP}': '\x1b[A', '{ENTER}': '\n' };

// What --speak says for a key script, in order: text mode tells it a line an announcement,
// beside its legend and the board's rows.
export function spokenAnnouncements(binary, script) {
  const input = script.replace(/\{[A-Z0-9]+\}/g, (name) => TerminalBytes[name]);
  const lines = execFileSync(binary, ['--text', '--mute'], { input, encoding: 'utf8' }).split('\n');
  return lines.slice(1).filter((line) => line !== '' && !/^Row [1-8]: /.test(line));
}

// The whistles of each move, as runs of tones asked for one after another: their length in
// cycles and their half periods, which a square wave's changes of sign count.
export function whistlesOfMoves(trace) {
  const moves = [];
  let move = [];
  let tones = false;
  for (const line of trace) {
    const tone = /^tone (\d+) (\d+)$/.exec(line);
    if (tone && !tones) move.push({ cycles: 0, halfPeriods: 0, lastCycles: 0 });
    if (tone) {
      const cycles = Number(tone[2]) * CyclesPer32ndTick;
      move[move.length - 1].cycles += cycles;
      move[move.length - 1].halfPeriods += 2 * Number(tone[1]) * cycles / TimerHz;
      move[move.length - 1].lastCycles = cycles;
    }
    tones = Boolean(tone);
    if (line === 'wait' && move.length > 0) moves.push(move), (move = []);
  }
  if (move.length > 0) moves.push(move);
  return moves;
}

// Each move's sound, its whistles one after another: its length in cycles and in samples at
// `sampleRate`, and the length of its last tone.
export function soundsOfMoves(trace, sampleRate) {
  return whistlesOfMoves(trace).map((whistles) => {
    const cycles = whistles.reduce((sum, whistle) => sum + whistle.cycles, 0);
    return {
      whistles: whistles.length,
      cycles,
      halfPeriods: whistles.reduce((sum, whistle) => sum + whistle.halfPeriods, 0),
      samples: Math.floor(cycles * sampleRate / TimerHz),
      lastToneSamples: Math.ceil(whistles[whistles.length - 1].lastCycles * sampleRate / TimerHz),
    };
  });
}
