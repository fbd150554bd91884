// The card's page in a real browser: Debian's chromium, headless, driven by puppeteer-core over
// the DevTools protocol, the page served by a plain static server (python3 -m http.server).
//   node page_test.mjs CASE --page DIR [--error-page DIR] [--render BIN --card DIR]
// CASE is one of the cases below. Exit code 0: passed; 1: failed; 77: skipped, with the reason
// printed (no chromium, no page built, no puppeteer-core installed).
import {
  cpSync, mkdtempSync, readFileSync, rmSync, truncateSync, writeFileSync,
} from 'node:fs';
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

// The card's music, which the page's module reads as XM alone.
const kMusicPath = 'Music/goiter.xm';

// A one-pattern, four-channel ProTracker module ("M.K."): one looped square-wave sample played at
// C-2 on the first row, which a player of every format would sound.
function protrackerModule() {
  const kSampleWords = 32;
  const headers = 1084;
  const pattern = 64 * 4 * 4;
  const module = Buffer.alloc(headers + pattern + kSampleWords * 2);
  module.write('not an xm', 0, 'latin1');
  const sample = 20;
  module.writeUInt16BE(kSampleWords, sample + 22);
  module.writeUInt8(64, sample + 25);  // volume
  module.writeUInt16BE(kSampleWords, sample + 28);  // loop length, from the start
  module.writeUInt8(1, 950);  // one pattern in the order
  module.writeUInt8(127, 951);
  module.write('M.K.', 1080, 'latin1');
  const kPeriodC2 = 428;
  module.writeUInt8(kPeriodC2 >> 8, headers);  // sample 1's high bits are 0
  module.writeUInt8(kPeriodC2 & 0xff, headers + 1);
  module.writeUInt8(1 << 4, headers + 2);
  for (let i = 0; i < kSampleWords * 2; ++i) module.writeInt8(i < kSampleWords ? 64 : -64, headers + pattern + i);
  return module;
}

// Puts BYTES in the place of the card's file PATH in the page in FOLDER, zeros after them, so that
// every other file stays where card.json says it is.
function replaceCardFile(folder, path, bytes) {
  const { files } = JSON.parse(readFileSync(join(folder, 'card.json'), 'utf8'));
  const file = files.find((entry) => entry.path === path);
  check(file && bytes.length <= file.size, `the card has no ${path} of at least ${bytes.length} bytes`);
  const data = readFileSync(join(folder, 'card.data'));
  data.fill(0, file.offset, file.offset + file.size);
  bytes.copy(data, file.offset);
  writeFileSync(join(folder, 'card.data'), data);
}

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

  // A card whose music is a module of another format plays on without music, as the show does
  // when its module does not load: no error box and nothing written to the console as an error.
  async 'other-module-format-plays-on'({ options }) {
    const folder = copyPage(options.page);
    try {
      replaceCardFile(folder, kMusicPath, protrackerModule());
      const otherSession = await openBrowser(kChromium, await serveFolder(folder));
      try {
        const page = await otherSession.open('?virtual');
        await openCard(page);
        await page.waitForFunction(() => window.nopalum.state !== 'playing' || window.nopalum.frame >= 240,
          { timeout: 60000, polling: 50 }).catch(() => {});
        const { state, frame } = await page.evaluate(() => ({ ...window.nopalum }));
        const box = await readErrorBox(page);
        check(state === 'playing' && frame >= 240 && !box.visible,
          `with another module format: state ${state}, frame ${frame}, error box ${JSON.stringify(box)}`);
        check(otherSession.problems.length === 0, `console errors:\n  ${otherSession.problems.join('\n  ')}`);
      } finally {
        await otherSession.close();
      }
    } finally {
      rmSync(folder, { recursive: true, force: true });
    }
  },
};

runCase(cases, kChromium, (options) => {
  const errorCase = options.case === 'missing-background-error-box';
  return errorCase ? [options.page, options['error-page']] : [options.page];
});
