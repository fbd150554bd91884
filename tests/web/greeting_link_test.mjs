// The greeting link's fragment, read and written (programs/web/greeting_link.js), on tables of
// cases: what a fragment from anywhere gives the page, what a link made by the form looks like,
// and that every text survives the round trip through the address.
//   node greeting_link_test.mjs PAGE_FOLDER
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { runInThisContext } from 'node:vm';

// The renderer's limits come with the page (greeting_fonts.js, made when it is built).
const kTable = join(process.argv[2] || '', 'greeting_fonts.js');
if (!existsSync(kTable)) {
  console.log(`SKIPPED: no ${kTable} (make web builds it)`);
  process.exit(77);
}
const kScript = join(dirname(fileURLToPath(import.meta.url)), '../../programs/web/greeting_link.js');
for (const script of [kTable, kScript]) {
  runInThisContext(readFileSync(script, 'utf8'), { filename: script });
}
const link = globalThis.NopaLumGreetingLink;

const texts = (given) => ({ ...link.noGreeting(), ...given });
const kLong = (character, count) => character.repeat(count);

test('reading a fragment', async (t) => {
  const cases = [
    { name: 'no fragment', fragment: '', want: {} },
    { name: 'a lone #', fragment: '#', want: {} },
    { name: 'every text, percent-encoded UTF-8',
      fragment: '#to=Zo%C3%A9&from=%D8%B3%D9%84%D9%85%D9%89&message=Bonne%20f%C3%AAte%20!' +
        '&headline=%CE%A7%CF%81%CF%8C%CE%BD%CE%B9%CE%B1',
      want: { to: 'Zoé', from: 'سلمى', message: 'Bonne fête !', headline: 'Χρόνια' } },
    { name: 'without its #', fragment: 'to=Ana', want: { to: 'Ana' } },
    { name: "'+' is a space, %2B a plus", fragment: '#message=one+two%2Bthree', want: { message: 'one two+three' } },
    { name: 'unknown keys are ignored', fragment: '#name=Eve&to=Ana&photo=x.jpg&=Bob', want: { to: 'Ana' } },
    { name: 'keys are case-sensitive', fragment: '#To=Eve&to=Ana', want: { to: 'Ana' } },
    { name: 'a repeated key keeps its first value', fragment: '#to=Ana&from=Bo&to=Eve', want: { to: 'Ana', from: 'Bo' } },
    { name: 'a first value that is not valid leaves the key empty', fragment: '#to=%zz&to=Eve', want: {} },
    { name: 'a key without a value is empty', fragment: '#to&from=Bo', want: { from: 'Bo' } },
    { name: "a value keeps its own '='", fragment: '#message=a=b', want: { message: 'a=b' } },
    { name: 'empty pairs are skipped', fragment: '#&&to=Ana&', want: { to: 'Ana' } },
    { name: 'markup stays text', fragment: '#to=%3Cimg%20src%3Dx%20onerror%3Dalert(1)%3E',
      want: { to: '<img src=x onerror=alert(1)>' } },
  ];
  for (const { name, fragment, want } of cases) {
    await t.test(name, () => assert.deepEqual(link.read(fragment), texts(want)));
  }
});

test('a value that is not percent-encoded UTF-8 is ignored, the others kept', async (t) => {
  const invalid = [
    ['a lone %', '%'],
    ['a % without two hex digits', '%zz'],
    ['one hex digit', '%4'],
    ['a cut-short UTF-8 sequence', 'Zo%C3'],
    ['a byte UTF-8 never has', '%FF'],
    ['an encoded surrogate', '%ED%A0%80'],
    ['an overlong encoding', '%C0%AF'],
  ];
  for (const [name, value] of invalid) {
    await t.test(name, () => {
      assert.deepEqual(link.read(`#to=Ana&message=${value}&from=Bo`), texts({ to: 'Ana', from: 'Bo' }));
    });
  }
});

