// Which font files a greeting needs (programs/web/greeting.js's fontsFor over the page's table of
// the faces, greeting_fonts.js), on a table of greetings: the display face always, a fallback face
// only for a text whose characters need it, with the face of that text's role.
//   node greeting_fonts_test.mjs PAGE_FOLDER
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { runInThisContext } from 'node:vm';

const kPage = process.argv[2];
const kTable = join(kPage || '', 'greeting_fonts.js');
if (!existsSync(kTable)) {
  console.log(`SKIPPED: no ${kTable} (make web builds it)`);
  process.exit(77);
}
const kScript = join(dirname(fileURLToPath(import.meta.url)), '../../programs/web/greeting.js');
for (const script of [kTable, kScript]) {
  runInThisContext(readFileSync(script, 'utf8'), { filename: script });
}
const greeting = globalThis.NopaLumGreeting;
const texts = (given) => ({ to: '', from: '', message: '', headline: '', ...given });

test('the fonts a greeting needs', async (t) => {
  const cases = [
    { name: 'no texts: the default headline', given: {}, want: ['Comfortaa-Bold.ttf'] },
    { name: 'Latin with every diacritic, Greek and Cyrillic: the display face draws them',
      given: { to: 'Zoë Łukasiewicz Ελένη Анна', from: 'Ærøskøbing', message: 'Ça se fête, Đặng!' },
      want: ['Comfortaa-Bold.ttf'] },
    { name: 'an Arabic name: the bold Arabic face only',
      given: { to: 'ليلى' }, want: ['Comfortaa-Bold.ttf', 'NotoSansArabic-Bold.ttf'] },
    { name: 'an Arabic message: the regular Arabic face only',
      given: { message: 'عيد ميلاد سعيد' }, want: ['Comfortaa-Bold.ttf', 'NotoSansArabic-Regular.ttf'] },
    { name: 'Hebrew and Thai senders', given: { from: 'דנה สมชาย' },
      want: ['Comfortaa-Bold.ttf', 'NotoSansHebrew-Regular.ttf', 'NotoSansThai-Regular.ttf'] },
    { name: 'a Devanagari headline', given: { headline: 'जन्मदिन मुबारक' },
      want: ['Comfortaa-Bold.ttf', 'NotoSansDevanagari-Bold.ttf'] },
    { name: 'joiners and direction marks need no face', given: { to: 'A\u200D\u200Eb\uFE0F' },
      want: ['Comfortaa-Bold.ttf'] },
    { name: 'an emoji no face draws needs none (the renderer names it)',
      given: { message: 'Joyeux 🎂' }, want: ['Comfortaa-Bold.ttf'] },
  ];
  for (const { name, given, want } of cases) {
    await t.test(name, () => assert.deepEqual(greeting.fontsFor(texts(given)).sort(), want.sort()));
  }
});

// A letter the display face has, with a mark it lacks: the cluster is drawn by a face that has
// both, which must be fetched too.
test('a cluster whose mark the display face lacks', () => {
  const table = globalThis.NopaLumGreetingFonts;
  const has = (file, point) => table.coverage[file].some(([first, last]) => point >= first && point <= last);
  const mark = 0x0310;  // combining candrabindu
  assert.ok(!has(table.chains.display[0], mark));
  const needs = greeting.fontsFor(texts({ to: `x${String.fromCodePoint(mark)}` }));
  const drawing = table.chains.display.find((file) => has(file, 0x78) && has(file, mark));
  assert.ok(drawing && needs.includes(drawing), `${needs} lacks ${drawing}`);
});

// The files the page downloads for a greeting: the display face's Latin part while every text
// stays within it, the whole face as soon as a text of its chains has a character only the whole
// draws (another alphabet, or a Latin letter outside the part); the other faces as they are.
test('the files a greeting downloads', async (t) => {
  const part = 'Comfortaa-Bold.latin.ttf';
  const cases = [
    { name: 'no texts: the default headline', given: {}, want: [part] },
    { name: 'Latin with the diacritics of Europe',
      given: { to: 'Zoë Łukasiewicz', from: 'Ærøskøbing', message: 'Ça se fête, Şükrü — 50 € !' },
      want: [part] },
    { name: 'a Greek recipient', given: { to: 'Ελένη' }, want: ['Comfortaa-Bold.ttf'] },
    { name: 'Cyrillic in a Latin message, whose role shares the display face',
      given: { to: 'Zoë', message: 'Joyeux anniversaire, Анна !' }, want: ['Comfortaa-Bold.ttf'] },
    { name: 'a Vietnamese letter outside the Latin part', given: { from: 'Đặng' },
      want: ['Comfortaa-Bold.ttf'] },
    { name: 'an Arabic name beside a Latin one', given: { to: 'ليلى', from: 'Zoë' },
      want: [part, 'NotoSansArabic-Bold.ttf'] },
  ];
  for (const { name, given, want } of cases) {
    await t.test(name, () => assert.deepEqual(greeting.downloadsFor(texts(given)).sort(), want.sort()));
  }
});

// Each Latin part draws a subset of its face's characters, the Latin letters among them, and is
// a file of the page.
test('the Latin parts of the faces', () => {
  const table = globalThis.NopaLumGreetingFonts;
  const covers = (ranges, point) => ranges.some(([first, last]) => point >= first && point <= last);
  assert.ok(table.parts[table.chains.display[0]], 'the display face has no Latin part');
  for (const [face, part] of Object.entries(table.parts)) {
    assert.ok(existsSync(join(kPage, 'fonts', part.file)), `${part.file} is not in the page`);
    for (const [first, last] of part.coverage) {
      for (let point = first; point <= last; ++point) {
        assert.ok(covers(table.coverage[face], point), `${part.file} draws U+${point.toString(16)}, ${face} not`);
      }
    }
    for (const letter of 'AZaz\u00E9\u0142') {
      assert.ok(covers(part.coverage, letter.codePointAt(0)), `${part.file} lacks ${letter}`);
    }
  }
});
