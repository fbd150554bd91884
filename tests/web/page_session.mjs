// What the browser tests share: a plain static server over a folder (python3 -m http.server on
// a free port), Debian's chromium started headless through puppeteer-core, the page's problems
// (console errors, uncaught exceptions, failed or refused requests) collected per page, and the
// checks the tests make of the page.
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const kFrameMs = 1000 / 60;

export function skip(reason) {
  console.log(`SKIPPED: ${reason}`);
  process.exit(77);
}

// Thrown by a case that finds, once the browser is open, that it cannot run here: runCase closes
// the browser and the server, then exits as skip() does.
export class CaseSkipped extends Error {}

// Serves FOLDER on 127.0.0.1 at a port the system picks; answers { url, stop }.
export function serveFolder(folder) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1',
      '--directory', folder], { stdio: ['ignore', 'pipe', 'pipe'] });
    let said = '';
    const timer = setTimeout(() => reject(new Error(`http.server did not start: ${said}`)), 20000);
    server.on('error', reject);
    server.stdout.on('data', (chunk) => {
      said += chunk;
      const port = /port (\d+)/.exec(said);
      if (!port) return;
      clearTimeout(timer);
      resolve({ url: `http://127.0.0.1:${port[1]}/`, stop: () => server.kill() });
    });
    server.stderr.resume();
  });
}

async function loadPuppeteer() {
  try {
    return (await import('puppeteer-core')).default;
  } catch {
    skip('puppeteer-core is not installed (npm ci in tests/web; make test does it)');
  }
}

// Chromium on the served page. open(query, {file, viewport, beforeLoad}) loads FILE (index.html
// by default) with the query in a window of the viewport (puppeteer's: size, deviceScaleFactor,
// isMobile, hasTouch; 1280 x 960 by default), after beforeLoad(page) (e.g. a script for every new
// document), and answers the page; problems lists what went wrong on the pages so far.
export async function openBrowser(chromium, served, extraArguments = []) {
  const puppeteer = await loadPuppeteer();
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--mute-audio', ...extraArguments],
  }).catch((error) => {
    served.stop();
    throw error;
  });
  const problems = [];
  return {
    problems,
    browser,
    url: served.url,
    async open(query, { file = 'index.html', viewport = { width: 1280, height: 960 }, beforeLoad } = {}) {
      const page = await browser.newPage();
      await page.setViewport(viewport);
      if (beforeLoad) await beforeLoad(page);
      page.on('console', (message) => {
        if (message.type() === 'error') problems.push(`console: ${message.text()}`);
      });
      page.on('pageerror', (error) => problems.push(`uncaught: ${error.message}`));
      page.on('requestfailed', (request) => problems.push(`request failed: ${request.url()}`));
      page.on('response', (response) => {
        if (response.status() >= 400) problems.push(`${response.status()}: ${response.url()}`);
      });
      await page.goto(`${served.url}${file}${query}`, { waitUntil: 'load' });
      return page;
    },
    async close() {
      await browser.close();
      served.stop();
    },
  };
}

// The test's command line: CASE --name value ...
function parseArguments(argv) {
  const options = { case: argv[0] };
  for (let i = 1; i < argv.length; i += 2) options[argv[i].replace(/^--/, '')] = argv[i + 1];
  return options;
}

export function check(condition, message) {
  if (!condition) throw new Error(message);
}

// Presses "Open the card" with the mouse, or with a finger when TAP is set, once the title has its
// picture (the button moves down when the picture comes); returns once the show has started.
export async function openCard(page, { tap = false } = {}) {
  const waitingFor = (what) => (error) => {
    throw new Error(`${what}: ${error.message}`);
  };
  await page.waitForSelector('#open:not([disabled])', { visible: true, timeout: 60000 })
    .catch(waitingFor('the page never offered "Open the card"'));
  await page.waitForFunction(() => window.nopalum.titleShown, { timeout: 60000 })
    .catch(waitingFor('the title picture never showed'));
  const label = await page.$eval('#open', (button) => button.textContent.trim());
  check(label === 'Open the card', `the button says "${label}"`);
  await (tap ? page.tap('#open') : page.click('#open'));
  await page.waitForFunction(() => window.nopalum.state !== 'title', { timeout: 60000 })
    .catch(waitingFor('the show never left the title after the click'));
}