test('an over-long value is cut to the renderer\'s limit in characters', async (t) => {
  const cases = [
    { name: 'a name of 150 letters', fragment: `#to=${kLong('a', 150)}`, want: { to: kLong('a', 100) } },
    { name: 'a headline of 101 letters', fragment: `#headline=${kLong('h', 101)}`, want: { headline: kLong('h', 100) } },
    { name: 'a message of 100000 letters', fragment: `#message=${kLong('m', 100000)}`,
      want: { message: kLong('m', 300) } },
    { name: 'characters outside the BMP count once and are never halved',
      fragment: `#from=${kLong('%F0%9F%8E%82', 120)}`, want: { from: kLong('🎂', 100) } },
    { name: 'exactly at the limit is kept whole', fragment: `#message=${kLong('%C3%A9', 300)}`,
      want: { message: kLong('é', 300) } },
  ];
  for (const { name, fragment, want } of cases) {
    await t.test(name, () => assert.deepEqual(link.read(fragment), texts(want)));
  }
});

test('the link made from the form', async (t) => {
  const cases = [
    { name: 'the address without ?make, with the texts in the fragment',
      address: 'http://127.0.0.1:8000/card/index.html?make', given: { to: 'Zoé', from: 'Bo' },
      want: 'http://127.0.0.1:8000/card/index.html#to=Zo%C3%A9&from=Bo' },
    { name: 'the other query words are kept',
      address: 'http://h/index.html?virtual&make=1&hold=100', given: { to: 'Ana' },
      want: 'http://h/index.html?virtual&hold=100#to=Ana' },
    { name: 'an earlier fragment is replaced', address: 'http://h/#to=Eve&from=Bo', given: { to: 'Ana' },
      want: 'http://h/#to=Ana' },
    { name: 'no texts, no fragment', address: 'http://h/index.html?make#to=Eve', given: {},
      want: 'http://h/index.html' },
    { name: 'texts in a fixed order, the empty ones left out',
      address: 'http://h/', given: { headline: 'H', message: 'M', to: 'T' },
      want: 'http://h/#to=T&message=M&headline=H' },
    { name: 'separators and spaces are encoded', address: 'http://h/',
      given: { message: 'a&b=c #d +e %f\ng' },
      want: 'http://h/#message=a%26b%3Dc%20%23d%20%2Be%20%25f%0Ag' },
    { name: 'half a surrogate pair becomes U+FFFD', address: 'http://h/', given: { to: 'a\uD83Db' },
      want: 'http://h/#to=a%EF%BF%BDb' },
    { name: 'an over-long text is cut', address: 'http://h/', given: { to: kLong('a', 101) },
      want: `http://h/#to=${kLong('a', 100)}` },
  ];
  for (const { name, address, given, want } of cases) {
    await t.test(name, () => assert.equal(link.linkFor(address, texts(given)), want));
  }
});

// What the form writes, the page reads back the same, through the address as the browser keeps it.
test('every text survives the round trip through the address', async (t) => {
  const greetings = [
    { to: 'Zoé Łukasz-Ørsted', from: 'Ἀλέξανδρος', message: 'С днём рождения!', headline: '' },
    { to: 'محمد', from: 'שרה', message: 'كل عام وأنت بخير — with love', headline: 'عيد ميلاد سعيد' },
    { to: 'देवनागरी', from: 'สมชาย', message: 'क्षत्रिय ज्ञान', headline: '' },
    { to: '<b>&amp;</b>', from: '"\'`', message: 'a+b=c&d#e%20f?g/h', headline: '  spaced  ' },
    { to: kLong('n', 100), from: '', message: kLong('é', 300), headline: kLong('🎈', 100) },
  ];
  for (const greeting of greetings) {
    await t.test(greeting.to.slice(0, 20), () => {
      const made = link.linkFor('http://127.0.0.1:8000/index.html?make', greeting);
      assert.deepEqual(link.read(new URL(made).hash), greeting);
    });
  }
});

test('counting characters as the renderer does', () => {
  assert.equal(link.characterCount(''), 0);
  assert.equal(link.characterCount('é'), 1);
  assert.equal(link.characterCount('e\u0301'), 2);
  assert.equal(link.characterCount('🎂🎂'), 2);
});
