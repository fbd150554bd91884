// The greeting in the page (greeting.js over its renderer's module), in Debian's chromium: the
// preview equals the native renderer's picture, the page fetches the renderer only for a greeting
// and only the fonts a greeting needs, and the renderer's messages reach the page; a broken font
// file or a missing renderer gets a message naming it.
//   node greeting_renderer_test.mjs CASE --page DIR --pixels GREETING_PIXELS --card DIR
// Exit code 0: passed; 1: failed; 77: skipped, with the reason printed.
import { execFileSync } from 'node:child_process';
import {
  copyFileSync, cpSync, existsSync, mkdtempSync, readFileSync, rmSync, truncateSync, writeFileSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { check, openBrowser, runCase, serveFolder, skip } from './page_session.mjs';

const kChromium = process.env.NL_CHROMIUM || '/usr/bin/chromium';
// A picture of the card without text, 640 x 480, to write the greetings on.
const kBackground = 'Artworks/vd-nopalum-1erp-fond.jpg';
const kDisplayFace = 'Comfortaa-Bold.ttf';
// What a Latin greeting fetches of it: the Latin part, handed to the renderer as the face.
const kDisplayLatin = 'Comfortaa-Bold.latin.ttf';
// The page's FreeType is the same release as the machine's, but built for a 32-bit target, where
// its rasteriser rounds a few glyph edge coverages one step apart: the preview may differ from the
// native picture there, by one level, in a few pixels. Layout, shaping and placing are exact.
const kEdgePixelsOff = { pixels: 40, by: 1 };

const kGreetings = {
  latin: { to: 'Zoë Łukasiewicz', from: 'Ærøskøbing', message: 'Joyeux anniversaire, ça se fête ! Größte Grüße.', headline: '' },
  arabic: { to: 'ليلى', from: 'سامي', message: 'عيد ميلاد سعيد يا ليلى', headline: 'كل عام وأنت بخير' },
  devanagari: { to: 'क्षिति', from: 'अर्जुन', message: 'जन्मदिन की हार्दिक शुभकामनाएँ', headline: '' },
  emoji: { to: 'Zoë', from: '', message: 'Joyeux anniversaire 🎂', headline: '' },
  // Latin and Cyrillic in one line, with the kerning and the punctuation between them.
  cyrillic: { to: 'Анна Zoë', from: 'Élodie', message: 'С днём рождения, Анна! Joyeux anniversaire.', headline: '' },
};

// The native renderer's answer for TEXTS: { rgba, ms } or { error }.
function nativeGreeting(options, texts) {
  const folder = mkdtempSync(join(tmpdir(), 'nopalum-greeting-'));
  try {
    const out = join(folder, 'picture.rgba');
    const said = execFileSync(options.pixels, [join(options.card, kBackground), out,
      texts.headline, texts.to, texts.message, texts.from], { encoding: 'utf8' });
    return { rgba: readFileSync(out), ms: Number(said.trim()) };
  } catch (error) {
    if (error.status === 3) return { error: error.stdout.trim() };
    throw error;
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

// The page's greeting renderer with the card's background, as window.greetingModule.
async function makeModule(page, options) {
  const background = readFileSync(join(options.card, kBackground)).toString('base64');
  await page.evaluate(async (base64) => {
    window.greetingModule = await NopaLumGreeting.load(
      async () => Uint8Array.from(atob(base64), (c) => c.charCodeAt(0)));
  }, background);
}

// greeting.js's preview after prepare: { pixels (base64 RGBA) } or { error }.
function pagePreview(page, texts) {
  return page.evaluate(async (texts) => {
    await NopaLumGreeting.prepare(window.greetingModule, texts);
    const result = NopaLumGreeting.preview(window.greetingModule, texts);
    if (result.error !== undefined) return { error: result.error };
    let binary = '';
    for (let i = 0; i < result.pixels.length; i += 0x8000) {
      binary += String.fromCharCode(...result.pixels.subarray(i, i + 0x8000));
    }
    return { pixels: btoa(binary) };
  }, texts);
}

// The number of pixels that differ, the largest difference of a channel, and the first pixel.
function comparePixels(expected, shown) {
  let differing = 0;
  let largest = 0;
  let first = null;
  for (let i = 0; i < expected.length; i += 4) {
    let differs = false;
    for (let c = 0; c < 4; ++c) {
      const difference = Math.abs(expected[i + c] - shown[i + c]);
      largest = Math.max(largest, difference);
      differs = differs || difference > 0;
    }
    if (!differs) continue;
    ++differing;
    first ??= { x: (i / 4) % 640, y: Math.floor(i / 4 / 640) };
  }
  return { differing, largest, first };
}

// The font files the page requested since the last call.
function fontRequests(page) {
  const requested = [];
  page.on('request', (request) => {
    const match = /\/fonts\/([^/?]+)$/.exec(request.url());
    if (match) requested.push(decodeURIComponent(match[1]));
  });
  return () => requested.splice(0).sort();
}

// A scratch copy of the page whose display face's Latin part is spoiled by CHANGE.
function pageWithSpoiledFont(folder, change) {
  const copy = mkdtempSync(join(tmpdir(), 'nopalum-web-page-'));
  cpSync(folder, copy, { recursive: true });
  change(join(copy, 'fonts', kDisplayLatin));
  return copy;
}

// The card's background without text spoiled, as greeting.js would be given it: what the page
// says when it loads the renderer or draws a preview.
const kSpoiledBackgrounds = [
  { name: 'missing', bytes: 'none', says: 'This card has no picture to write a greeting on' },
  { name: 'not a picture', bytes: 'text', says: '/card/Greeting/background.jpg could not be read as a picture' },
  { name: 'another size', bytes: 'small', says: '/card/Greeting/background.jpg is not a 640 x 480 picture' },
  { name: 'cut short', bytes: 'cut', says: '/card/Greeting/background.jpg could not be read as a picture' },
];

// The renderer's module, which only a page that draws a greeting fetches.
const kRendererFiles = /\/(nopalum_greeting\.(?:js|wasm))$/;
const kRendererFetches = [
  { query: '', fetches: false },
  { query: '#to=Zo%C3%AB&message=Joyeux%20anniversaire', fetches: true },
  { query: '#unknown=1', fetches: false },
  { query: '?make', fetches: true },
];

// The page opened with QUERY until its network is quiet: the renderer's files it fetched, and
// its window.nopalum.
async function openedFetching(session, query) {
  const requested = new Set();
  const page = await session.open(query, {
    beforeLoad: (opening) => opening.on('request', (request) => {
      const match = kRendererFiles.exec(new URL(request.url()).pathname);
      if (match) requested.add(match[1]);
    }),
  });
  await page.waitForSelector('#open:not([disabled])', { visible: true, timeout: 60000 });
  await page.waitForNetworkIdle({ idleTime: 1000, timeout: 60000 });
  return { page, requested: [...requested].sort() };
}

const kSpoiledFonts = [
  { name: 'missing', change: (file) => rmSync(file), says: `${kDisplayLatin} could not be downloaded` },
  { name: 'not a font', change: (file) => writeFileSync(file, 'not a font at all'), says: `fonts/${kDisplayLatin}` },
  { name: 'cut short', change: (file) => truncateSync(file, 2000), says: `fonts/${kDisplayLatin}` },
];

const cases = {
  // Latin (drawn with the display face's Latin part), Latin mixed with Cyrillic (the whole face),
  // Arabic (joined, right to left) and Devanagari (conjuncts): the page's preview is the native
  // renderer's picture, but for a few glyph edge pixels one level apart.
  async 'preview-equals-native'({ session, options }) {
    const page = await session.open('');
    await makeModule(page, options);
    for (const name of ['latin', 'cyrillic', 'arabic', 'devanagari']) {
      const texts = kGreetings[name];
      const native = nativeGreeting(options, texts);
      check(native.rgba, `${name}: the native renderer says ${native.error}`);
      const shown = await pagePreview(page, texts);
      check(shown.pixels, `${name}: the page says ${shown.error}`);
      const result = comparePixels(native.rgba, Buffer.from(shown.pixels, 'base64'));
      console.log(`${name}: ${result.differing} pixels differ, by up to ${result.largest}`);
      check(result.differing <= kEdgePixelsOff.pixels && result.largest <= kEdgePixelsOff.by,
        `${name}: ${result.differing} pixels differ, by up to ${result.largest}, the first at ` +
        `${JSON.stringify(result.first)}`);
    }
    check(session.problems.length === 0, `console errors:\n  ${session.problems.join('\n  ')}`);
  },

  // Each step's greeting fetches only the faces it needs and has not had yet: a Latin greeting the
  // display face's Latin part alone, an Arabic one the Arabic faces, a Latin one again nothing, a
  // Greek name the whole display face, and after it a Latin one nothing.
  async 'fonts-fetched-on-demand'({ session, options }) {
    const page = await session.open('');
    const fetched = fontRequests(page);
    await makeModule(page, options);
    const steps = [
      { texts: kGreetings.latin, fetches: [kDisplayLatin] },
      { texts: kGreetings.arabic, fetches: ['NotoSansArabic-Bold.ttf', 'NotoSansArabic-Regular.ttf'] },
      { texts: kGreetings.latin, fetches: [] },
      { texts: { ...kGreetings.latin, to: 'Ελένη' }, fetches: [kDisplayFace] },
      { texts: kGreetings.latin, fetches: [] },
    ];
    for (const [i, step] of steps.entries()) {
      const needs = await page.evaluate((texts) => NopaLumGreeting.fontsFor(texts), step.texts);
      const shown = await pagePreview(page, step.texts);
      check(shown.pixels, `step ${i}: the page says ${shown.error} (it fetched for ${needs})`);
      const requested = fetched();
      check(JSON.stringify(requested) === JSON.stringify(step.fetches),
        `step ${i}: fetched ${JSON.stringify(requested)}, not ${JSON.stringify(step.fetches)}`);
    }
    check(session.problems.length === 0, `console errors:\n  ${session.problems.join('\n  ')}`);
  },

  // A character no bundled font draws: the page gets the renderer's own message, which names it.
  async 'emoji-names-the-character'({ session, options }) {
    const page = await session.open('');
    await makeModule(page, options);
    const native = nativeGreeting(options, kGreetings.emoji);
    const shown = await pagePreview(page, kGreetings.emoji);
    check(shown.error && shown.error.includes('U+1F382'),
      `the page says ${JSON.stringify(shown)}, with no U+1F382`);
    check(shown.error === native.error, `the page says "${shown.error}", natively "${native.error}"`);
  },

  // apply writes the final picture into a show module's card, where the show finds it: the
  // preview's picture as the card keeps it (JPEG, decoded here within the encoding's own error),
  // and a greeting that cannot be drawn leaves the card's picture as it was.
  async 'apply-writes-final-picture'({ session, options }) {
    const page = await session.open('');
    await makeModule(page, options);
    const written = await page.evaluate(async (texts, emoji) => {
      const renderer = window.greetingModule;
      const kFinal = '/card/Artworks/bonanniv.jpg';
      const show = await NopaLum({ noInitialRun: true, print: () => {}, printErr: console.warn });
      show.FS.mkdirTree('/card/Artworks');
      await NopaLumGreeting.prepare(renderer, texts);
      const error = NopaLumGreeting.apply(renderer, show, texts);
      if (error !== null) return { error };
      const bytes = show.FS.readFile(kFinal);
      const picture = await createImageBitmap(new Blob([bytes], { type: 'image/jpeg' }),
        { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
      const scratch = new OffscreenCanvas(picture.width, picture.height).getContext('2d');
      scratch.drawImage(picture, 0, 0);
      const decoded = scratch.getImageData(0, 0, picture.width, picture.height).data;
      const preview = NopaLumGreeting.preview(renderer, texts).pixels;
      let total = 0;
      for (let i = 0; i < preview.length; ++i) total += Math.abs(preview[i] - decoded[i]);
      await NopaLumGreeting.prepare(renderer, emoji);
      const refused = NopaLumGreeting.apply(renderer, show, emoji);
      const after = show.FS.readFile(kFinal);
      return { size: `${picture.width}x${picture.height}`, meanDifference: total / preview.length,
        refused, unchanged: after.length === bytes.length && after.every((b, i) => b === bytes[i]) };
    }, kGreetings.latin, kGreetings.emoji);
    check(!written.error, `apply says "${written.error}"`);
    check(written.size === '640x480', `the final picture is ${written.size}`);
    check(written.meanDifference < 2, `the final picture differs from the preview by ` +
      `${written.meanDifference.toFixed(2)} on average`);
    check(written.refused && written.refused.includes('U+1F382') && written.unchanged,
      `an emoji: apply says "${written.refused}", the picture ${written.unchanged ? 'kept' : 'changed'}`);
  },

  // A background missing, not a picture, of another size or cut short: a message naming it, no
  // picture.
  async 'background-messages'({ session }) {
    const page = await session.open('');
    for (const spoiled of kSpoiledBackgrounds) {
      const said = await page.evaluate(async (bytes, texts) => {
        // A JPEG of noise, WIDTH x HEIGHT.
        async function jpeg(width, height) {
          const canvas = document.createElement('canvas');
          canvas.width = width;
          canvas.height = height;
          const context = canvas.getContext('2d');
          const noise = context.createImageData(width, height);
          for (let i = 0; i < noise.data.length; ++i) noise.data[i] = (i * 7919) % 251;
          context.putImageData(noise, 0, 0);
          const blob = await new Promise((resolve) => canvas.toBlob(resolve, 'image/jpeg'));
          return new Uint8Array(await blob.arrayBuffer());
        }
        const made = {
          none: async () => null,
          text: async () => new TextEncoder().encode('not a picture at all'),
          small: () => jpeg(320, 240),
          cut: async () => {
            const whole = await jpeg(640, 480);
            return whole.subarray(0, whole.length >> 1);
          },
        }[bytes];
        try {
          const renderer = await NopaLumGreeting.load(made);
          await NopaLumGreeting.prepare(renderer, texts);
          return NopaLumGreeting.preview(renderer, texts).error ?? 'a picture';
        } catch (error) {
          return error.message;
        }
      }, spoiled.bytes, kGreetings.latin);
      check(said.includes(spoiled.says), `${spoiled.name}: the page says "${said}", not "${spoiled.says}"`);
    }
  },

  // A page without a greeting never downloads the renderer; a greeting's link or the form does,
  // both of its files, and the link's greeting is drawn.
  async 'renderer-fetched-only-for-greetings'({ session }) {
    for (const { query, fetches } of kRendererFetches) {
      const { page, requested } = await openedFetching(session, query);
      const wanted = fetches ? ['nopalum_greeting.js', 'nopalum_greeting.wasm'] : [];
      check(JSON.stringify(requested) === JSON.stringify(wanted),
        `${query || 'no query'}: fetched ${JSON.stringify(requested)}, not ${JSON.stringify(wanted)}`);
      await page.waitForFunction(() => window.nopalum.greetingSettled, { timeout: 60000 });
      const error = await page.evaluate(() => window.nopalum.greetingError);
      check(error === null, `${query || 'no query'}: the greeting could not be drawn: ${error}`);
      await page.close();
    }
    check(session.problems.length === 0, `console errors:\n  ${session.problems.join('\n  ')}`);
  },

  // Either of the renderer's files missing from the site: a link's page says which under the title
  // and plays the card all the same.
  async 'missing-renderer-message'({ options }) {
    for (const file of ['nopalum_greeting.js', 'nopalum_greeting.wasm']) {
      const folder = mkdtempSync(join(tmpdir(), 'nopalum-web-page-'));
      cpSync(options.page, folder, { recursive: true });
      rmSync(join(folder, file));
      const session = await openBrowser(kChromium, await serveFolder(folder));
      try {
        const page = await session.open('#to=Zo%C3%AB');
        const note = await page.waitForFunction(() => {
          const shown = document.getElementById('greeting-note');
          return !shown.hidden && shown.textContent;
        }, { timeout: 60000 }).then((handle) => handle.jsonValue());
        check(note.includes(`${file} could not be downloaded`), `without ${file}: the page says "${note}"`);
        await page.click('#open');
        await page.waitForFunction(() => window.nopalum.frame > 0, { timeout: 60000 });
      } finally {
        await session.close();
        rmSync(folder, { recursive: true, force: true });
      }
    }
  },

  // The display face's Latin part missing from the site, not a font, or cut short: a message
  // naming that file, and the page goes on.
  async 'broken-font-message'({ options }) {
    for (const spoiled of kSpoiledFonts) {
      const folder = pageWithSpoiledFont(options.page, spoiled.change);
      const session = await openBrowser(kChromium, await serveFolder(folder));
      try {
        const page = await session.open('');
        await makeModule(page, options);
        const said = await page.evaluate(async (texts) => {
          try {
            await NopaLumGreeting.prepare(window.greetingModule, texts);
          } catch (error) {
            return error.message;
          }
          const result = NopaLumGreeting.preview(window.greetingModule, texts);
          return result.error ?? 'a picture';
        }, kGreetings.latin);
        check(said.includes(spoiled.says), `${spoiled.name}: the page says "${said}", ` +
          `not "${spoiled.says}"`);
      } finally {
        await session.close();
        rmSync(folder, { recursive: true, force: true });
      }
    }
  },
};

runCase(cases, kChromium, (options) => {
  if (options.page && !existsSync(join(options.page, 'greeting.js'))) {
    skip(`the page in ${options.page} has no greeting renderer (greeting.js)`);
  }
  return [options.page];
});
