// The page on every screen, in Debian's chromium: the canvas's size at each screen of the
// program's table, a phone held upright and sideways with a finger for input (the close control),
// full screen and the wake lock while the show plays, and the show paused while the page is hidden.
//   node screen_test.mjs CASE --page DIR [--render BIN --card DIR]
// Exit code 0: passed; 1: failed; 77: skipped, with the reason printed.
import { rmSync } from 'node:fs';

import {
  check, expectCanvasEquals, framePng, openCard, renderFrames, runCase, waitForHeldFrame,
} from './page_session.mjs';

const kChromium = process.env.NL_CHROMIUM || '/usr/bin/chromium';

// The screens of the program's table (tests/platform/host/sdl), as browser windows, and the canvas's
// size in CSS pixels on each: the picture's device pixels divided by the pixel ratio.
const kScreens = [
  { width: 640, height: 480, ratio: 1, css: [640, 480], sharp: true },
  { width: 800, height: 600, ratio: 1, css: [800, 600], sharp: false },
  { width: 1280, height: 800, ratio: 1, css: [1067, 800], sharp: false },
  { width: 1366, height: 768, ratio: 1, css: [1024, 768], sharp: false },
  { width: 1920, height: 1080, ratio: 1, css: [1280, 960], sharp: true },
  { width: 2560, height: 1440, ratio: 1, css: [1920, 1440], sharp: true },
  { width: 390, height: 844, ratio: 3, css: [390, 878 / 3], sharp: false },
  { width: 844, height: 390, ratio: 3, css: [520, 390], sharp: false },
];

