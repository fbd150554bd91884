// What the browser tests share: a plain static server over a folder (python3 -m http.server on
// a free port), Debian's chromium started headless through puppeteer-core, and the page's
// problems (console errors, uncaught exceptions, failed or refused requests) collected per page.
import { spawn } from 'node:child_process';

export function skip(reason) {
  console.log(`SKIPPED: ${reason}`);
  process.exit(77);
}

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

// Chromium on the served page. open(query) loads index.html with the query and answers the page;
// problems lists what went wrong on the pages so far.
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
    async open(query) {
      const page = await browser.newPage();
      await page.setViewport({ width: 1280, height: 960 });
      page.on('console', (message) => {
        if (message.type() === 'error') problems.push(`console: ${message.text()}`);
      });
      page.on('pageerror', (error) => problems.push(`uncaught: ${error.message}`));
      page.on('requestfailed', (request) => problems.push(`request failed: ${request.url()}`));
      page.on('response', (response) => {
        if (response.status() >= 400) problems.push(`${response.status()}: ${response.url()}`);
      });
      await page.goto(`${served.url}index.html${query}`, { waitUntil: 'load' });
      return page;
    },
    async close() {
      await browser.close();
      served.stop();
    },
  };
}
