// Measures the greeting renderer in the page (Debian's chromium, headless) and prints the figures:
//   - render time of a preview in the page, and natively (greeting_pixels), per greeting: the
//     median and the best of a series of renders with the fonts already fetched;
//   - what a greeting adds to the page's download: the font files it fetches, raw and gzip
//     (zlib level 6, as a web server sends them), and the modules' own sizes;
//   - from a key to its preview in the form (?make), a key at a time at a person's pace: the
//     best, the median and the worst.
//   node measure_greeting.mjs --page build/web --pixels build/release/bin/greeting_pixels --card card
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

import { openBrowser, serveFolder } from './page_session.mjs';

const kChromium = process.env.NL_CHROMIUM || '/usr/bin/chromium';
const kBackground = 'Artworks/vd-nopalum-1erp-fond.jpg';
const kRenders = 40;
// The keys typed into the form's message, one every kKeyGapMs.
const kKeyGapMs = 150;
const kTypedMessages = { latin: 'Bon anniversaire Zoé, plein de bisous !', arabic: 'عيد ميلاد سعيد يا ليلى' };
const kGreetings = {
  latin: { to: 'Zoë', from: 'Élodie', message: 'Joyeux anniversaire ! Plein de bisous.', headline: '' },
  arabic: { to: 'ليلى', from: 'سامي', message: 'عيد ميلاد سعيد يا ليلى', headline: '' },
  devanagari: { to: 'क्षिति', from: 'अर्जुन', message: 'जन्मदिन की हार्दिक शुभकामनाएँ', headline: '' },
  'long latin': { to: 'Maximiliane Wilhelmine von Hohenzollern', from: 'Élodie',
    message: 'Joyeux anniversaire ! '.repeat(13).trim(), headline: '' },
};

function options() {
  const argv = process.argv.slice(2);
  const parsed = { page: 'build/web', pixels: 'build/release/bin/greeting_pixels', card: 'card' };
  for (let i = 0; i < argv.length; i += 2) parsed[argv[i].replace(/^--/, '')] = argv[i + 1];
  return parsed;
}

function sizes(file) {
  const bytes = readFileSync(file);
  return { raw: bytes.length, gzip: gzipSync(bytes, { level: 6 }).length };
}

function kb(bytes) {
  return `${(bytes / 1024).toFixed(1)} KB`;
}

function nativeMs(given, texts) {
  const folder = mkdtempSync(join(tmpdir(), 'nopalum-greeting-'));
  try {
    return Number(execFileSync(given.pixels, [join(given.card, kBackground), join(folder, 'out'),
      texts.headline, texts.to, texts.message, texts.from], { encoding: 'utf8' }).trim());
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

async function main() {
  const given = options();
  const session = await openBrowser(kChromium, await serveFolder(given.page));
  try {
    const page = await session.open('');
    const background = readFileSync(join(given.card, kBackground)).toString('base64');
    await page.evaluate(async (base64) => {
      window.greetingModule = await NopaLumGreeting.load(
        async () => Uint8Array.from(atob(base64), (c) => c.charCodeAt(0)));
    }, background);
    for (const name of ['nopalum.wasm', 'nopalum_greeting.wasm', 'nopalum_greeting.js']) {
      const module = sizes(join(given.page, name));
      console.log(`module ${name}: ${kb(module.raw)} raw, ${kb(module.gzip)} gzip`);
    }
    for (const [name, texts] of Object.entries(kGreetings)) {
      const times = await page.evaluate(async (texts, renders) => {
        await NopaLumGreeting.prepare(window.greetingModule, texts);
        const taken = [];
        for (let i = 0; i < renders; ++i) {
          const start = performance.now();
          const result = NopaLumGreeting.preview(window.greetingModule, texts);
          taken.push(performance.now() - start);
          if (result.error) throw new Error(result.error);
        }
        return taken.sort((a, b) => a - b);
      }, texts, kRenders);
      const fonts = await page.evaluate((texts) => NopaLumGreeting.downloadsFor(texts), texts);
      const download = fonts.map((file) => sizes(join(given.page, 'fonts', file)))
        .reduce((sum, size) => ({ raw: sum.raw + size.raw, gzip: sum.gzip + size.gzip }),
          { raw: 0, gzip: 0 });
      console.log(`${name}: page ${times[times.length >> 1].toFixed(1)} ms median, ` +
        `${times[0].toFixed(1)} ms best; native ${nativeMs(given, texts).toFixed(1)} ms best; ` +
        `fonts ${fonts.join(' ')}: ${kb(download.raw)} raw, ${kb(download.gzip)} gzip`);
    }
    for (const [name, message] of Object.entries(kTypedMessages)) {
      const latencies = await keyToPreviewMs(await session.open('?make'), message);
      const sorted = latencies.sort((a, b) => a - b);
      console.log(`${name}, key to preview over ${sorted.length} keys: ${sorted[0].toFixed(1)} ms ` +
        `best, ${sorted[sorted.length >> 1].toFixed(1)} ms median, ` +
        `${sorted[sorted.length - 1].toFixed(1)} ms worst`);
    }
  } finally {
    await session.close();
  }
}

// MESSAGE typed into the form of PAGE a key at a time; for each key, the time from it to its
// preview as the form reports it.
async function keyToPreviewMs(page, message) {
  const previewOf = (typed) => page.waitForFunction((wanted) => {
    const shown = window.nopalum.preview;
    return shown && shown.texts.message === wanted && shown.latencyMs !== null;
  }, { timeout: 30000, polling: 5 }, typed);
  await page.waitForFunction(() => window.nopalum.preview, { timeout: 30000 });
  const latencies = [];
  let typed = '';
  for (const character of message) {
    typed += character;
    await page.type('#greeting-message', character);
    await previewOf(typed);
    latencies.push(await page.evaluate(() => window.nopalum.preview.latencyMs));
    await new Promise((resolve) => setTimeout(resolve, kKeyGapMs));
  }
  await page.close();
  return latencies;
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
