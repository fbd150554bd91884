// The form that makes the card theirs (the page's dialog#maker): to, from, a message with its
// counter, a headline; the card's last picture previewed as it is typed, by the greeting renderer
// in a module that never plays; the link that carries the texts, and Play. A plain script: it
// defines the global NopaLumGreetingForm, which page.js attaches to the page.
'use strict';

globalThis.NopaLumGreetingForm = (() => {
  // From a key to its preview: the first key of a pause waits this long for the next ones, and
  // keys typed while a preview is drawn are previewed together right after it.
  const kPreviewDelayMs = 10;
  const kPictureWidth = 640;
  const kPictureHeight = 480;

  // Wires the form up. HOOKS: renderer (NopaLumGreeting), link (NopaLumGreetingLink),
  // previewModule() → a promise of the module that draws the previews, play(texts) → plays the
  // card with them (called within the person's click), report (the page's window.nopalum, where
  // tests read the last preview: {texts, error, latencyMs}). Answers {open(texts)}.
  function attach({renderer, link, previewModule, play, report}) {
    const dialog = document.getElementById('maker');
    const form = document.getElementById('maker-form');
    const fields = {};
    for (const key of link.kTextKeys) fields[key] = document.getElementById(`greeting-${key}`);
    const counter = document.getElementById('greeting-message-count');
    const preview = document.getElementById('preview');
    const previewError = document.getElementById('preview-error');
    const linkBox = dialog.querySelector('.maker-link');
    const linkField = document.getElementById('greeting-link');
    const linkStatus = document.getElementById('link-status');

    // The fields hold at most the renderer's limits (in UTF-16 units, which are never fewer than
    // the characters the renderer counts).
    for (const key of link.kTextKeys) fields[key].maxLength = link.kTextLimits[key];
    fields.headline.placeholder = renderer.defaultHeadline;

    function texts() {
      const typed = {};
      for (const key of link.kTextKeys) typed[key] = fields[key].value;
      return link.fitToLimits(typed);
    }

    function showCount() {
      const count = link.characterCount(fields.message.value);
      counter.textContent = `${count} / ${link.kTextLimits.message}`;
    }

    // --- the preview: at most one drawn at a time, the newest texts next ---

    let timer = 0;
    let drawing = false;
    let again = false;
    let firstKeyAt = null;  // performance.now() of the oldest key not yet previewed

    // The renderer's message on a line of its own.
    function asSentence(message) {
      return message.charAt(0).toUpperCase() + message.slice(1);
    }

    function showPreview(shown, result, startedAt) {
      if (result.pixels) {
        const context = preview.getContext('2d');
        context.putImageData(new ImageData(result.pixels, kPictureWidth, kPictureHeight), 0, 0);
      }
      previewError.textContent = asSentence(result.error || '');
      preview.classList.toggle('stale', Boolean(result.error));
      report.preview = {
        texts: shown,
        error: result.error || null,
        latencyMs: startedAt === null ? null : performance.now() - startedAt,
      };
    }

    async function drawPreviews() {
      timer = 0;
      if (drawing) {
        again = true;
        return;
      }
      drawing = true;
      try {
        do {
          again = false;
          const startedAt = firstKeyAt;
          firstKeyAt = null;
          const shown = texts();
          let result;
          try {
            const module = await previewModule();
            await renderer.prepare(module, shown);
            result = renderer.preview(module, shown);
          } catch (error) {
            result = {error: `The preview could not be drawn: ${error.message}`};
          }
          showPreview(shown, result, startedAt);
        } while (again);
      } finally {
        drawing = false;
      }
    }

    function previewSoon() {
      if (firstKeyAt === null) firstKeyAt = performance.now();
      if (!timer) timer = setTimeout(drawPreviews, kPreviewDelayMs);
    }

    form.addEventListener('input', (event) => {
      if (event.target === linkField) return;
      if (event.target === fields.message) showCount();
      linkBox.hidden = true;
      previewSoon();
    });
    // Enter in a field neither sends the form anywhere nor closes it.
    form.addEventListener('submit', (event) => event.preventDefault());

    // --- the link, Play, closing ---

    document.getElementById('copy-link').addEventListener('click', async () => {
      const made = link.linkFor(location.href, texts());
      linkField.value = made;
      linkBox.hidden = false;
      linkBox.scrollIntoView({block: 'nearest'});
      linkStatus.textContent = '';
      try {
        await navigator.clipboard.writeText(made);
        linkStatus.textContent = 'Copied.';
      } catch (error) {
        linkStatus.textContent = 'Copy it from here.';
        linkField.focus();
        linkField.select();
      }
    });

    document.getElementById('play-greeting').addEventListener('click', () => {
      const chosen = texts();
      dialog.close();
      play(chosen);
    });

    document.getElementById('close-maker').addEventListener('click', () => dialog.close());

    function open(initial) {
      for (const key of link.kTextKeys) fields[key].value = initial[key];
      showCount();
      linkBox.hidden = true;
      dialog.showModal();
      fields.to.focus();
      previewSoon();
    }

    return {open};
  }

  return Object.freeze({attach});
})();
