// What the browser tests share: a static server on 127.0.0.1 for the built page, headless Chromium
// (the machine's own, through playwright-core), the game's console, and pixels of screenshots.
import {execFileSync} from 'node:child_process';
import {createReadStream, existsSync, statSync} from 'node:fs';
import {createServer} from 'node:http';
import {extname, join, normalize, resolve} from 'node:path';
import {inflateSync} from 'node:zlib';
import {chromium} from 'playwright-core';

// The built page: QUILLOWEN_WEB_DIR, or the web preset's build folder.
export const kPageDir = resolve(process.env.QUILLOWEN_WEB_DIR ||
                                new URL('../../build/web/web', import.meta.url).pathname);
// The page's size in CSS pixels: the layout's shape at half its size, which Chromium's software
// WebGL draws at full frame rate on a small machine.
export const kViewport = {width: 568, height: 320};

const kTypes = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.json': 'application/json',
};

// Serves kPageDir on 127.0.0.1 at a free port; only files inside it.
export async function startServer() {
  const server = createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
    const file = normalize(join(kPageDir, path === '/' ? 'index.html' : path));
    if (!file.startsWith(kPageDir + '/') || !existsSync(file) || !statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, {'Content-Type': kTypes[extname(file)] || 'application/octet-stream',
                        'Content-Length': statSync(file).size, 'Cache-Control': 'no-store'});
    createReadStream(file).pipe(res);
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  return {url: `http://127.0.0.1:${server.address().port}/`, close: () => new Promise((ok) => server.close(ok))};
}

function chromiumOnPath() {
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], {encoding: 'utf8'}).trim();
    } catch {
      // not this one
    }
  }
  throw new Error('no chromium on PATH (scripts/install-deps.sh web installs it)');
}

export async function launchBrowser() {
  return chromium.launch({
    executablePath: chromiumOnPath(),
    headless: true,
    args: ['--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--ignore-gpu-blocklist',
           '--disable-background-networking', '--disable-component-update', '--disable-sync',
           '--disable-default-apps', '--no-first-run', '--autoplay-policy=user-gesture-required'],
  });
}

// Opens the game in a fresh page. Every console line is kept in `lines`; console errors and
// page errors in `errors`.
export async function openGame(context, url, query = '') {
  const page = await context.newPage();
  const game = {page, lines: [], errors: []};
  page.on('console', (m) => {
    game.lines.push(m.text());
    if (m.type() === 'error') game.errors.push(m.text());
  });
  page.on('pageerror', (e) => game.errors.push(String(e)));
  await page.goto(url + query);
  return game;
}

export async function waitForScene(game, name, timeout = 60000) {
  await game.page.waitForFunction((n) => window.Module && Module.scenes.some((s) => s.name === n), name,
                                  {timeout, polling: 50});
}

export async function waitForLine(game, pattern, timeout = 30000) {
  const deadline = Date.now() + timeout;
  while (Date.now() < deadline) {
    const line = game.lines.find((l) => pattern.test(l));
    if (line) return line;
    await new Promise((ok) => setTimeout(ok, 50));
  }
  throw new Error(`no console line like ${pattern} within ${timeout} ms; last lines:\n` +
                  game.lines.slice(-15).join('\n'));
}

// Design coordinates (y up, 1136 wide) to page coordinates of the canvas.
export async function pagePoint(page, x, y) {
  const box = await page.locator('#canvas').boundingBox();
  const scale = box.width / 1136;
  return {x: box.x + x * scale, y: box.y + box.height - y * scale};
}

// A PNG (as Playwright's screenshots are: 8-bit RGB or RGBA, not interlaced) as RGBA pixels.
export function decodePng(buffer) {
  const width = buffer.readUInt32BE(16), height = buffer.readUInt32BE(20);
  const channels = {2: 3, 6: 4}[buffer[25]];
  if (buffer[24] !== 8 || !channels || buffer[28] !== 0) throw new Error('unsupported PNG');
  const chunks = [];
  for (let at = 8; at < buffer.length;) {
    const length = buffer.readUInt32BE(at), type = buffer.toString('latin1', at + 4, at + 8);
    if (type === 'IDAT') chunks.push(buffer.subarray(at + 8, at + 8 + length));
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(chunks));
  const stride = width * channels, rgba = Buffer.alloc(width * height * 4);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? line[i - channels] : 0, b = previous[i];
      const c = i >= channels ? previous[i - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predictor = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      line[i] = (line[i] + predictor) & 255;
    }
    for (let x = 0; x < width; ++x) {
      for (let k = 0; k < 4; ++k) {
        rgba[(y * width + x) * 4 + k] = k < channels ? line[x * channels + k] : 255;
      }
    }
    previous = line;
  }
  return {width, height, at: (x, y) => [...rgba.subarray((y * width + x) * 4, (y * width + x) * 4 + 3)]};
}
