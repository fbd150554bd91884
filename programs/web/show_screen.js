// The screen while the show plays: full screen where the browser allows it (else the show fills
// the window as it is), Escape kept for the show there (a long press still leaves full screen),
// and a wake lock so that a phone does not dim and lock in the middle of the show. The browser
// drops a wake lock whenever the page is hidden, so it is asked for again when the page shows
// again. Every refusal is silent: the show plays all the same. A plain script: it defines the
// global NopaLumShowScreen.
'use strict';

globalThis.NopaLumShowScreen = (() => {
  let playing = false;
  let wakeLock = null;
  let enteredFullScreen = false;

  // Calls FN and answers its promise; a missing API or a refusal, thrown or rejected, is ignored.
  function quietly(fn) {
    try {
      return Promise.resolve(fn()).catch(() => null);
    } catch (error) {
      return Promise.resolve(null);
    }
  }

  async function holdWakeLock() {
    if (!playing || wakeLock || !navigator.wakeLock) return;
    const lock = await quietly(() => navigator.wakeLock.request('screen'));
    if (!lock) return;
    if (!playing) {
      quietly(() => lock.release());
      return;
    }
    wakeLock = lock;
    lock.addEventListener('release', () => {
      if (wakeLock === lock) wakeLock = null;
    });
  }

  async function enterFullScreen() {
    const root = document.documentElement;
    if (document.fullscreenElement || !root.requestFullscreen) return;
    await quietly(() => root.requestFullscreen({navigationUI: 'hide'}));
    enteredFullScreen = document.fullscreenElement !== null;
    if (enteredFullScreen && navigator.keyboard && navigator.keyboard.lock) {
      quietly(() => navigator.keyboard.lock(['Escape']));
    }
  }

  // Called from the click that starts the show, while the browser still counts it as the
  // person's gesture.
  function enter() {
    playing = true;
    enterFullScreen();
    holdWakeLock();
  }

  // The show ended: the wake lock goes, and full screen if the show asked for it.
  function leave() {
    playing = false;
    if (wakeLock) {
      const lock = wakeLock;
      wakeLock = null;
      quietly(() => lock.release());
    }
    if (enteredFullScreen && document.fullscreenElement) {
      if (navigator.keyboard && navigator.keyboard.unlock) quietly(() => navigator.keyboard.unlock());
      quietly(() => document.exitFullscreen());
    }
    enteredFullScreen = false;
  }

  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'visible') holdWakeLock();
  });

  return Object.freeze({enter, leave, holdsWakeLock: () => wakeLock !== null});
})();
