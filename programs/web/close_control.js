// The close control of a touch screen, where there is no Escape key: a tap (or a click) anywhere
// during the show shows a small button for three seconds, and a tap on it ends the show as Escape
// does. A plain script: it defines the global NopaLumCloseControl.
'use strict';

globalThis.NopaLumCloseControl = (() => {
  const kShownMs = 3000;

  // BUTTON: the control, hidden at first. playing(): whether the show runs. close(): ends the show.
  // Answers {hide()}.
  function attach({button, playing, close}) {
    let timer = 0;

    function hide() {
      clearTimeout(timer);
      timer = 0;
      button.hidden = true;
    }

    function showForAWhile() {
      clearTimeout(timer);
      button.hidden = false;
      timer = setTimeout(hide, kShownMs);
    }

    document.addEventListener('pointerdown', (event) => {
      if (event.target === button || !playing()) return;
      showForAWhile();
    });
    button.addEventListener('click', () => {
      hide();
      if (playing()) close();
    });
    return Object.freeze({hide});
  }

  return Object.freeze({attach});
})();
