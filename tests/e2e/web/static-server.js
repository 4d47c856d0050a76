// Serves the built site on 127.0.0.1, as any static file server would: with no validators and
// no caching headers, and the headers it is given (a Content-Security-Policy, caching). Notes
// every request, may leave some files out as missing, and may be switched to another build.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import path from 'node:path';

const Types = {
  '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
  '.svg': 'image/svg+xml', '.webmanifest': 'application/manifest+json', '.png': 'image/png',
};

export async function serveSite(folder, { headers = {}, missing = [] } = {}) {
  const served = { folder, requests: [] };
  const server = createServer(async (request, response) => {
    const name = new URL(request.url, 'http://127.0.0.1').pathname;
    const file = path.join(served.folder, path.normalize(name === '/' ? '/index.html' : name));
    const noted = { path: name, destination: request.headers['sec-fetch-dest'], bytes: 0 };
    served.requests.push(noted);
    try {
      if (missing.includes(path.basename(file))) throw new Error('left out');
      const body = await readFile(file);
      noted.bytes = body.length;
      response.writeHead(200, { ...headers, 'Content-Type': Types[path.extname(file)] || 'application/octet-stream' });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    // Every request since the start: its path, what the browser wanted it for, bytes sent.
    requests: served.requests,
    // Serves another build from now on.
    switchTo(otherFolder) { served.folder = otherFolder; },
    close: () => new Promise((resolve) => { server.closeAllConnections(); server.close(resolve); }),
  };
}
