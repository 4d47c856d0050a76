// The page at the common window sizes of desktops and phones, in Chromium and Firefox ESR, at
// PLAY AGAIN? with its answers shown: nothing lies over the picture, which fits the window's
// width and shows the headless front end's picture at its scale, pixel for pixel.
//   ZELTIVOR_SITE=build-web/site ZELTIVOR_BINARY=build/src/zeltivor node --test layout.test.js
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { launchBrowser } from './browser.js';
import { KeyMoves, playHeadless, playMoves, waitForKeyWait } from './game-play.js';
import { readColourPng } from './png.js';
import { serveSite } from './static-server.js';

const site = path.resolve(process.env.ZELTIVOR_SITE ?? '../../../build-web/site');
const binary = path.resolve(process.env.ZELTIVOR_BINARY ?? '../../../build/src/zeltivor');
// A game the computer wins, up to PLAY AGAIN?: its picture has rings in every part and the
// question over the top row of holes.
const LosingGame = KeyMoves.slice(0, -1);

// Desktops and laptops; phones, which show the on-screen keys, upright and on their side.
const Sizes = [
  [800, 600], [1000, 800], [1024, 768], [1280, 720], [1280, 800], [1280, 1024], [1366, 768],
  [1440, 900], [1536, 864], [1600, 900], [1920, 1080],
  ...[[360, 640], [375, 667], [390, 844], [412, 915], [414, 896]]
    .flatMap(([width, height]) => [[width, height, 'phone'], [height, width, 'phone']]),
].map(([width, height, kind = 'desktop']) => ({ width, height, phone: kind === 'phone' }));

// The boxes of everything seen on the page but the picture and what holds it, which overlap
// it, and the picture's own box in the window.
const overlapsOfPicture = (page) => page.evaluate(() => {
  const canvas = document.getElementById('screen');
  const box = canvas.getBoundingClientRect();
  const over = [...document.body.querySelectorAll('*')]
    .filter((element) => element !== canvas && !element.contains(canvas) &&
      !element.closest('.unseen, script') && element.checkVisibility({ visibilityProperty: true }))
    .filter((element) => {
      const other = element.getBoundingClientRect();
      return other.width > 0 && other.height > 0 && other.left < box.right && box.left < other.right &&
        other.top < box.bottom && box.top < other.bottom;
    })
    .map((element) => element.id || `${element.tagName.toLowerCase()} "${element.textContent.trim()}"`);
  const { clientWidth } = document.documentElement;
  return { over, box: { left: box.left, right: box.right, width: box.width, height: box.height }, clientWidth };
});

// Each screenshot pixel against the picture pixel that nearest-neighbour scaling samples; at a
// fractional scale, a pixel whose sample falls within 2 % of a picture pixel's edge may round
// either way and is not counted.
function differingPixels(shot, picture) {
  const palette = picture.palette.map(([r, g, b]) => (r << 16) | (g << 8) | b);
  const sample = (at, shotSize, pictureSize) => {
    const exact = (at + 0.5) * pictureSize / shotSize;
    const edge = Math.abs(exact - Math.round(exact));
    return { pixel: Math.floor(exact), ambiguous: edge < 0.02 };
  };
  let differing = 0;
  let ambiguous = 0;
  for (let y = 0; y < shot.height; ++y) {
    const row = sample(y, shot.height, picture.height);
    for (let x = 0; x < shot.width; ++x) {
      const column = sample(x, shot.width, picture.width);
      if (row.ambiguous || column.ambiguous) {
        ambiguous += 1;
      } else if (shot.colours[y * shot.width + x] !== palette[picture.indices[row.pixel * picture.width + column.pixel]]) {
        differing += 1;
      }
    }
  }
  return { differing, ambiguous };
}

const whole = (value) => Math.abs(value - Math.round(value)) < 1e-9;

for (const browserName of ['chromium', 'firefox']) {
  describe(browserName, () => {
    let server;
    let session;
    let page;
    let expected;

    before(async () => {
      expected = playHeadless(binary, LosingGame.map((move) => move.script).join(''), { pictures: true })
        .pictures.at(-1);
      server = await serveSite(site);
      session = await launchBrowser({ browser: browserName });
      page = await session.browser.newPage();
      await page.setViewport({ width: 1024, height: 768 });
      await page.goto(server.url);
      await playMoves(page, LosingGame, { pauseMs: () => 50 });
      await waitForKeyWait(page, LosingGame.length + 1);
    });
    after(async () => {
      await session?.close();
      await server?.close();
    });

    for (const { width, height, phone } of Sizes) {
      test(`${width} x ${height}${phone ? ', a phone' : ''}`, async () => {
        await page.setViewport({ width, height });
        await page.evaluate((touch) => document.body.classList.toggle('touch', touch), phone);
        // Laid out anew once the window has its size and the page has refitted the picture.
        await page.waitForFunction((w) => document.documentElement.clientWidth === w, {}, width);
        await page.evaluate(() => new Promise((resolve) =>
          requestAnimationFrame(() => requestAnimationFrame(resolve))));
        const { over, box, clientWidth } = await overlapsOfPicture(page);
        assert.deepEqual(over, [], 'nothing lies over the picture');
        assert.ok(box.left >= 0 && box.right <= clientWidth, `the picture, ${box.left} to ${box.right}, fits ${clientWidth}`);
        const shot = readColourPng(Buffer.from(await (await page.$('#screen')).screenshot({ encoding: 'base64' }), 'base64'));
        assert.deepEqual([shot.width, shot.height], [Math.round(box.width), Math.round(box.height)]);
        const { differing, ambiguous } = differingPixels(shot, expected);
        const scale = box.width / expected.width;
        console.log(`figures: ${browserName} ${width} x ${height}: picture ${box.width} x ${box.height} ` +
          `(scale ${scale.toFixed(3)}), ${differing} pixels differ, ${ambiguous} on an edge not counted`);
        if (whole(scale)) assert.equal(ambiguous, 0, 'at a whole scale no sample falls on an edge');
        assert.equal(differing, 0);
      });
    }
  });
}
