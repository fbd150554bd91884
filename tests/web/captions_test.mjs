// The card's captions in the page, in Debian's chromium with French as the browser's language:
// the caption of each clip reaches the live region (and the text over the canvas) at the frame
// where its clip starts and leaves it where the clip ends, as nopalum-render's trace has them; the
// "CC" button chooses French, changes the language and turns captions off; the canvas stays equal
// to nopalum-render's frames, with captions on or off.
//   node captions_test.mjs CASE --page DIR --render BIN --card DIR
// Exit code 0: passed; 1: failed; 77: skipped, with the reason printed.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import {
  check, compareCanvasWith, openBrowser, openCard, runCase, serveFolder,
} from './page_session.mjs';

const kChromium = process.env.NL_CHROMIUM || '/usr/bin/chromium';
const kFrenchBrowser = ['--lang=fr-FR', '--accept-lang=fr-FR,fr'];
const kFrameMs = 1000 / 60;
const kFollowedMs = 21000;  // the first four clips
// Past the start of the closing song (56.9 s) and before its end: the whole card's captions.
const kSongStartsBeforeMs = 58000;
// Held frames: during the first clip, during the second.
const kDuringFirstClip = 520;
const kDuringSecondClip = 700;

// nopalum-render's trace of the card up to ESCAPEMS (and its frames, into FRAMES when given).
function renderTrace(options, escapeMs, frames = null) {
  const folder = mkdtempSync(join(tmpdir(), 'nopalum-web-captions-'));
  try {
    const trace = join(folder, 'trace.jsonl');
    execFileSync(options.render, ['--quiet', '--card', options.card, '--trace', trace,
      '--escape-at-ms', String(escapeMs), ...(frames ? ['--frames', frames] : [])],
    { stdio: ['ignore', 'ignore', 'inherit'] });
    return readFileSync(trace, 'utf8').trim().split('\n').map((line) => JSON.parse(line));
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

// The card's French captions by clip file name, read here from the file itself.
function frenchLines(card) {
  const lines = new Map();
  for (const line of readFileSync(join(card, 'Captions', 'fr.txt'), 'utf8').split('\n')) {
    const tab = line.indexOf('\t');
    if (tab > 0) lines.set(line.slice(0, tab), line.slice(tab + 1).replace(/\r$/, ''));
  }
  return lines;
}

function clipDurationMs(card, file) {
  const pcm = execFileSync('ffmpeg', ['-v', 'error', '-i', join(card, 'Sfx', file),
    '-f', 's16le', '-ac', '2', '-ar', '44100', '-'], { maxBuffer: 1 << 28 });
  return pcm.length / 4 / 44.1;
}

// From the trace: each frame's time by number, and each clip's play span (from the first frame
// after its BASS_StreamPlay for as long as its file sounds) in the order played.
function clipSpans(trace, card) {
  const files = new Map();
  const frameMs = new Map();
  const spans = [];
  let started = [];
  for (const event of trace) {
    if (event.event === 'audio' && event.op === 'BASS_StreamCreateFile') {
      files.set(event.handle, event.file.split(/[\\/]/).pop());
    } else if (event.event === 'audio' && event.op === 'BASS_StreamPlay') {
      started.push(files.get(event.handle));
    } else if (event.event === 'frame') {
      frameMs.set(event.n, event.ms);
      for (const clip of started) {
        spans.push({ clip, startMs: event.ms, endMs: event.ms + clipDurationMs(card, clip) });
      }
      started = [];
    }
  }
  return { frameMs, spans };
}

// A session whose browser prefers French.
async function frenchSession(options) {
  return openBrowser(kChromium, await serveFolder(options.page), kFrenchBrowser);
}

// Records each change of the live region's text with the number of the frame shown with it.
async function recordCaptions(page) {
  await page.evaluate(() => {
    window.captionChanges = [];
    const live = document.getElementById('caption-live');
    new MutationObserver(() => {
      window.captionChanges.push({ frame: window.nopalum.frame, text: live.textContent });
    }).observe(live, { childList: true, characterData: true, subtree: true });
  });
}

// Opens the card's page in virtual time, recording the live region's changes, and plays it up to
// frame LASTFRAME.
async function playRecordingCaptions(session, lastFrame, timeout) {
  const page = await session.open('?virtual');
  await recordCaptions(page);
  await openCard(page);
  await page.waitForFunction((n) => window.nopalum.frame >= n, { timeout, polling: 100 }, lastFrame);
  return page;
}

async function captionState(page) {
  return page.evaluate(() => {
    const button = document.getElementById('captions-button');
    const text = document.getElementById('caption-text');
    return {
      button: button.hidden ? null : button.textContent,
      pressed: button.getAttribute('aria-pressed'),
      shown: text.hidden ? '' : text.textContent,
      live: document.getElementById('caption-live').textContent,
      language: window.nopalum.captions.language,
    };
  });
}

async function waitForHeldFrame(page, number) {
  await page.waitForFunction((n) => window.nopalum.frame === n || window.nopalum.state !== 'playing',
    { timeout: 120000, polling: 50 }, number);
  const { frame } = await page.evaluate(() => ({ ...window.nopalum }));
  check(frame === number, `held at frame ${number}: frame ${frame}`);
}

async function expectCanvasEquals(page, frames, number) {
  const png = readFileSync(join(frames, `${String(number).padStart(6, '0')}.png`));
  const result = await compareCanvasWith(page, png);
  check(result.differing === 0, `frame ${number}: the canvas differs from nopalum-render's ` +
    `(${result.differing} pixels)`);
}

const cases = {
  // In virtual time, each caption shows from the frame where its clip starts to the frame where it
  // ends (within one frame of the clip's play span and of nopalum-render's caption events, frame
  // times being whole milliseconds), in French, in the live region and over the canvas alike.
  async 'live-region-follows-clips'({ options }) {
    const trace = renderTrace(options, kFollowedMs);
    const { frameMs, spans } = clipSpans(trace, options.card);
    const lines = frenchLines(options.card);
    const rendered = trace.filter((event) => event.event === 'caption');
    const session = await frenchSession(options);
    try {
      const lastFrame = Math.max(...frameMs.keys());
      const page = await playRecordingCaptions(session, lastFrame - 1, 120000);
      const state = await captionState(page);
      check(state.language === 'fr' && state.pressed === 'true',
        `a French browser's captions: ${JSON.stringify(state)}`);
      const changes = (await page.evaluate(() => window.captionChanges))
        .filter((change) => change.frame < lastFrame);

      const expected = [];
      for (const span of spans) {
        if (!lines.has(span.clip)) continue;
        expected.push({ ms: span.startMs, text: lines.get(span.clip), clip: span.clip });
        if (span.endMs < frameMs.get(lastFrame - 1)) expected.push({ ms: span.endMs, text: '', clip: span.clip });
      }
      // A caption that follows another at once replaces it: no empty text between them.
      const wanted = expected.filter((change, i) => !(change.text === '' && expected[i + 1] &&
        Math.abs(expected[i + 1].ms - change.ms) <= kFrameMs));
      check(changes.length === wanted.length, `the live region changed ${changes.length} times, ` +
        `the clips want ${wanted.length}: ${JSON.stringify(changes)}`);
      let largest = 0;
      wanted.forEach((change, i) => {
        const shownMs = frameMs.get(changes[i].frame);
        const error = Math.abs(shownMs - change.ms);
        largest = Math.max(largest, error);
        check(changes[i].text === change.text, `change ${i} (${change.clip}): "${changes[i].text}", ` +
          `not "${change.text}"`);
        check(error <= kFrameMs, `change ${i} (${change.clip}) at ${shownMs} ms, the clip's at ` +
          `${change.ms.toFixed(1)} ms`);
        const event = rendered.find((e) => e.clip === change.clip && e.op === (change.text ? 'show' : 'hide'));
        check(event && Math.abs(event.ms - shownMs) <= Math.ceil(kFrameMs), `change ${i} (${change.clip}) ` +
          `at ${shownMs} ms, nopalum-render's at ${event && event.ms} ms`);
      });
      console.log(`${changes.length} changes, largest difference from the clips' spans ` +
        `${largest.toFixed(1)} ms`);
    } finally {
      await session.close();
    }
  },

  // Over the whole card, up to the closing song, the live region changes as nopalum-render's
  // trace says the captions do (its own test holds those to the clips' spans), each within one
  // frame: also where the show waits without presenting frames, as around the gulp and before the
  // song. A hide and a show at the same moment are one change of text.
  async 'whole-card-follows-render'({ options }) {
    const untilMs = kSongStartsBeforeMs;
    const trace = renderTrace(options, untilMs);
    const frameMs = new Map(trace.filter((e) => e.event === 'frame').map((e) => [e.n, e.ms]));
    const lines = frenchLines(options.card);
    const wanted = [];
    for (const event of trace.filter((e) => e.event === 'caption' && e.ms < untilMs)) {
      const text = event.op === 'show' ? lines.get(event.clip) : '';
      const last = wanted[wanted.length - 1];
      if (last && last.ms === event.ms) last.text = text;
      else wanted.push({ ms: event.ms, text, clip: event.clip });
    }
    check(wanted.some((change) => change.clip === 'happybday.mp3'),
      `the trace up to ${untilMs} ms reaches the closing song`);
    const session = await frenchSession(options);
    try {
      const lastFrame = Math.max(...frameMs.keys());
      const page = await playRecordingCaptions(session, lastFrame, 240000);
      const changes = (await page.evaluate(() => window.captionChanges))
        .filter((change) => frameMs.has(change.frame) && frameMs.get(change.frame) <= untilMs);
      check(changes.length === wanted.length, `the live region changed ${changes.length} times, ` +
        `nopalum-render's captions ${wanted.length}: ${JSON.stringify(changes)}`);
      let largest = 0;
      wanted.forEach((change, i) => {
        const shownMs = frameMs.get(changes[i].frame);
        largest = Math.max(largest, Math.abs(shownMs - change.ms));
        check(changes[i].text === change.text, `change ${i} (${change.clip}): "${changes[i].text}", ` +
          `not "${change.text}"`);
        check(Math.abs(shownMs - change.ms) <= Math.ceil(kFrameMs), `change ${i} (${change.clip}) ` +
          `at ${shownMs} ms, nopalum-render's at ${change.ms} ms`);
      });
      console.log(`${changes.length} changes over the whole card, largest difference from ` +
        `nopalum-render's ${largest} ms`);
    } finally {
      await session.close();
    }
  },

  // The button starts in French, a click takes the next language, the next turns captions off;
  // with them on and off, the held frames equal nopalum-render's.
  async 'cc-button-leaves-canvas'({ options }) {
    const frames = mkdtempSync(join(tmpdir(), 'nopalum-web-frames-'));
    const session = await frenchSession(options);
    try {
      renderTrace(options, Math.ceil((kDuringSecondClip + 2) * kFrameMs), frames);
      const lines = frenchLines(options.card);
      const page = await session.open(`?virtual&hold=${kDuringFirstClip},${kDuringSecondClip}`);
      await openCard(page);
      await waitForHeldFrame(page, kDuringFirstClip);
      let state = await captionState(page);
      check(state.button === 'CC fr' && state.shown === lines.get('01tl-Bonjour.mp3') &&
        state.live === state.shown, `captions on, during the first clip: ${JSON.stringify(state)}`);
      await expectCanvasEquals(page, frames, kDuringFirstClip);

      const languages = await page.evaluate(() => window.nopalum.captions.languages);
      const order = [...languages.slice(languages.indexOf('fr') + 1), ''];
      for (const next of order) {
        await page.click('#captions-button');
        state = await captionState(page);
        check(state.language === next, `after a click: ${JSON.stringify(state)}, not "${next}"`);
      }
      check(state.pressed === 'false' && state.shown === '' && state.live === '',
        `captions off: ${JSON.stringify(state)}`);
      await page.evaluate(() => window.nopalum.resume());
      await waitForHeldFrame(page, kDuringSecondClip);
      state = await captionState(page);
      check(state.shown === '' && state.live === '', `captions off, the second clip: ${JSON.stringify(state)}`);
      await expectCanvasEquals(page, frames, kDuringSecondClip);
    } finally {
      await session.close();
      rmSync(frames, { recursive: true, force: true });
    }
  },
};

runCase(cases, kChromium, (options) => [options.page]);
