// The card as one HTML file (nopalum-card html with the built page and module), opened straight
// from the disk in Debian's chromium, as an e-mail or chat attachment is: it plays with nothing
// fetched beside it, its frames equal nopalum-render's, its sound reaches the audio graph, and a
// greeted card ends on its greeting.
//   node single_file_test.mjs CASE --page DIR --card-tool BIN --render BIN --card DIR
// Exit code 0: passed; 1: failed; 77: skipped, with the reason printed.
import { execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

import {
  check, expectCanvasEquals, framePng, openCard, renderFrames, runCase,
} from './page_session.mjs';

const kChromium = process.env.NL_CHROMIUM || '/usr/bin/chromium';
const kHeldFrames = [100, 400, 1500];
const kWholeShowTimeoutMs = 240000;
const kGreeting = ['--to', 'Zoé', '--from', 'Bo', '--message', 'Un fichier, une carte !'];

// The card in CARD packed by the card tool with the built page into FILE.
function packCard(options, card, file) {
  execFileSync(options['card-tool'], ['html', card, file, '--page', options.page],
    { stdio: ['ignore', 'ignore', 'inherit'] });
  console.log(`${file}: ${statSync(file).size} bytes`);
}

const cases = {
  // In virtual time, held frames equal nopalum-render's; the title shows the card's first
  // picture, says where to make a card, and nothing goes wrong (nothing is requested beside the
// file).
  async 'frames-equal-render'({ session, options }) {
    const frames = renderFrames(options, kHeldFrames[kHeldFrames.length - 1]);
    try {
      const page = await session.open(`?virtual&hold=${kHeldFrames.join(',')}`,
        { file: 'card.html' });
      await page.waitForFunction(() => document.getElementById('title-picture').complete &&
        document.getElementById('title-picture').naturalWidth > 0, { timeout: 60000 });
      const title = await page.evaluate(() => ({
        make: !document.getElementById('make').hidden,
        elsewhere: !document.getElementById('make-elsewhere').hidden,
      }));
      check(!title.make && title.elsewhere,
        `the form's button ${title.make ? 'shows' : 'is hidden'}, the note on making a card ` +
        `${title.elsewhere ? 'shows' : 'is hidden'}`);
      await openCard(page);
      for (const number of kHeldFrames) {
        await page.waitForFunction((n) => window.nopalum.frame === n || window.nopalum.state !== 'playing',
          { timeout: 120000, polling: 50 }, number);
        await expectCanvasEquals(page, framePng(frames, number), `frame ${number}`);
        await page.evaluate(() => window.nopalum.resume());
      }
      check(session.problems.length === 0, `problems:\n  ${session.problems.join('\n  ')}`);
    } finally {
      rmSync(frames, { recursive: true, force: true });
    }
  },

  // The sound reaches the audio graph, with nothing said against it.
  async 'sound-reaches-graph'({ session }) {
    const warnings = [];
    const page = await session.open('', { file: 'card.html' });
    page.on('console', (message) => warnings.push(message.text()));
    await openCard(page);
    await page.waitForFunction(() => window.nopalum.audioPeak > 0, { timeout: 30000, polling: 100 })
      .catch(() => {});
    const peak = await page.evaluate(() => window.nopalum.audioPeak);
    check(peak > 0 && peak <= 1, `audioPeak is ${peak} after the button`);
    const refused = warnings.filter((text) => /No audio/.test(text));
    check(refused.length === 0, `the sound did not play: ${refused.join('; ')}`);
  },

  // A card greeted by nopalum-card greet, packed as one file, ends on the same last picture as
  // nopalum-render's run of that card, at the same frame.
  async 'greeted-card-keeps-greeting'({ session, options }) {
    const card = join(options.scratch, 'greeted');
    cpSync(options.card, card, { recursive: true });
    execFileSync(options['card-tool'], ['greet', card, ...kGreeting], { stdio: ['ignore', 'ignore', 'inherit'] });
    packCard(options, card, join(options.scratch, 'greeted.html'));
    const frames = renderFrames(options, null, card);
    try {
      const last = readdirSync(frames).sort().pop();
      const page = await session.open('?virtual', { file: 'greeted.html' });
      await openCard(page);
      await page.waitForFunction(() => window.nopalum.state !== 'playing',
        { timeout: kWholeShowTimeoutMs, polling: 500 });
      const { state, frame } = await page.evaluate(() => ({ ...window.nopalum }));
      check(state === 'ended' && frame === Number.parseInt(last, 10),
        `the show ended in state ${state} at frame ${frame}, nopalum-render's at ${last}`);
      await expectCanvasEquals(page, readFileSync(join(frames, last)), 'the last picture');
      check(session.problems.length === 0, `problems:\n  ${session.problems.join('\n  ')}`);
    } finally {
      rmSync(frames, { recursive: true, force: true });
    }
  },
};

// The default card as one file, card.html, in a scratch folder that the browser opens from the
// disk.
function singleFile(options) {
  if (!options.page) return [];
  options.scratch = mkdtempSync(join(tmpdir(), 'nopalum-single-'));
  process.on('exit', () => rmSync(options.scratch, { recursive: true, force: true }));
  try {
    statSync(join(options.page, 'nopalum.wasm'));
  } catch {
    return [options.page];  // runCase skips it: no page built
  }
  packCard(options, options.card, join(options.scratch, 'card.html'));
  return [options.page];
}

runCase(cases, kChromium, singleFile, {
  serve: (options) => ({ url: `${pathToFileURL(options.scratch).href}/`, stop() {} }),
});