const kPhone = { deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const kPhoneUpright = { width: 390, height: 844, ...kPhone };
const kPhoneSideways = { width: 844, height: 390, ...kPhone, isLandscape: true };
const kCloseShownMs = 3000;

async function canvasBox(page) {
  return page.$eval('#screen', (canvas) => {
    const box = canvas.getBoundingClientRect();
    return { width: box.width, height: box.height, rendering: getComputedStyle(canvas).imageRendering,
      windowWidth: window.innerWidth, windowHeight: window.innerHeight };
  });
}

async function closeShown(page) {
  return page.$eval('#close', (button) => !button.hidden && getComputedStyle(button).display !== 'none');
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The page's visibility as a tab switch or a locked phone sets it; answers the page's clock and the
// show's right after.
async function setVisibility(page, state) {
  return page.evaluate((visibility) => {
    Object.defineProperty(document, 'visibilityState', { value: visibility, configurable: true });
    Object.defineProperty(document, 'hidden', { value: visibility === 'hidden', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
    return { now: performance.now(), clockMs: window.nopalum.clockMs() };
  }, state);
}

async function showState(page) {
  return page.evaluate(() => ({
    frame: window.nopalum.frame, state: window.nopalum.state,
    clockMs: window.nopalum.clockMs(), soundTime: window.nopalum.soundTime(),
  }));
}

// Before the page's scripts: full screen and the wake lock replaced by stand-ins that grant or
// refuse them and record each call in window.screenCalls. A granted wake lock is dropped when the
// page is hidden, as browsers drop it.
function screenStandIns(grant) {
  return (page) => page.evaluateOnNewDocument((granted) => {
    const calls = [];
    window.screenCalls = calls;
    const refuse = () => Promise.reject(new DOMException('refused', 'NotAllowedError'));
    Element.prototype.requestFullscreen = function requestFullscreen() {
      calls.push('fullscreen');
      return granted ? Promise.resolve() : refuse();
    };
    document.exitFullscreen = () => {
      calls.push('exit fullscreen');
      return Promise.resolve();
    };
    Object.defineProperty(document, 'fullscreenElement', {
      get: () => (calls.lastIndexOf('fullscreen') > calls.lastIndexOf('exit fullscreen') && granted
        ? document.documentElement : null),
    });
    const lock = () => {
      const sentinel = new EventTarget();
      sentinel.release = () => {
        calls.push('release');
        sentinel.dispatchEvent(new Event('release'));
        return Promise.resolve();
      };
      document.addEventListener('visibilitychange', () => {
        if (document.visibilityState === 'hidden') sentinel.dispatchEvent(new Event('release'));
      }, { once: true });
      return sentinel;
    };
    Object.defineProperty(navigator, 'wakeLock', {
      value: { request: () => { calls.push('wake lock'); return granted ? Promise.resolve(lock()) : refuse(); } },
    });
  }, grant);
}

const cases = {
  // At each screen of the table the canvas takes the rule's size (within a pixel's rounding), with
  // sharp pixels only at a whole factor.
  async 'canvas-fills-each-screen'({ session }) {
    const page = await session.open('');
    const wrong = [];
    for (const screen of kScreens) {
      await page.setViewport({ width: screen.width, height: screen.height,
        deviceScaleFactor: screen.ratio });
      // The page sizes the canvas on the window's resize event, which comes after the new size.
      await page.waitForFunction((w, h, [cssWidth, cssHeight]) => {
        const box = document.getElementById('screen').getBoundingClientRect();
        return window.innerWidth === w && window.innerHeight === h &&
          Math.abs(box.width - cssWidth) <= 0.5 && Math.abs(box.height - cssHeight) <= 0.5;
      }, { timeout: 5000 }, screen.width, screen.height, screen.css).catch(() => {});
      const box = await canvasBox(page);
      const name = `${screen.width}x${screen.height}@${screen.ratio}`;
      if (Math.abs(box.width - screen.css[0]) > 0.5 || Math.abs(box.height - screen.css[1]) > 0.5) {
        wrong.push(`${name}: ${box.width}x${box.height}, not ${screen.css[0]}x${screen.css[1]}`);
      }
      if ((box.rendering === 'pixelated') !== screen.sharp) {
        wrong.push(`${name}: image-rendering ${box.rendering}`);
      }
    }
    check(wrong.length === 0, `the canvas:\n  ${wrong.join('\n  ')}`);
  },

  // A phone upright and sideways: the show fills the width (or the height) within 2 px; a tap
  // shows the close control for three seconds, and a tap on it ends the show.
  async 'phone-tap-closes-the-show'({ session }) {
    for (const viewport of [kPhoneUpright, kPhoneSideways]) {
      const name = viewport.isLandscape ? 'sideways' : 'upright';
      const page = await session.open('', { viewport });
      await openCard(page, { tap: true });
      await page.waitForFunction(() => window.nopalum.frame >= 30, { timeout: 60000, polling: 50 });
      const box = await canvasBox(page);
      const filled = viewport.isLandscape ? box.height : box.width;
      const side = viewport.isLandscape ? box.windowHeight : box.windowWidth;
      check(Math.abs(filled - side) <= 2, `${name}: the canvas is ${box.width}x${box.height} in a ` +
        `window of ${box.windowWidth}x${box.windowHeight}`);
      check(!(await closeShown(page)), `${name}: the close control shows before a tap`);

      await page.touchscreen.tap(viewport.width / 2, viewport.height / 2);
      check(await closeShown(page), `${name}: a tap did not show the close control`);
      await sleep(kCloseShownMs + 500);
      check(!(await closeShown(page)), `${name}: the close control still shows after three seconds`);
      check((await showState(page)).state === 'playing', `${name}: the show ended without a tap on close`);

      await page.touchscreen.tap(viewport.width / 2, viewport.height / 2);
      await page.waitForSelector('#close', { visible: true, timeout: 2000 });
      await page.tap('#close');
      await page.waitForFunction(() => window.nopalum.state !== 'playing', { timeout: 10000 })
        .catch(() => {});
      const { state } = await showState(page);
      check(state === 'ended', `${name}: after a tap on the close control the show is ${state}`);
      check(await page.$eval('#again', (button) => !button.hidden), `${name}: no "Play again"`);
      await page.close();
    }
    check(session.problems.length === 0, `console errors:\n  ${session.problems.join('\n  ')}`);
  },

  // Hidden, the show stands still: no frame, the show's clock and the sound's clock stopped; shown
  // again, it goes on from the same frame, its clock from where it stopped.
  async 'hidden-pauses-the-show'({ session }) {
    const page = await session.open('');
    await openCard(page);
    await page.waitForFunction(() => window.nopalum.frame >= 120 && window.nopalum.soundTime() > 0,
      { timeout: 60000, polling: 50 });
    await setVisibility(page, 'hidden');
    await sleep(300);  // the sound's graph stops a moment after it is asked to
    const hidden = await showState(page);
    await sleep(1500);
    const later = await showState(page);
    check(later.frame === hidden.frame, `hidden: frames went on, ${hidden.frame} to ${later.frame}`);
    check(later.clockMs === hidden.clockMs, `hidden: the show's clock went on, ${hidden.clockMs} ` +
      `to ${later.clockMs} ms`);
    check(later.soundTime === hidden.soundTime, `hidden: the sound's clock went on, ` +
      `${hidden.soundTime} to ${later.soundTime} s`);

    const shownAt = await setVisibility(page, 'visible');
    // Hidden for 1.5 s: a clock that went on would jump by that much.
    check(Math.abs(shownAt.clockMs - later.clockMs) < 50, `shown again: the show's clock jumped ` +
      `from ${later.clockMs} to ${shownAt.clockMs} ms`);
    await page.waitForFunction((frame) => window.nopalum.frame > frame + 30,
      { timeout: 10000, polling: 20 }, later.frame);
    const shown = await page.evaluate(() => ({ now: performance.now(), state: window.nopalum.state,
      clockMs: window.nopalum.clockMs(), soundTime: window.nopalum.soundTime() }));
    check(shown.state === 'playing', `shown again: the show is ${shown.state}`);
    check(shown.soundTime > later.soundTime, 'shown again: the sound stands still');
    // From there the show's clock runs with the page's.
    const ran = shown.clockMs - shownAt.clockMs;
    const real = shown.now - shownAt.now;
    check(Math.abs(ran - real) < 5, `shown again: the show's clock moved ${ran} ms in ${real} ms`);
    check(session.problems.length === 0, `console errors:\n  ${session.problems.join('\n  ')}`);
  },

  // In virtual time, a show hidden for a while and shown again still has nopalum-render's frames.
  async 'hidden-show-equals-render'({ session, options }) {
    const held = 400;
    const frames = renderFrames(options, held);
    try {
      const page = await session.open(`?virtual&hold=${held}`);
      await openCard(page);
      await page.waitForFunction(() => window.nopalum.frame >= 200, { timeout: 60000, polling: 20 });
      await setVisibility(page, 'hidden');
      const { frame } = await showState(page);
      await sleep(1000);
      check((await showState(page)).frame === frame, 'hidden: frames went on in virtual time');
      await setVisibility(page, 'visible');
      await waitForHeldFrame(page, held);
      await expectCanvasEquals(page, framePng(frames, held), `frame ${held} after a pause`);
    } finally {
      rmSync(frames, { recursive: true, force: true });
    }
  },

  // "Open the card" asks for full screen and a wake lock; the browser drops the lock when the page
  // is hidden and the page asks again when it shows; the end of the show releases it and leaves
  // full screen. Refused, both are silent and the show plays.
  async 'full-screen-and-wake-lock'({ session }) {
    const page = await session.open('', { beforeLoad: screenStandIns(true) });
    await openCard(page);
    await page.waitForFunction(() => window.nopalum.frame >= 30, { timeout: 60000, polling: 50 })
      .catch(() => {});
    const started = await showState(page);
    check(started.frame >= 30, `granted: the show is ${started.state} at frame ${started.frame}, ` +
      `its clock at ${started.clockMs} ms and its sound at ${started.soundTime} s`);
    check(JSON.stringify(await page.evaluate(() => window.screenCalls)) ===
      JSON.stringify(['fullscreen', 'wake lock']), 'the show asked for ' +
      `${JSON.stringify(await page.evaluate(() => window.screenCalls))}`);
    await setVisibility(page, 'hidden');
    await setVisibility(page, 'visible');
    await page.waitForFunction(() => window.screenCalls.length >= 3, { timeout: 5000 }).catch(() => {});
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => window.nopalum.state === 'ended', { timeout: 10000 });
    const calls = await page.evaluate(() => window.screenCalls);
    check(JSON.stringify(calls) ===
      JSON.stringify(['fullscreen', 'wake lock', 'wake lock', 'release', 'exit fullscreen']),
      `granted: the calls were ${JSON.stringify(calls)}`);

    const refused = await session.open('', { beforeLoad: screenStandIns(false) });
    await openCard(refused);
    await refused.waitForFunction(() => window.nopalum.frame >= 60, { timeout: 60000, polling: 50 })
      .catch(() => {});
    const { frame, state } = await showState(refused);
    check(state === 'playing' && frame >= 60, `refused: the show is ${state} at frame ${frame}`);
    check(session.problems.length === 0, `console errors:\n  ${session.problems.join('\n  ')}`);
  },
};

runCase(cases, kChromium, (options) => [options.page]);
