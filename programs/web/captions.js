// The card's captions in the page: a "CC" button on the show that chooses their language (at
// first the first of the browser's languages that the card has, else none) or none; the caption
// of the clip that sounds as text over the canvas, and the same text in a live region that screen
// readers read as each line is spoken. The module says which clip sounds before each frame that
// changes it (page_captions.cpp). A plain script: it defines the global NopaLumCaptions, which
// page.js attaches to the page.
'use strict';

globalThis.NopaLumCaptions = (() => {
  const kSizeOfHeight = 1 / 18;    // the text's size for the canvas's height, as in the program
  const kMarginOfHeight = 0.04;    // below the text, over the canvas
  const kColumnOfWidth = 0.9;

  function primarySubtag(tag) {
    return tag.split(/[-_]/)[0].toLowerCase();
  }

  // The card's tag that a browser language takes: the same tag in any case, else the first with
  // the same first subtag ("fr-CA" takes "fr"; "fr" takes "fr-BE" when the card has no "fr").
  function cardTagFor(wanted, tags) {
    const lower = wanted.toLowerCase();
    return tags.find((tag) => tag.toLowerCase() === lower) ||
        tags.find((tag) => primarySubtag(tag) === primarySubtag(wanted)) || '';
  }

  // The first of the browser's LANGUAGES that the card's TAGS have, or '' for none.
  function chooseLanguage(languages, tags) {
    for (const wanted of languages) {
      const tag = cardTagFor(wanted, tags);
      if (tag) return tag;
    }
    return '';
  }

  // The module's table of the card's captions: Map(tag → {clip: text}); empty when the module has
  // none to give.
  function readTable(module) {
    try {
      const table = JSON.parse(module.ccall('nl_caption_table', 'string', [], []));
      return new Map(table.map(({tag, lines}) => [tag, lines]));
    } catch (error) {
      console.warn('No captions:', error);
      return new Map();
    }
  }

  function languageName(tag) {
    try {
      return new Intl.DisplayNames(navigator.languages, {type: 'language'}).of(tag) || tag;
    } catch (error) {
      return tag;
    }
  }

  function element(tag, id) {
    const made = document.createElement(tag);
    made.id = id;
    made.hidden = true;
    document.body.append(made);
    return made;
  }

  // SCREEN: the show's canvas, which the text lies over. REPORT: the page's window.nopalum, where
  // tests read {language, languages}. Answers {start(module), show(clip), stop()}.
  function attach({screen, report}) {
    const button = element('button', 'captions-button');
    button.type = 'button';
    const text = element('div', 'caption-text');
    text.dir = 'auto';
    text.setAttribute('aria-hidden', 'true');  // the live region says it
    const live = element('div', 'caption-live');
    live.hidden = false;
    live.className = 'visually-hidden';
    live.setAttribute('aria-live', 'polite');
    live.setAttribute('aria-atomic', 'true');

    let table = new Map();
    let chosen = null;  // the person's choice, kept for the next run; null until they make one
    let language = '';
    let clip = '';
    report.captions = {language, languages: []};

    function place() {
      const box = screen.getBoundingClientRect();
      text.style.left = `${box.left + box.width / 2}px`;
      text.style.bottom = `${window.innerHeight - box.bottom + box.height * kMarginOfHeight}px`;
      text.style.maxWidth = `${box.width * kColumnOfWidth}px`;
      text.style.fontSize = `${box.height * kSizeOfHeight}px`;
    }

    function refresh() {
      const lines = table.get(language);
      const caption = lines && Object.hasOwn(lines, clip) ? lines[clip] : '';
      if (caption) place();
      text.textContent = caption;
      text.hidden = caption === '';
      if (live.textContent !== caption) live.textContent = caption;
    }

    function choose(tag) {
      language = tag;
      report.captions.language = tag;
      button.textContent = tag ? `CC ${tag}` : 'CC';
      button.setAttribute('aria-pressed', String(tag !== ''));
      button.setAttribute('aria-label', `Captions: ${tag ? languageName(tag) : 'off'}`);
      button.title = button.getAttribute('aria-label');
      refresh();
    }

    // Each click takes the next language, then none, then the first again.
    button.addEventListener('click', () => {
      const order = [...table.keys(), ''];
      chosen = order[(order.indexOf(language) + 1) % order.length];
      choose(chosen);
    });
    // Enter and Space work the button, not the show.
    button.addEventListener('keydown', (event) => event.stopPropagation());
    button.addEventListener('keyup', (event) => event.stopPropagation());
    window.addEventListener('resize', () => {
      if (!text.hidden) place();
    });

    return Object.freeze({
      start(module) {
        table = readTable(module);
        const tags = [...table.keys()];
        report.captions.languages = tags;
        clip = '';
        button.hidden = tags.length === 0;
        const browser = navigator.languages && navigator.languages.length > 0 ?
            navigator.languages : [navigator.language || ''];
        choose(chosen !== null && (chosen === '' || table.has(chosen)) ?
            chosen : chooseLanguage(browser, tags));
      },
      show(clipName) {
        clip = clipName;
        refresh();
      },
      stop() {
        clip = '';
        refresh();
        button.hidden = true;
      },
    });
  }

  return Object.freeze({attach, chooseLanguage});
})();
