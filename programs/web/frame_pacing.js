// When the show's next frame may come: at the next display frame, on a grid of 60 a second, as the
// program's window presents. A picture with rows to draw waits for an animation frame, which the
// browser then composites; a picture like the one shown waits on a timer to the same grid, so that
// the browser neither runs its rendering steps nor composites anything for it. The show goes on at
// most once per frame of that grid: an animation frame that comes less than three quarters of a
// frame after the last one (as one may right after a timer, or on a display of 120 frames a
// second) is skipped. A plain script: it defines the global NopaLumFramePacing.
'use strict';

globalThis.NopaLumFramePacing = (() => {
  const kFrameMs = 1000 / 60;

  // BROWSER: { requestAnimationFrame(callback(ms)), setTimeout(callback, ms), now() }, the
  // browser's own by default.
  function create(browser = {
    requestAnimationFrame: (callback) => requestAnimationFrame(callback),
    setTimeout: (callback, ms) => setTimeout(callback, ms),
    now: () => performance.now(),
  }) {
    let lastFrameMs = null;  // when the show last went on, on the grid

    function animationFrame(resolve) {
      browser.requestAnimationFrame((ms) => {
        if (lastFrameMs !== null && ms - lastFrameMs < kFrameMs * 3 / 4) {
          animationFrame(resolve);
          return;
        }
        lastFrameMs = ms;
        resolve();
      });
    }

    // The grid's next tick after the last frame; at once, on the last tick passed, when that has
    // come already (as an animation frame comes at once after a long frame).
    function gridTimer(resolve) {
      const now = browser.now();
      let dueMs = lastFrameMs === null ? now : lastFrameMs + kFrameMs;
      if (dueMs < now) dueMs += Math.floor((now - dueMs) / kFrameMs) * kFrameMs;
      lastFrameMs = dueMs;
      browser.setTimeout(resolve, Math.max(0, dueMs - now));
    }

    // Resolves when the frame after a picture may come; DREW: whether that picture drew rows.
    function nextFrame(drew) {
      return new Promise((resolve) => (drew ? animationFrame(resolve) : gridTimer(resolve)));
    }

    return Object.freeze({nextFrame});
  }

  return Object.freeze({create, kFrameMs});
})();
