// Starts the chromium the machine has, headless and kept off the network, or Firefox ESR.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // not on PATH; try the next name
    }
  }
  throw new Error('no chromium on PATH; set CHROMIUM to its path');
}

function findFirefox() {
  return process.env.FIREFOX ?? '/usr/bin/firefox-esr';
}

// Headless Chromium, or with `browser: 'firefox'` Firefox ESR over WebDriver BiDi. With
// `soundTo` (a PulseAudio client's environment) its sound goes to that server instead of being
// muted.
export async function launchBrowser({ browser: name = 'chromium', soundTo = null } = {}) {
  if (name === 'firefox') {
    const browser = await puppeteer.launch({ browser: 'firefox', executablePath: findFirefox(),
      headless: true, env: soundTo ?? process.env });
    return { browser, close: () => browser.close() };
  }
  const profile = mkdtempSync(path.join(tmpdir(), 'zeltivor-chromium-'));
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`];
  // Chromium refuses to start as root inside its sandbox; other users keep the sandbox.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args,
    ...(soundTo ? { env: soundTo, ignoreDefaultArgs: ['--mute-audio'] } : {}) });
  return {
    browser,
    async close() {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}
