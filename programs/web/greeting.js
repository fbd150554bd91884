// The greeting on the card's final picture, from the page: the renderer's own module
// (nopalum_greeting.js and .wasm, fetched the first time a greeting needs it, so that a card
// without one never downloads it), which fonts a greeting needs, fetching them (each once per
// page, from the site's fonts/ folder) handed to the renderer, the preview, and the final picture
// written into a show module's card before its show starts. Texts are
// {to, from, message, headline}: strings, '' for a text left out ('' headline: the card's own).
// Needs greeting_fonts.js (the faces and what each draws) loaded before it.
//   NopaLumGreeting.defaultHeadline          the card's own headline
//   NopaLumGreeting.fontsFor(texts)          the font files (faces) the texts need
//   NopaLumGreeting.downloadsFor(texts)      the site's files fetched for them: a face, or its
//                                            Latin part when the face draws no more of the texts
//   await NopaLumGreeting.load(readCardFile) a renderer, with the card's picture without text
//                                            from readCardFile(path) → a promise of its bytes,
//                                            or of null when the card has none (decoded by the
//                                            browser: the renderer has no picture decoders)
//   await NopaLumGreeting.prepare(renderer, texts)   those fonts handed to the renderer
//   NopaLumGreeting.preview(renderer, texts) {pixels} (640 x 480 RGBA) or {error}
//   NopaLumGreeting.apply(renderer, module, texts)   the final picture written into the show
//                                            MODULE's card: null, or why it was not
'use strict';

