// How the show's canvas fills the browser's window, by the program's rule
// (platform/host/sdl/picture_fit.h): the picture takes the largest size that fits with its aspect
// kept; a whole factor (sharp pixels) is used when it reaches at least 85 % of that size, otherwise
// the picture is scaled smoothly to the full fitting size. The rule counts device pixels, so that a
// phone's 390 x 844 CSS pixels at 3x are the 1170 x 2532 pixels it has. A plain script: it defines
// the global NopaLumScreenFit.
'use strict';

globalThis.NopaLumScreenFit = (() => {
  const kWholeFactorLeastPercent = 85;

  // The picture's size in an output of outputWidth x outputHeight pixels: {width, height,
  // wholeFactor}; zero sizes for an empty output or picture.
  function fitPicture(outputWidth, outputHeight, pictureWidth, pictureHeight) {
    if (!(outputWidth > 0 && outputHeight > 0 && pictureWidth > 0 && pictureHeight > 0)) {
      return {width: 0, height: 0, wholeFactor: false};
    }
    const factor = Math.min(Math.floor(outputWidth / pictureWidth),
                            Math.floor(outputHeight / pictureHeight));
    const reaches = (picture, output) => 100 * factor * picture >= kWholeFactorLeastPercent * output;
    if (factor >= 1 && (reaches(pictureWidth, outputWidth) || reaches(pictureHeight, outputHeight))) {
      return {width: pictureWidth * factor, height: pictureHeight * factor, wholeFactor: true};
    }
    const scale = Math.min(outputWidth / pictureWidth, outputHeight / pictureHeight);
    return {
      width: Math.min(outputWidth, Math.max(1, Math.round(pictureWidth * scale))),
      height: Math.min(outputHeight, Math.max(1, Math.round(pictureHeight * scale))),
      wholeFactor: false,
    };
  }

  // Sizes CANVAS (its backing store the picture's size) by CSS to fill the window by the rule;
  // sharp pixels only at a whole factor.
  function fitCanvas(canvas) {
    const ratio = window.devicePixelRatio || 1;
    const fit = fitPicture(Math.round(window.innerWidth * ratio),
                           Math.round(window.innerHeight * ratio), canvas.width, canvas.height);
    canvas.style.width = `${fit.width / ratio}px`;
    canvas.style.height = `${fit.height / ratio}px`;
    canvas.classList.toggle('whole-factor', fit.wholeFactor);
  }

  return Object.freeze({fitPicture, fitCanvas});
})();
