// The greeting on the card's final picture, from the page: which fonts a greeting needs, fetching
// them (each once per page, from the site's fonts/ folder) into a module, the preview, and the
// final picture written into the module's card before the show starts. Texts are
// {to, from, message, headline}: strings, '' for a text left out ('' headline: the card's own).
// Needs greeting_fonts.js (the faces and what each draws) loaded before it.
//   NopaLumGreeting.defaultHeadline          the card's own headline
//   NopaLumGreeting.fontsFor(texts)          the font files the texts need
//   await NopaLumGreeting.prepare(module, texts)   those fonts in the module's /fonts
//   NopaLumGreeting.preview(module, texts)   {pixels} (640 x 480 RGBA) or {error}
//   NopaLumGreeting.apply(module, texts)     null, or why the picture was not written
'use strict';

globalThis.NopaLumGreeting = (() => {
  const kWidth = 640;
  const kHeight = 480;
  const kSiteFonts = 'fonts/';
  const kModuleFonts = '/fonts';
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

  // Each font's bytes, fetched once per page.
  const fetched = new Map();
  function fetchFont(file) {
    if (!fetched.has(file)) {
      const bytes = fetch(kSiteFonts + file).then((response) => {
        if (!response.ok) throw new Error(`${response.status} ${response.statusText}`.trim());
        return response.arrayBuffer();
      }).then((buffer) => new Uint8Array(buffer)).catch((error) => {
        fetched.delete(file);
        throw new Error(`The font ${file} could not be downloaded (${error.message}).`);
      });
      fetched.set(file, bytes);
    }
    return fetched.get(file);
  }

  function moduleHas(module, path) {
    return module.FS.analyzePath(path).exists;
  }

  async function prepare(module, texts) {
    const files = fontsFor(texts);
    const fonts = await Promise.all(files.map(fetchFont));
    module.FS.mkdirTree(kModuleFonts);
    let added = false;
    files.forEach((file, i) => {
      const path = `${kModuleFonts}/${file}`;
      if (moduleHas(module, path)) return;
      module.FS.writeFile(path, fonts[i]);
      added = true;
    });
    if (added) module.ccall('nl_greeting_fonts_changed', null, [], []);
  }

  // Calls ENTRY of the module with the four texts as UTF-8 in its own memory (texts of any
  // length: the renderer says which is too long); answers its message, or '' when it has none.
  function render(module, entry, texts) {
    const encoder = new TextEncoder();
    const pointers = [texts.headline, texts.to, texts.message, texts.from].map((text) => {
      const bytes = encoder.encode(String(text || ''));
      const pointer = module._malloc(bytes.length + 1);
      module.HEAPU8.set(bytes, pointer);
      module.HEAPU8[pointer + bytes.length] = 0;
      return pointer;
    });
    try {
      const message = module.ccall(entry, 'number', ['number', 'number', 'number', 'number'],
          pointers);
      return message ? module.UTF8ToString(message) : '';
    } finally {
      pointers.forEach((pointer) => module._free(pointer));
    }
  }

  function preview(module, texts) {
    const error = render(module, 'nl_greeting_preview', texts);
    if (error) return {error};
    const pointer = module.ccall('nl_greeting_rgba', 'number', [], []);
    return {pixels: new Uint8ClampedArray(module.HEAPU8.buffer, pointer, kWidth * kHeight * 4).slice()};
  }

  function apply(module, texts) {
    return render(module, 'nl_greeting_apply', texts) || null;
  }

  return {defaultHeadline: table.defaultHeadline, fontsFor, prepare, preview, apply};
})();