globalThis.NopaLumGreeting = (() => {
  const kWidth = 640;
  const kHeight = 480;
  const kSiteFonts = 'fonts/';
  const kRendererScript = 'nopalum_greeting.js';
  const kRendererCode = 'nopalum_greeting.wasm';
  const table = globalThis.NopaLumGreetingFonts;

  // The characters that stay in the cluster of the one before them, as the renderer counts them.
  const kExtendsCluster = /^[\p{M}\u200C\u200D\uFE00-\uFE0F]$/u;

  function inRanges(ranges, character) {
    let low = 0;
    let high = ranges.length - 1;
    while (low <= high) {
      const middle = (low + high) >> 1;
      if (character < ranges[middle][0]) {
        high = middle - 1;
      } else if (character > ranges[middle][1]) {
        low = middle + 1;
      } else {
        return true;
      }
    }
    return false;
  }

  // Each text with the role of its faces, in the order of the table's roles.
  function textsByRole(texts) {
    const sender = texts.from ? table.senderPrefix + texts.from : '';
    return [texts.headline || table.defaultHeadline, texts.to, texts.message, sender]
        .map((text, kind) => ({text: String(text || ''), chain: table.chains[table.roles[kind]]}));
  }

  // The clusters of a text: each character with the marks and joiners after it, as code points.
  function clustersOf(text) {
    const clusters = [];
    for (const character of text) {
      const point = character.codePointAt(0);
      if (clusters.length > 0 && kExtendsCluster.test(character)) {
        clusters[clusters.length - 1].push(point);
      } else {
        clusters.push([point]);
      }
    }
    return clusters;
  }

  // The first face of the chain that has every one of the characters, or none.
  function firstFaceDrawing(chain, characters) {
    return chain.find((file) => characters.every((point) => inRanges(table.coverage[file], point)));
  }

  // The display face always; besides it, for every cluster, the face the renderer may draw it
  // with: the first face of its text's chain that has each of its characters, and the first that
  // has them all. A character no face has needs none (the renderer names it).
  function fontsFor(texts) {
    const files = new Set([table.chains.display[0]]);
    for (const {text, chain} of textsByRole(texts)) {
      for (const cluster of clustersOf(text)) {
        const drawn = cluster.filter((point) => !inRanges(table.ignorable, point));
        for (const point of drawn) files.add(firstFaceDrawing(chain, [point]));
        files.add(firstFaceDrawing(chain, drawn));
      }
    }
    files.delete(undefined);
    return [...files];
  }

  // The site's file FACE is fetched from for the texts: its Latin part (greeting_font_parts.py),
  // which draws those characters as the face does, unless the face draws a character of a text
  // of its chains that the part lacks; then the whole face.
  function fileOf(face, texts) {
    const part = table.parts[face];
    if (!part) return face;
    const beyondPart = (point) =>
      inRanges(table.coverage[face], point) && !inRanges(part.coverage, point);
    const needsWhole = textsByRole(texts).some(({text, chain}) => chain.includes(face) &&
        [...text].some((character) => beyondPart(character.codePointAt(0))));
    return needsWhole ? face : part.file;
  }

  // Each face the texts need, with the site's file it is fetched from.
  function facesAndFiles(texts) {
    return fontsFor(texts).map((face) => ({face, file: fileOf(face, texts)}));
  }

  function downloadsFor(texts) {
    return facesAndFiles(texts).map(({file}) => file);
  }

  // The bytes of the site's file at ADDRESS; else an Error that says what failed.
  async function fetchBytes(address) {
    const response = await fetch(address);
    if (!response.ok) throw new Error(`${response.status} ${response.statusText}`.trim());
    return new Uint8Array(await response.arrayBuffer());
  }

  // Each font's bytes, fetched once per page.
  const fetched = new Map();
  function fetchFont(file) {
    if (!fetched.has(file)) {
      fetched.set(file, fetchBytes(kSiteFonts + file).catch((error) => {
        fetched.delete(file);
        throw new Error(`The font ${file} could not be downloaded (${error.message}).`);
      }));
    }
    return fetched.get(file);
  }

  // The renderer's script, added to the page once; its factory is NopaLumGreetingModule.
  let script = null;
  function loadScript() {
    script = script || new Promise((resolve, reject) => {
      const element = document.createElement('script');
      element.src = kRendererScript;
      element.onload = () => resolve(globalThis.NopaLumGreetingModule);
      element.onerror = () => {
        element.remove();
        script = null;
        reject(new Error(`${kRendererScript} could not be downloaded.`));
      };
      document.head.append(element);
    });
    return script;
  }

  async function load(readCardFile) {
    const code = fetchBytes(kRendererCode).catch((error) => {
      throw new Error(`${kRendererCode} could not be downloaded (${error.message}).`);
    });
    const [makeRenderer, wasmBinary] = await Promise.all([loadScript(), code]);
    let renderer = null;
    try {
      renderer = await makeRenderer({wasmBinary, print: (text) => console.log(text),
                                     printErr: (text) => console.warn(text)});
    } catch (error) {
      throw new Error(`${kRendererCode} could not be started (${error.message || error}).`);
    }
    const path = renderer.ccall('nl_greeting_background_path', 'string', [], []);
    const background = await readCardFile(path);
    if (background) setBackground(renderer, await decodedPicture(path, background));
    return renderer;
  }

  // The picture file's BYTES decoded by the browser, colours as they are in the file (the pixels
  // libjpeg-turbo gives the native renderer): an ImageData. Else an Error naming PATH.
  async function decodedPicture(path, bytes) {
    try {
      const picture = await createImageBitmap(new Blob([bytes]),
          {colorSpaceConversion: 'none', premultiplyAlpha: 'none'});
      const canvas = document.createElement('canvas');
      canvas.width = picture.width;
      canvas.height = picture.height;
      const context = canvas.getContext('2d', {willReadFrequently: true});
      context.drawImage(picture, 0, 0);
      picture.close();
      return context.getImageData(0, 0, canvas.width, canvas.height);
    } catch (error) {
      throw new Error(`${path} could not be read as a picture (${error.message}).`);
    }
  }

  // USE(pointer) with a copy of BYTES in the renderer's memory, freed after.
  function withCopyIn(renderer, bytes, use) {
    const pointer = renderer._malloc(bytes.length);
    try {
      renderer.HEAPU8.set(bytes, pointer);
      return use(pointer);
    } finally {
      renderer._free(pointer);
    }
  }

  // The background's pixels copied into the renderer, which says (when it draws) if it cannot
  // write on them.
  function setBackground(renderer, picture) {
    withCopyIn(renderer, picture.data, (pointer) => renderer.ccall('nl_greeting_set_background',
        'number', ['number', 'number', 'number'], [pointer, picture.width, picture.height]));
  }

  // For each renderer, the site's file each face was handed over from.
  const handedOver = new WeakMap();

  // The fonts the texts need, fetched and handed to the renderer, each once: a face's Latin part
  // is replaced by the whole face when a text needs more of it, never the other way.
  async function prepare(renderer, texts) {
    if (!handedOver.has(renderer)) handedOver.set(renderer, new Map());
    const handed = handedOver.get(renderer);
    const lacking = ({face, file}) => handed.get(face) !== face && handed.get(face) !== file;
    const wanted = facesAndFiles(texts).filter(lacking);
    const fonts = await Promise.all(wanted.map(({file}) => fetchFont(file)));
    wanted.forEach(({face, file}, i) => {
      if (!lacking({face, file})) return;
      withCopyIn(renderer, fonts[i], (pointer) => renderer.ccall('nl_greeting_add_font', null,
          ['string', 'string', 'number', 'number'],
          [face, kSiteFonts + file, pointer, fonts[i].length]));
      handed.set(face, file);
    });
  }

  // Calls ENTRY of the renderer with the four texts as UTF-8 in its own memory (texts of any
  // length: the renderer says which is too long); answers its message, or '' when it has none.
  function render(renderer, entry, texts) {
    const encoder = new TextEncoder();
    const pointers = [texts.headline, texts.to, texts.message, texts.from].map((text) => {
      const bytes = encoder.encode(String(text || ''));
      const pointer = renderer._malloc(bytes.length + 1);
      renderer.HEAPU8.set(bytes, pointer);
      renderer.HEAPU8[pointer + bytes.length] = 0;
      return pointer;
    });
    try {
      const message = renderer.ccall(entry, 'number', ['number', 'number', 'number', 'number'],
          pointers);
      return message ? renderer.UTF8ToString(message) : '';
    } finally {
      pointers.forEach((pointer) => renderer._free(pointer));
    }
  }

  function preview(renderer, texts) {
    const error = render(renderer, 'nl_greeting_preview', texts);
    if (error) return {error};
    const pointer = renderer.ccall('nl_greeting_rgba', 'number', [], []);
    return {pixels: new Uint8ClampedArray(renderer.HEAPU8.buffer, pointer, kWidth * kHeight * 4).slice()};
  }

  function apply(renderer, module, texts) {
    const error = render(renderer, 'nl_greeting_final_picture', texts);
    if (error) return error;
    const pointer = renderer.ccall('nl_greeting_jpeg', 'number', [], []);
    const size = renderer.ccall('nl_greeting_jpeg_size', 'number', [], []);
    const path = renderer.ccall('nl_greeting_final_picture_path', 'string', [], []);
    try {
      module.FS.writeFile(path, renderer.HEAPU8.subarray(pointer, pointer + size));
    } catch (error) {
      return `${path} could not be written.`;
    }
    return null;
  }

  return {defaultHeadline: table.defaultHeadline, fontsFor, downloadsFor, load, prepare, preview,
          apply};
})();
