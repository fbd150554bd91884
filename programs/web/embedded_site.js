// The card as one file (nopalum-card html, make web SINGLE=1): a page opened from the disk may
// fetch nothing beside it, so the files the page would fetch from its site lie in the document,
// each gzip-compressed in base64 in a script element of the type application/octet-stream whose
// data-file names it, before the page's scripts. This script runs first: it answers a fetch of one of those
// names with its bytes; every other request goes to the browser as it came.
'use strict';

(() => {
  const carried = new Map();
  for (const element of document.querySelectorAll('script[type="application/octet-stream"]')) {
    carried.set(new URL(element.dataset.file, document.baseURI).href, element);
  }

  function carriedElement(resource) {
    const address = resource instanceof Request ? resource.url : String(resource);
    return carried.get(new URL(address, document.baseURI).href);
  }

  const browserFetch = window.fetch.bind(window);

  // The element's bytes as a response: the base64 read by the browser as a data: address, then
  // inflated as it streams.
  async function carriedResponse(element) {
    const packed = await browserFetch(`data:application/gzip;base64,${element.textContent}`);
    return new Response(packed.body.pipeThrough(new DecompressionStream('gzip')));
  }

  window.fetch = (resource, options) => {
    const element = carriedElement(resource);
    return element ? carriedResponse(element) : browserFetch(resource, options);
  };
})();
