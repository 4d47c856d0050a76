// Reads the 8-bit palette PNGs that the headless front end saves, and the colour PNGs of
// browsers' screenshots; nothing else is needed of the format here.
import { inflateSync } from 'node:zlib';

function paeth(left, up, upLeft) {
  const estimate = left + up - upLeft;
  const toLeft = Math.abs(estimate - left);
  const toUp = Math.abs(estimate - up);
  const toUpLeft = Math.abs(estimate - upLeft);
  if (toLeft <= toUp && toLeft <= toUpLeft) return left;
  return toUp <= toUpLeft ? up : upLeft;
}

// The image's rows with their filters undone: `bytesPerPixel` bytes a pixel, `width` pixels a row.
function unfiltered(raw, width, height, bytesPerPixel) {
  const rowBytes = width * bytesPerPixel;
  const bytes = new Uint8Array(rowBytes * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (rowBytes + 1)];
    for (let x = 0; x < rowBytes; ++x) {
      const value = raw[y * (rowBytes + 1) + 1 + x];
      const left = x >= bytesPerPixel ? bytes[y * rowBytes + x - bytesPerPixel] : 0;
      const up = y > 0 ? bytes[(y - 1) * rowBytes + x] : 0;
      const upLeft = x >= bytesPerPixel && y > 0 ? bytes[(y - 1) * rowBytes + x - bytesPerPixel] : 0;
      const predictor = [0, left, up, (left + up) >> 1, paeth(left, up, upLeft)][filter];
      if (predictor === undefined) throw new Error(`unknown PNG filter ${filter}`);
      bytes[y * rowBytes + x] = (value + predictor) & 0xff;
    }
  }
  return bytes;
}

function chunks(bytes) {
  const found = { header: null, palette: [], data: [] };
  for (let at = 8; at < bytes.length;) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      found.header = { width: body.readUInt32BE(0), height: body.readUInt32BE(4), depth: body[8],
        colourType: body[9], interlace: body[12] };
    } else if (type === 'PLTE') {
      for (let i = 0; i < body.length; i += 3) found.palette.push([body[i], body[i + 1], body[i + 2]]);
    } else if (type === 'IDAT') {
      found.data.push(body);
    }
    at += 12 + length;
  }
  return found;
}

export function readPalettePng(bytes) {
  const { header, palette, data } = chunks(bytes);
  const { width, height } = header;
  if (header.depth !== 8 || header.colourType !== 3 || header.interlace !== 0) throw new Error('not an 8-bit palette PNG');
  const indices = unfiltered(inflateSync(Buffer.concat(data)), width, height, 1);
  return { width, height, palette, indices };
}

// An 8-bit RGB or RGBA PNG, as browsers save screenshots: each pixel's colour as 0xRRGGBB.
export function readColourPng(bytes) {
  const { header, data } = chunks(bytes);
  const { width, height } = header;
  const bytesPerPixel = { 2: 3, 6: 4 }[header.colourType];
  if (header.depth !== 8 || !bytesPerPixel || header.interlace !== 0) throw new Error('not an 8-bit RGB(A) PNG');
  const bytesOf = unfiltered(inflateSync(Buffer.concat(data)), width, height, bytesPerPixel);
  const colours = new Uint32Array(width * height);
  for (let i = 0; i < colours.length; ++i) {
    const at = i * bytesPerPixel;
    colours[i] = (bytesOf[at] << 16) | (bytesOf[at + 1] << 8) | bytesOf[at + 2];
  }
  return { width, height, colours };
}
