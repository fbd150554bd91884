// The link that carries a greeting: the page's address with the texts in its fragment
// (#to=...&from=...&message=...&headline=..., percent-encoded UTF-8), which browsers never send to
// a server. Reading a fragment never fails: unknown keys are ignored, a repeated key keeps its
// first value, a value that is not valid percent-encoded UTF-8 is ignored, and a value over the
// renderer's limit is cut to it. A plain script, after greeting_fonts.js: it defines the global
// NopaLumGreetingLink.
'use strict';

globalThis.NopaLumGreetingLink = (() => {
  // The texts in the link's order, each with the most characters (code points) the renderer takes
  // (greeting_fonts.js, written from the renderer's layout table).
  const kTextKeys = Object.freeze(['to', 'from', 'message', 'headline']);
  const kTextLimits = Object.freeze(Object.fromEntries(
      kTextKeys.map((key) => [key, globalThis.NopaLumGreetingFonts.limits[key]])));
  // The query word that opens the form; a link made from the form leaves it out.
  const kMakeWord = 'make';

  function noGreeting() {
    return {to: '', from: '', message: '', headline: ''};
  }

  function characterCount(text) {
    return [...text].length;
  }

  // TEXT with at most LIMIT characters; a character is never cut in half.
  function cutToLimit(text, limit) {
    if (text.length <= limit) return text;
    let end = 0;
    let count = 0;
    for (const character of text) {
      if (count === limit) return text.slice(0, end);
      end += character.length;
      ++count;
    }
    return text;
  }

  function fitToLimits(texts) {
    const fitted = noGreeting();
    for (const key of kTextKeys) fitted[key] = cutToLimit(String(texts[key] || ''), kTextLimits[key]);
    return fitted;
  }

  function hasGreeting(texts) {
    return kTextKeys.some((key) => texts[key] !== '');
  }

  // A value of a fragment as text, or null where it is not percent-encoded UTF-8. A '+' is a
  // space, as in a form's data; the links made here write a space as %20 and a '+' as %2B.
  function decodeValue(encoded) {
    try {
      return decodeURIComponent(encoded.replace(/\+/g, ' '));
    } catch (error) {
      return null;
    }
  }

  // The texts a fragment (with or without its '#') carries, '' for each one it does not.
  function read(fragment) {
    const texts = noGreeting();
    const seen = new Set();
    const body = String(fragment).replace(/^#/, '');
    if (body === '') return texts;
    for (const pair of body.split('&')) {
      const equals = pair.indexOf('=');
      const key = equals < 0 ? pair : pair.slice(0, equals);
      if (!kTextKeys.includes(key) || seen.has(key)) continue;
      seen.add(key);
      const value = decodeValue(equals < 0 ? '' : pair.slice(equals + 1));
      if (value !== null) texts[key] = cutToLimit(value, kTextLimits[key]);
    }
    return texts;
  }

  // Half of a surrogate pair on its own has no UTF-8 form: it becomes U+FFFD.
  function wellFormed(text) {
    return text.replace(/[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g,
                        '\uFFFD');
  }

  // ADDRESS (a page's whole address) without its fragment and without the word that opens the
  // form, followed by the fragment that carries TEXTS; with no texts, no fragment at all.
  function linkFor(address, texts) {
    const url = new URL(address);
    const query = url.search.replace(/^\?/, '').split('&')
        .filter((part) => part !== '' && part.split('=')[0] !== kMakeWord);
    url.search = query.length > 0 ? `?${query.join('&')}` : '';
    url.hash = '';
    const fitted = fitToLimits(texts);
    const pairs = kTextKeys.filter((key) => fitted[key] !== '')
        .map((key) => `${key}=${encodeURIComponent(wellFormed(fitted[key]))}`);
    return pairs.length > 0 ? `${url.href}#${pairs.join('&')}` : url.href;
  }

  return Object.freeze({
    kTextLimits, kTextKeys, kMakeWord, noGreeting, characterCount, fitToLimits, hasGreeting, read,
    linkFor,
  });
})();