// Compares the canvas with a PNG inside the page (the browser decodes it without colour
// conversion); answers the number of differing pixels, the first of them, the largest difference
// of a colour channel and the mean difference over all of them.
export async function compareCanvasWith(page, png) {
  return page.evaluate(async (base64) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const picture = await createImageBitmap(new Blob([bytes], { type: 'image/png' }),
      { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
    const screen = document.getElementById('screen');
    if (picture.width !== screen.width || picture.height !== screen.height) {
      return { differing: -1, size: `${picture.width}x${picture.height}` };
    }
    const scratch = new OffscreenCanvas(picture.width, picture.height).getContext('2d');
    scratch.drawImage(picture, 0, 0);
    const expected = scratch.getImageData(0, 0, picture.width, picture.height).data;
    const shown = screen.getContext('2d').getImageData(0, 0, screen.width, screen.height).data;
    let differing = 0;
    let first = null;
    let largest = 0;
    let total = 0;
    for (let i = 0; i < expected.length; i += 4) {
      for (let c = 0; c < 3; ++c) {
        const difference = Math.abs(expected[i + c] - shown[i + c]);
        largest = Math.max(largest, difference);
        total += difference;
      }
      for (let c = 0; c < 3; ++c) {
        if (expected[i + c] === shown[i + c]) continue;
        ++differing;
        if (!first) {
          const pixel = i / 4;
          first = { x: pixel % screen.width, y: Math.floor(pixel / screen.width),
            expected: Array.from(expected.slice(i, i + 3)), shown: Array.from(shown.slice(i, i + 3)) };
        }
        break;
      }
    }
    return { differing, first, largest, mean: total / (expected.length / 4 * 3) };
  }, png.toString('base64'));
}


// nopalum-render's frames of CARD (the card of the page by default) in a scratch folder: up to
// the frame LASTFRAME, then Escape, or the whole show.
export function renderFrames(options, lastFrame = null, card = options.card) {
  const folder = mkdtempSync(join(tmpdir(), 'nopalum-web-frames-'));
  const words = ['--quiet', '--card', card, '--frames', folder];
  if (lastFrame !== null) words.push('--escape-at-ms', String(Math.ceil((lastFrame + 2) * kFrameMs)));
  execFileSync(options.render, words, { stdio: ['ignore', 'ignore', 'inherit'] });
  return folder;
}

export function framePng(folder, number) {
  return readFileSync(join(folder, `${String(number).padStart(6, '0')}.png`));
}

export async function expectCanvasEquals(page, png, what) {
  const result = await compareCanvasWith(page, png);
  check(result.differing === 0, `${what}: the canvas differs from nopalum-render's frame ` +
    `(${result.differing} pixels${result.size ? `, picture ${result.size}` : ''}` +
    `${result.first ? `, first at ${JSON.stringify(result.first)}` : ''})`);
}

export async function waitForHeldFrame(page, number) {
  await page.waitForFunction((n) => window.nopalum.frame === n || window.nopalum.state !== 'playing',
    { timeout: 120000, polling: 50 }, number);
  const { frame, state } = await page.evaluate(() => ({ ...window.nopalum }));
  check(state === 'playing' && frame === number, `held at frame ${number}: state ${state}, frame ${frame}`);
}

// Runs the case of CASES named on the command line (CASE --page DIR ...) in chromium over the page
// in --page, served by SERVE(options) ({ url, stop }; a static server over --page unless given).
// PAGES(options) answers the page folders the case needs, after skipping on its own grounds; a
// case whose chromium or page is missing is skipped. Sets the exit code.
export async function runCase(cases, chromium, pages,
  { serve = (options) => serveFolder(options.page) } = {}) {
  const options = parseArguments(process.argv.slice(2));
  const run = cases[options.case];
  if (!run) {
    console.error(`unknown case "${options.case}"; cases: ${Object.keys(cases).join(', ')}`);
    process.exit(2);
  }
  if (!existsSync(chromium)) skip(`${chromium} is not installed (make test installs chromium)`);
  for (const folder of pages(options)) {
    if (!folder) skip('no page given');
    if (!existsSync(join(folder, 'index.html'))) skip(`no page in ${folder} (make web builds it)`);
  }
  try {
    const session = await openBrowser(chromium, await serve(options));
    try {
      await run({ session, options });
      console.log(`${options.case}: passed`);
    } catch (error) {
      if (error instanceof CaseSkipped) {
        console.log(`SKIPPED: ${error.message}`);
        process.exitCode = 77;
      } else {
        console.error(`${options.case}: FAILED: ${error.message}`);
        process.exitCode = 1;
      }
    } finally {
      await session.close();
    }
  } catch (error) {
    console.error(error);
    process.exitCode = 1;
  }
}
