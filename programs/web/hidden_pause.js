// The show's pause while the page is hidden (another tab or app, the phone locked): its clock
// stands still, the module waits at its next yield to the browser, and those told of it (the
// sound) stop and go on with it; shown again, the show goes on from the same frame. A plain
// script: it defines the global NopaLumHiddenPause.
'use strict';

globalThis.NopaLumHiddenPause = (() => {
  let hiddenSince = null;  // the page's clock when it was hidden, null while it shows
  let hiddenTotalMs = 0;
  let shownAgain = [];     // what waits for the page to show
  const listeners = [];

  const isHidden = () => document.visibilityState === 'hidden';

  function onVisibilityChange() {
    if (isHidden() === (hiddenSince !== null)) return;
    if (isHidden()) {
      hiddenSince = performance.now();
    } else {
      hiddenTotalMs += performance.now() - hiddenSince;
      hiddenSince = null;
      const waiting = shownAgain;
      shownAgain = [];
      waiting.forEach((resolve) => resolve());
    }
    listeners.forEach((listener) => listener(hiddenSince !== null));
  }
  document.addEventListener('visibilitychange', onVisibilityChange);
  onVisibilityChange();

  // The show's clock in milliseconds: the page's clock without the time it was hidden.
  function clockMs() {
    return (hiddenSince !== null ? hiddenSince : performance.now()) - hiddenTotalMs;
  }

  // Resolves at once while the page shows, else when it shows again.
  function whenShown() {
    if (hiddenSince === null) return Promise.resolve();
    return new Promise((resolve) => shownAgain.push(resolve));
  }

  // LISTENER(paused) is called each time the page is hidden (true) or shown again (false).
  function onChange(listener) {
    listeners.push(listener);
  }

  return Object.freeze({clockMs, whenShown, onChange, paused: () => hiddenSince !== null});
})();
