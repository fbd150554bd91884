// The card's page in a real browser: Debian's chromium, headless, driven by puppeteer-core over
// the DevTools protocol, the page served by a plain static server (python3 -m http.server).
//   node page_test.mjs CASE --page DIR [--error-page DIR] [--render BIN --card DIR]
// CASE is one of the cases below. Exit code 0: passed; 1: failed; 77: skipped, with the reason
// printed (no chromium, no page built, no puppeteer-core installed).
import { cpSync, mkdtempSync, rmSync, truncateSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import {
  check, expectCanvasEquals, framePng, openBrowser, openCard, renderFrames, runCase, serveFolder,
  waitForHeldFrame,
} from './page_session.mjs';

const kChromium = process.env.NL_CHROMIUM || '/usr/bin/chromium';
const kHeldFrames = [100, 400, 1500];
// The show's error box for a card whose first background is missing, as the desktop shows it.
const kMissingBackgroundBox = { caption: 'Zenta Error', text: "Couldn't open JPEG-File!" };

// card.data as a download gone wrong leaves it: each time the page says so in its box, naming the
// file, and the card cannot be opened.
const kBrokenCardData = [
  { name: 'missing', change: (file) => rmSync(file), says: 'card.data could not be downloaded' },
  { name: 'cut short', change: (file) => truncateSync(file, 1000), says: 'card.data was cut short' },
];

// A scratch copy of the page in FOLDER, to be spoiled by a test.
function copyPage(folder) {
  const copy = mkdtempSync(join(tmpdir(), 'nopalum-web-page-'));
  cpSync(folder, copy, { recursive: true });
  return copy;
}

async function readErrorBox(page) {
  return page.$eval('#error', (element) => ({
    visible: !element.hidden && getComputedStyle(element).display !== 'none',
    caption: element.querySelector('.caption').textContent,
    text: element.querySelector('.text').textContent,
  }));
}

const cases = {
  // A normal run, from the title through a few seconds of show, writes nothing to the console
  // as an error, throws nothing and loads every file.
  async 'no-console-errors'({ session }) {
    const page = await session.open('');
    await openCard(page);
    await page.waitForFunction(() => window.nopalum.frame >= 180, { timeout: 60000, polling: 100 });
    check(session.problems.length === 0, `console errors:\n  ${session.problems.join('\n  ')}`);
  },

  // In virtual time, held frames equal nopalum-render's frames of the same numbers, pixel for pixel.
  async 'frames-equal-render'({ session, options }) {
    const frames = renderFrames(options, kHeldFrames[kHeldFrames.length - 1]);
    try {
      const page = await session.open(`?virtual&hold=${kHeldFrames.join(',')}`);
      await openCard(page);
      for (const number of kHeldFrames) {
        await waitForHeldFrame(page, number);
        await expectCanvasEquals(page, framePng(frames, number), `frame ${number}`);
        await page.evaluate(() => window.nopalum.resume());
      }
    } finally {
      rmSync(frames, { recursive: true, force: true });
    }
  },

  // After the button, the audio graph itself receives samples that are not silent.
  async 'audio-reaches-graph'({ session }) {
    const page = await session.open('');
    await openCard(page);
    await page.waitForFunction(() => window.nopalum.audioPeak > 0, { timeout: 30000, polling: 100 })
      .catch(() => {});
    const peak = await page.evaluate(() => window.nopalum.audioPeak);
    check(peak > 0 && peak <= 1, `audioPeak is ${peak} after the button`);
  },

  // Escape while frame 400 is held ends the show before the next frame: the canvas keeps frame
  // 400 and "Play again" shows.
  async 'escape-keeps-final-picture'({ session, options }) {
    const held = kHeldFrames[1];
    const frames = renderFrames(options, held);
    try {
      const page = await session.open(`?virtual&hold=${held}`);
      await openCard(page);
      await waitForHeldFrame(page, held);
      await page.keyboard.press('Escape');
      await page.evaluate(() => window.nopalum.resume());
      await page.waitForFunction(() => window.nopalum.state !== 'playing', { timeout: 30000 });
      const { state, frame } = await page.evaluate(() => ({ ...window.nopalum }));
      check(state === 'ended', `after Escape the state is ${state}`);
      check(frame === held, `after Escape at frame ${held} the page presented up to frame ${frame}`);
      await expectCanvasEquals(page, framePng(frames, held), 'the picture left after Escape');
      const again = await page.waitForSelector('#again', { visible: true, timeout: 5000 });
      const label = await again.evaluate((button) => button.textContent.trim());
      check(label === 'Play again', `the button after the show says "${label}"`);
    } finally {
      rmSync(frames, { recursive: true, force: true });
    }
  },

  // "Play again" makes a new module, which finds the card in its /card as the first one did: it
  // plays on, past the frames that a missing file would have stopped.
  async 'play-again-plays-the-card'({ session }) {
    const page = await session.open('?virtual');
    await openCard(page);
    await page.waitForFunction(() => window.nopalum.frame >= 30, { timeout: 60000, polling: 50 });
    await page.keyboard.press('Escape');
    const again = await page.waitForSelector('#again', { visible: true, timeout: 30000 });
    await again.click();
    await page.waitForFunction(() => window.nopalum.state !== 'ended', { timeout: 30000, polling: 50 });
    await page.waitForFunction(() => window.nopalum.state !== 'playing' || window.nopalum.frame >= 240,
      { timeout: 60000, polling: 50 }).catch(() => {});
    const { state, frame } = await page.evaluate(() => ({ ...window.nopalum }));
    check(state === 'playing' && frame >= 240, `after "Play again": state ${state}, frame ${frame}`);
    check(session.problems.length === 0, `console errors:\n  ${session.problems.join('\n  ')}`);
  },

  // A card without its first background stops with the show's error box, as an overlay.
  async 'missing-background-error-box'({ options }) {
    const errorSession = await openBrowser(kChromium, await serveFolder(options['error-page']));
    try {
      const page = await errorSession.open('?virtual');
      await openCard(page);
      await page.waitForFunction(() => window.nopalum.state === 'error', { timeout: 60000 });
      const box = await readErrorBox(page);
      check(box.visible, 'the error box is not visible');
      check(box.caption === kMissingBackgroundBox.caption && box.text === kMissingBackgroundBox.text,
        `the error box says ${JSON.stringify(box)}, not ${JSON.stringify(kMissingBackgroundBox)}`);
    } finally {
      await errorSession.close();
    }
  },

  // A card.data that is missing or cut short gives a clear message in the page, not a hang, and
  // neither the card nor the form can be opened.
  async 'broken-card-data-message'({ options }) {
    for (const broken of kBrokenCardData) {
      const folder = copyPage(options.page);
      try {
        broken.change(join(folder, 'card.data'));
        const brokenSession = await openBrowser(kChromium, await serveFolder(folder));
        try {
          const page = await brokenSession.open('');
          await page.waitForFunction(() => window.nopalum.state === 'error', { timeout: 30000 })
            .catch(() => {});
          const box = await readErrorBox(page);
          const buttonsOff = await page.$$eval('#open, #make',
            (buttons) => buttons.every((button) => button.disabled));
          check(box.visible && box.text.includes(broken.says) && buttonsOff,
            `card.data ${broken.name}: the error box says ${JSON.stringify(box)} (wanted ` +
            `"${broken.says}"), the buttons are ${buttonsOff ? 'off' : 'on'}`);
        } finally {
          await brokenSession.close();
        }
      } finally {
        rmSync(folder, { recursive: true, force: true });
      }
    }
  },
};

runCase(cases, kChromium, (options) => {
  const errorCase = options.case === 'missing-background-error-box';
  return errorCase ? [options.page, options['error-page']] : [options.page];
}, { virtualTimeCases: ['frames-equal-render', 'escape-keeps-final-picture'] });
