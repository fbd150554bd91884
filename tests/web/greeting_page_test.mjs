// The greeting in the card's page, in Debian's chromium: the form that makes the card theirs, the
// link it gives, and a page opened with a link, whatever its fragment holds.
//   node greeting_page_test.mjs CASE --page DIR [--render BIN --card-tool BIN --card DIR]
// Exit code 0: passed; 1: failed; 77: skipped, with the reason printed (no chromium, no page
// built, no puppeteer-core installed, a page without the greeting renderer).
import { execFileSync } from 'node:child_process';
import { cpSync, existsSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import {
  CaseSkipped, check, compareCanvasWith, openCard, runCase, skip,
} from './page_session.mjs';

const kChromium = process.env.NL_CHROMIUM || '/usr/bin/chromium';
const kWholeShowTimeoutMs = 240000;
const kBackground = 'Greeting/background.jpg';  // the card's last picture without its words
const kFinalPicture = 'Artworks/bonanniv.jpg';
const kNotWrittenYet = 'cannot write the greeting into the card yet';

// What the round trip types: characters the fragment must encode, a name in a script the display
// face lacks, the card's own headline left to the placeholder.
const kTyped = { to: 'Zoé', from: 'سلمى & Bo', message: 'Bonne fête ! 100% <3 #joie', headline: '' };

// The form's fields in the order Tab visits them, with what each is called out loud.
const kFocusOrder = [
  { id: 'greeting-to', name: 'To' },
  { id: 'greeting-from', name: 'From' },
  { id: 'greeting-message', name: 'Message' },
  { id: 'greeting-headline', name: 'Headline' },
  { id: 'copy-link', name: 'Copy link' },
  { id: 'play-greeting', name: 'Play' },
  { id: 'close-maker', name: 'Close' },
];

// Links nobody made with the form. Each one opens the card (its texts reaching the page only as
// text) and plays it; `to` is the name the title should show, '' for the page's own title.
const kHostileLinks = [
  { name: 'markup in every text',
    fragment: '#to=%3Cimg%20src%3Dx%20onerror%3D%22window.injected%3D1%22%3E' +
      '&from=%3Cscript%3Ewindow.injected%3D1%3C%2Fscript%3E&message=%3Cb%3Ebold%3C%2Fb%3E',
    to: '<img src=x onerror="window.injected=1">' },
  { name: 'invalid percent-encoding', fragment: '#to=%E2%82&from=%zz&message=100%', to: '' },
  { name: 'a repeated key keeps its first value', fragment: '#to=Ana&to=Eve&to=%3Cb%3E', to: 'Ana' },
  { name: 'unknown keys only', fragment: '#photo=https%3A%2F%2Fexample.com%2Fa.jpg&name=Eve', to: '' },
  { name: 'an over-long name is cut', fragment: `#to=${'W'.repeat(5000)}`, to: 'W'.repeat(100) },
  { name: 'a right-to-left override in the name', fragment: '#to=%E2%80%AEevE', to: '\u202EevE' },
  { name: 'a name of spaces only', fragment: '#to=%20%20+&from=Bo', to: '' },
];

// A link whose texts the renderer refuses: the card plays with its own last picture, the page
// says why under the title.
const kRefusedLink = { fragment: '#to=Ana&message=Joyeux%20anniversaire%20%F0%9F%8E%82', says: 'U+1F382' };

async function title(page) {
  return page.evaluate(() => ({
    heading: document.getElementById('title-heading').textContent,
    page: document.title,
    markup: document.querySelectorAll('#title-heading *:not(bdi), #greeting-note *').length,
    note: document.getElementById('greeting-note').hidden ? null
      : document.getElementById('greeting-note').textContent,
    injected: window.injected === 1,
  }));
}

// The title once the next module is made and its greeting drawn (or refused).
async function readyTitle(page) {
  await page.waitForSelector('#title-picture[src]', { timeout: 60000 });
  await page.waitForFunction(() => window.nopalum.greetingSettled, { timeout: 60000 });
  return title(page);
}

// A page whose module cannot yet write a greeting into its card says so for every greeting: the
// cases that need the greeting on the card are skipped there, with the reason.
function skipWithoutWrittenGreetings(error) {
  if (error && error.includes(kNotWrittenYet)) throw new CaseSkipped(`the page's module says: ${error}`);
}

// Until the show has presented COUNT frames, or stopped before.
async function playFrames(page, count) {
  await page.waitForFunction((n) => ['ended', 'error'].includes(window.nopalum.state) || window.nopalum.frame >= n,
    { timeout: 60000, polling: 50 }, count);
}

async function waitForPreviewOf(page, texts) {
  await page.waitForFunction((wanted) => {
    const shown = window.nopalum.preview;
    return shown && JSON.stringify(shown.texts) === wanted;
  }, { timeout: 30000, polling: 10 }, JSON.stringify(texts));
  return page.evaluate(() => window.nopalum.preview);
}

async function typeGreeting(page, texts) {
  for (const [key, text] of Object.entries(texts)) {
    if (text !== '') await page.type(`#greeting-${key}`, text);
  }
}

// The last frame nopalum-render presents of a copy of CARD greeted by `nopalum-card greet` with
// TEXTS; null when the card tool has no greet command.
function nativeFinalFrame(options, texts) {
  const scratch = mkdtempSync(join(tmpdir(), 'nopalum-web-greeted-'));
  try {
    const card = join(scratch, 'card');
    cpSync(options.card, card, { recursive: true });
    const words = ['greet', card];
    for (const [key, text] of Object.entries(texts)) {
      if (text !== '') words.push(`--${key}`, text);
    }
    try {
      execFileSync(options['card-tool'], words, { stdio: ['ignore', 'ignore', 'pipe'] });
    } catch (error) {
      if (/unknown command greet/.test(String(error.stderr))) return null;
      throw new Error(`nopalum-card greet failed: ${error.stderr}`);
    }
    const frames = join(scratch, 'frames');
    execFileSync(options.render, ['--quiet', '--card', card, '--frames', frames],
      { stdio: ['ignore', 'ignore', 'inherit'] });
    const last = readdirSync(frames).sort().pop();
    return { number: Number.parseInt(last, 10), png: readFileSync(join(frames, last)) };
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
}

const cases = {
  // ?make, the texts typed, "Copy link", the link opened in a new page: the title is for the
  // name, and the show played to its end leaves the same last picture as the native card tool's
  // greeting of the same texts played by nopalum-render.
  async 'link-round-trip'({ session, options }) {
    const form = await session.open('?virtual&make');
    // All but the last key typed at once, then the last one on its own.
    const allButLast = { ...kTyped, message: kTyped.message.slice(0, -1) };
    await typeGreeting(form, allButLast);
    const typing = await waitForPreviewOf(form, allButLast);
    await form.type('#greeting-message', kTyped.message.slice(-1));
    const preview = await waitForPreviewOf(form, kTyped);
    check(preview.error === null, `the preview of ${JSON.stringify(kTyped)} says: ${preview.error}`);
    console.log(`preview: ${preview.latencyMs.toFixed(1)} ms from a key to its preview, ` +
      `${typing.latencyMs.toFixed(1)} ms from the oldest key of a burst to theirs`);
    await form.click('#copy-link');
    await form.waitForSelector('#greeting-link', { visible: true });
    const link = await form.$eval('#greeting-link', (field) => field.value);
    const base = `${session.url}index.html`;
    check(link.startsWith(`${base}?virtual#`) && !/[?&]make\b/.test(link),
      `the link is ${link}, not this page's address without ?make with a fragment`);

    const played = await session.open(link.slice(base.length));
    const shown = await readyTitle(played);
    skipWithoutWrittenGreetings(shown.note);
    check(shown.heading === `For ${kTyped.to}` && shown.page === `For ${kTyped.to}`,
      `the linked page's title reads "${shown.heading}", its page title "${shown.page}"`);
    check(shown.note === null, `the linked page says: ${shown.note}`);
    await openCard(played);
    await played.waitForFunction(() => window.nopalum.state !== 'playing',
      { timeout: kWholeShowTimeoutMs, polling: 500 });
    const { state, frame } = await played.evaluate(() => ({ ...window.nopalum }));
    check(state === 'ended', `the linked card ended in state ${state} at frame ${frame}`);

    const native = nativeFinalFrame(options, kTyped);
    if (native) {
      check(frame === native.number, `the page's show ended at frame ${frame}, nopalum-render's at ${native.number}`);
      const result = await compareCanvasWith(played, native.png);
      check(result.differing === 0, `the last picture differs from the native greeting's in ` +
        `${result.differing} pixels (largest difference ${result.largest}, first at ${JSON.stringify(result.first)})`);
    } else {
      // Without the native command the page's own preview stands in: the show's picture went
      // through a JPEG, so it is only close to it.
      const png = Buffer.from((await form.$eval('#preview', (c) => c.toDataURL('image/png'))).split(',')[1], 'base64');
      const result = await compareCanvasWith(played, png);
      console.log(`no nopalum-card greet: compared with the preview, mean difference ${result.mean.toFixed(2)}, ` +
        `largest ${result.largest}`);
      check(result.differing >= 0 && result.mean < 2, `the last picture is far from the preview: ${JSON.stringify(result)}`);
    }
    check(session.problems.length === 0, `console errors:\n  ${session.problems.join('\n  ')}`);
  },

  // "Play" in the form plays the card with its texts at once: the address becomes their link
  // (so that "Play again" and a reload carry them) and the page's title says who it is for.
  async 'form-play-carries-texts'({ session }) {
    const page = await session.open('?virtual&make');
    const typed = { to: 'Ana', from: '', message: 'Feliz cumpleaños', headline: '' };
    await typeGreeting(page, typed);
    await page.click('#play-greeting');
    await playFrames(page, 60);
    const shown = await page.evaluate(() => ({
      state: window.nopalum.state, error: window.nopalum.greetingError, title: document.title,
      hash: location.hash, search: location.search, dialogOpen: document.getElementById('maker').open,
    }));
    skipWithoutWrittenGreetings(shown.error);
    check(shown.state === 'playing' && !shown.dialogOpen, `after Play: ${JSON.stringify(shown)}`);
    check(shown.error === null, `the form's greeting was not drawn: ${shown.error}`);
    check(shown.title === 'For Ana' && shown.search === '?virtual' &&
      shown.hash === '#to=Ana&message=Feliz%20cumplea%C3%B1os', `after Play: ${JSON.stringify(shown)}`);
    check(session.problems.length === 0, `console errors:\n  ${session.problems.join('\n  ')}`);
  },

  // Fragments from anywhere: the title shows their name as text, nothing of them becomes markup
  // or runs, and the card plays.
  async 'hostile-links-play'({ session }) {
    for (const link of kHostileLinks) {
      const page = await session.open(`?virtual${link.fragment}`);
      const shown = await readyTitle(page);
      const wanted = link.to === '' ? 'Nopa Lum!' : `For ${link.to}`;
      check(shown.heading === wanted && shown.page === wanted,
        `${link.name}: the title reads "${shown.heading}" and the page's "${shown.page}", not "${wanted}"`);
      check(shown.markup === 0 && !shown.injected, `${link.name}: the fragment became markup`);
      await openCard(page);
      await playFrames(page, 60);
      const { state, frame } = await page.evaluate(() => ({ ...window.nopalum }));
      check(state === 'playing', `${link.name}: the card stopped in state ${state} at frame ${frame}`);
      await page.close();
    }
    check(session.problems.length === 0, `console errors:\n  ${session.problems.join('\n  ')}`);
  },

  // Another link opened in the same tab changes only the fragment, so the page stays: its title
  // and the greeting of the card it plays follow the new link.
  async 'another-link-in-the-same-tab'({ session }) {
    const page = await session.open(`?virtual${kRefusedLink.fragment}`);
    const refused = await readyTitle(page);
    skipWithoutWrittenGreetings(refused.note);
    check(refused.note !== null, 'the first link\'s greeting was not refused');
    await page.evaluate(() => { location.hash = '#to=Eve&message=Bon%20anniversaire'; });
    await page.waitForFunction(() => document.getElementById('greeting-note').hidden,
      { timeout: 30000 }).catch(() => {});
    const shown = await title(page);
    check(shown.heading === 'For Eve' && shown.page === 'For Eve' && shown.note === null,
      `after the second link: ${JSON.stringify(shown)}`);
  },

  // Texts the renderer refuses: the page says why under the title, quietly, and the card plays.
  async 'refused-link-plays-own-picture'({ session }) {
    const page = await session.open(`?virtual${kRefusedLink.fragment}`);
    const shown = await readyTitle(page);
    skipWithoutWrittenGreetings(shown.note);
    check(shown.note !== null && shown.note.includes(kRefusedLink.says),
      `the page says ${JSON.stringify(shown.note)}, not why the greeting was refused (${kRefusedLink.says})`);
    check(shown.heading === 'For Ana', `the title reads "${shown.heading}"`);
    await openCard(page);
    await playFrames(page, 60);
    const { state } = await page.evaluate(() => ({ ...window.nopalum }));
    check(state === 'playing', `the card stopped in state ${state}`);
    check(session.problems.length === 0, `console errors:\n  ${session.problems.join('\n  ')}`);
  },

  // The form by keyboard: ?make opens it on its first field, Tab visits every field and button in
  // reading order, each named by its label; the counter follows the message; Escape closes it and
  // gives the focus back to the button that opens it, which opens it again.
  async 'form-by-keyboard'({ session }) {
    const page = await session.open('?make');
    await page.waitForSelector('#maker[open]', { timeout: 10000 });
    const visited = [];
    for (let i = 0; i < kFocusOrder.length; ++i) {
      if (i > 0) await page.keyboard.press('Tab');
      const focused = await page.evaluate(() => document.activeElement.id);
      const node = await page.accessibility.snapshot({ root: await page.$(`#${focused}`) });
      visited.push({ id: focused, name: node && node.name });
    }
    check(JSON.stringify(visited) === JSON.stringify(kFocusOrder),
      `Tab visits ${JSON.stringify(visited)}`);
    await page.focus('#greeting-message');
    await page.keyboard.type('Joyeux 🎂 anniversaire');
    const count = await page.$eval('#greeting-message-count', (counter) => counter.textContent);
    check(count === '21 / 300', `the counter says "${count}" for 21 characters`);
    const error = await page.waitForFunction(() => document.getElementById('preview-error').textContent,
      { timeout: 30000 }).then((handle) => handle.jsonValue());
    check(error.includes('U+1F382'), `under the form: "${error}"`);
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => !document.getElementById('maker').open &&
      document.activeElement.id === 'make', { timeout: 5000 }).catch(() => {});
    const afterEscape = await page.evaluate(() => document.activeElement.id);
    check(afterEscape === 'make', `after Escape the focus is on "${afterEscape}"`);
    await page.keyboard.press('Enter');
    await page.waitForSelector('#maker[open]', { timeout: 5000 });
    const reopened = await page.evaluate(() => document.activeElement.id);
    check(reopened === 'greeting-to', `the form opened again with the focus on "${reopened}"`);
  },

  // On a phone's screen and a laptop's the form fits the width, and each field and button can be
  // scrolled to and seen whole.
  async 'form-fits-the-screen'({ session }) {
    for (const screen of [{ width: 390, height: 844, isMobile: true, hasTouch: true },
      { width: 1366, height: 768 }]) {
      const page = await session.open('?make');
      await page.setViewport(screen);
      await page.waitForSelector('#maker[open]', { timeout: 10000 });
      const cut = await page.evaluate((ids) => {
        const dialog = document.getElementById('maker');
        const wrong = [];
        if (dialog.scrollWidth > dialog.clientWidth) wrong.push(`the form scrolls sideways (${dialog.scrollWidth}px)`);
        for (const id of ids) {
          const element = document.getElementById(id);
          element.scrollIntoView({ block: 'nearest' });
          const box = element.getBoundingClientRect();
          if (Math.round(box.left) < 0 || Math.round(box.right) > innerWidth || Math.round(box.top) < 0 ||
              Math.round(box.bottom) > innerHeight) {
            wrong.push(`${id} at ${Math.round(box.left)},${Math.round(box.top)}-${Math.round(box.right)},${Math.round(box.bottom)}`);
          }
        }
        return wrong;
      }, [...kFocusOrder.map((field) => field.id), 'preview']);
      check(cut.length === 0, `at ${screen.width} x ${screen.height}: ${cut.join('; ')}`);
      await page.close();
    }
  },
};

// The cases write a greeting on the card's last picture without text (Greeting/background.jpg),
// which every card made since greetings has.
function greetablePage(options) {
  if (!options.page || !existsSync(join(options.page, 'index.html'))) return;
  if (!existsSync(join(options.page, 'greeting.js'))) {
    skip(`the page in ${options.page} has no greeting renderer (greeting.js)`);
  }
  if (!existsSync(join(options.card, kBackground))) {
    skip(`the card in ${options.card} has no ${kBackground} to write a greeting on`);
  }
}

runCase(cases, kChromium, (options) => {
  greetablePage(options);
  return [options.page];
});
