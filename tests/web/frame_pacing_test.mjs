// The show's frame pacing in real time (programs/web/frame_pacing.js) over a browser of the
// test's own, whose clock, animation frames and timers the test runs: a picture with rows waits
// for an animation frame, one without waits on a timer to the 60 Hz grid of the frames before,
// and the show never goes on twice in one display frame.
//   node frame_pacing_test.mjs
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { runInThisContext } from 'node:vm';

const kScript = join(dirname(fileURLToPath(import.meta.url)), '../../programs/web/frame_pacing.js');
runInThisContext(readFileSync(kScript, 'utf8'), { filename: kScript });
const { create, kFrameMs } = globalThis.NopaLumFramePacing;

// Animation frames at multiples of DISPLAYFRAMEMS from ORIGIN (the display's phase); timers at their
// time. With MISSED, an animation frame asked for after a display frame that had none comes at
// once, with that display frame's time, as chromium's does when it was idle. run(untilMs) moves
// the clock, firing what comes due in order.
function fakeBrowser(origin = 0, missed = false, displayFrameMs = kFrameMs) {
  let now = 0;
  let frameCallbacks = [];
  let lastFrameVsync = -Infinity;
  const timers = [];
  const browser = {
    requestAnimationFrame(callback) { frameCallbacks.push(callback); },
    setTimeout(callback, ms) { timers.push({ at: now + ms, callback }); },
    now: () => now,
  };
  function nextVsync() {
    let frames = Math.floor((now - origin) / displayFrameMs);
    if (origin + frames * displayFrameMs > now) --frames;  // rounded up
    const passed = origin + frames * displayFrameMs;
    if (missed && passed > lastFrameVsync && passed >= 0) return passed;
    return origin + (frames + 1) * displayFrameMs;
  }
  async function run(untilMs) {
    for (;;) {
      timers.sort((a, b) => a.at - b.at);
      const vsync = frameCallbacks.length > 0 ? nextVsync() : Infinity;
      const timerAt = timers.length > 0 ? timers[0].at : Infinity;
      const at = Math.min(vsync, timerAt);
      if (at > untilMs) break;
      now = Math.max(now, at);
      if (timerAt <= vsync) {
        timers.shift().callback();
      } else {
        const callbacks = frameCallbacks;
        frameCallbacks = [];
        lastFrameVsync = vsync;
        callbacks.forEach((callback) => callback(vsync));
      }
      await new Promise((resolve) => setImmediate(resolve));  // the promises' callbacks run
    }
    now = Math.max(now, untilMs);
  }
  return { browser, run, setNow: (ms) => { now = ms; }, now: () => now };
}

// The show: a picture a frame, drawing rows as DREW says for each, WORK ms of work after each
// frame; answers the times the show went on.
async function playFrames(fake, pacing, drew, workMs = () => 1) {
  const times = [];
  for (let i = 0; i < drew.length; ++i) {
    let went = false;
    pacing.nextFrame(drew[i]).then(() => { went = true; });
    while (!went) await fake.run(fake.now() + 0.5);
    times.push(fake.now());
    fake.setNow(fake.now() + workMs(i));
  }
  return times;
}

const near = (a, b) => Math.abs(a - b) < 0.01;

test('pictures with and without rows go on once every 1/60 s, on the grid', async () => {
  // Whether each picture drew rows; the show goes on at every 1/60 s all the same.
  const cases = [
    { name: 'every picture draws', drew: [true, true, true, true, true, true] },
    { name: 'none draws after the first', drew: [true, false, false, false, false, false] },
    { name: 'every other draws', drew: [true, false, true, false, true, false, true] },
    { name: 'a timer frame then rows', drew: [true, false, true, true, false, false, true] },
    { name: 'a display of 120 frames a second', drew: [true, true, false, true, true, true],
      displayFrameMs: kFrameMs / 2 },
  ];
  for (const { name, drew, displayFrameMs } of cases) {
    const fake = fakeBrowser(3, false, displayFrameMs);
    const times = await playFrames(fake, create(fake.browser), drew);
    const gaps = times.slice(1).map((t, i) => t - times[i]);
    // The first waits for the display's first frame; every other frame a display frame later.
    assert.ok(near(times[0], 3), `${name}: first at ${times[0]}`);
    gaps.forEach((gap, i) => {
      // A timer fires on the grid plus the half millisecond the fake's clock steps.
      assert.ok(gap > kFrameMs - 0.6 && gap < kFrameMs + 0.6, `${name}: frame ${i + 1} after ${gap} ms`);
    });
  }
});

test('an animation frame right after a timer frame is skipped: one frame per display frame', async () => {
  // The display was idle during the timer frame: the animation frame asked for just after it
  // comes at once, in the same display frame.
  const fake = fakeBrowser(0, true);
  const pacing = create(fake.browser);
  await playFrames(fake, pacing, [true]);  // the grid: kFrameMs
  const times = await playFrames(fake, pacing, [false, true], () => 0);
  assert.ok(times[1] - times[0] > kFrameMs / 2, `went on ${times[1] - times[0]} ms after the timer`);
});

test('after a long frame the next comes at once, and the grid stays', async () => {
  const fake = fakeBrowser(0);
  const pacing = create(fake.browser);
  // 40 ms of work after the second frame: past two ticks of the grid.
  const times = await playFrames(fake, pacing, [true, false, false, false], (i) => (i === 1 ? 40 : 1));
  assert.ok(times[2] - times[1] < 40 + 0.6, `the late frame came ${times[2] - times[1]} ms after the one before`);
  // Then the grid of the frames before, not 1/60 s after the late frame.
  const onGrid = (times[3] - times[0]) / kFrameMs;
  assert.ok(Math.abs(onGrid - Math.round(onGrid)) < 0.05, `frame 3 at ${onGrid} frames of the grid`);
});
