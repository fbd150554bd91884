// The card's download (programs/web/card_download.js) over a fetch of the test's own, whose
// card.data arrives in the pieces the test hands it: each file reaches the modules' file systems,
// and its waiters, once the stream has passed its end; a download gone wrong says what, naming the
// file, and releases every waiter.
//   node card_download_test.mjs
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { runInThisContext } from 'node:vm';

const kScript = join(dirname(fileURLToPath(import.meta.url)), '../../programs/web/card_download.js');
runInThisContext(readFileSync(kScript, 'utf8'), { filename: kScript });
const download = globalThis.NopaLumCardDownload;

// Three files, in card.data in the order the show opens them: a at 0..4, B.png at 4..6, c at
// 6..9, and an empty one.
const kManifest = {
  size: 9,
  files: [
    { path: 'Artworks/B.png', offset: 4, size: 2 },
    { path: 'Music/c.xm', offset: 6, size: 3 },
    { path: 'Artworks/a.jpg', offset: 0, size: 4 },
    { path: 'Sfx/empty.mp3', offset: 0, size: 0 },
  ],
};
const kData = Uint8Array.from([1, 2, 3, 4, 5, 6, 7, 8, 9]);

// A server whose card.data body is handed out piece by piece: send(bytes), end(), fail().
function fakeServer({ manifest = JSON.stringify(kManifest), dataStatus = 200 } = {}) {
  let controller = null;
  const body = new ReadableStream({ start(c) { controller = c; } });
  globalThis.fetch = async (name) => {
    if (name === 'card.json') return new Response(manifest, { status: 200 });
    if (name === 'card.data') {
      return dataStatus === 200 ? new Response(body, { status: 200 })
        : new Response('', { status: dataStatus, statusText: 'File not found' });
    }
    throw new TypeError('Failed to fetch');
  };
  return {
    send: (bytes) => controller.enqueue(Uint8Array.from(bytes)),
    end: () => controller.close(),
    fail: () => controller.error(new TypeError('network error')),
  };
}

function fakeFileSystem() {
  const folders = new Set();
  const files = new Map();
  return {
    folders,
    files,
    mkdirTree: (path) => folders.add(path),
    writeFile: (path, bytes) => files.set(path, Array.from(bytes)),
  };
}

const turns = () => new Promise((resolve) => setTimeout(resolve, 0));

// Whether PROMISE has settled after the pending turns.
async function settled(promise) {
  let done = false;
  promise.then(() => { done = true; }, () => { done = true; });
  await turns();
  return done;
}

test('files arrive in the modules as the stream passes their end', async () => {
  const server = fakeServer();
  const card = download.start('card.json', 'card.data', '/card');
  await card.listed;
  const early = fakeFileSystem();
  card.attach(early);
  assert.deepEqual([...early.folders].sort(), ['/card', '/card/Artworks', '/card/Music', '/card/Sfx']);

  const waitB = card.waitFor('/card/artworks/b.PNG');  // any letter case
  server.send([1, 2, 3]);
  await turns();
  assert.equal(await settled(waitB), false);
  assert.deepEqual([...early.files.keys()], ['/card/Sfx/empty.mp3']);

  server.send([4, 5, 6, 7]);
  await turns();
  assert.equal(await settled(waitB), true);
  assert.deepEqual(early.files.get('/card/Artworks/a.jpg'), [1, 2, 3, 4]);
  assert.deepEqual(early.files.get('/card/Artworks/B.png'), [5, 6]);
  assert.equal(early.files.has('/card/Music/c.xm'), false);
  assert.deepEqual(Array.from(card.bytesOf('/card/Artworks/a.jpg')), [1, 2, 3, 4]);
  assert.equal(card.bytesOf('/card/Music/c.xm'), null);

  // A module made now gets what is in at once, and the rest as it comes.
  const late = fakeFileSystem();
  card.attach(late);
  assert.deepEqual([...late.files.keys()].sort(),
    ['/card/Artworks/B.png', '/card/Artworks/a.jpg', '/card/Sfx/empty.mp3']);
  assert.equal(await settled(card.waitFor('/card/Artworks/a.jpg')), true);
  assert.equal(await settled(card.waitFor('/fonts/not-the-cards.ttf')), true);

  const waitC = card.waitFor('/card/Music/c.xm');
  server.send([8, 9]);
  server.end();
  await card.complete;
  await waitC;
  for (const fileSystem of [early, late]) {
    assert.deepEqual(fileSystem.files.get('/card/Music/c.xm'), [7, 8, 9]);
  }
});

test('a download gone wrong says what, names the file, and lets the waiting show go on', async (t) => {
  const cases = [
    { name: 'card.data missing', server: { dataStatus: 404 }, pieces: [],
      says: 'card.data could not be downloaded (404 File not found).' },
    { name: 'card.data cut short', pieces: [[1, 2, 3, 4, 5]], end: true,
      says: 'card.data was cut short: 5 of its 9 bytes arrived.' },
    { name: 'the connection breaks', pieces: [[1, 2]], fail: true,
      says: 'card.data could not be downloaded (network error).' },
    { name: 'card.data longer than card.json says', pieces: [[1, 2, 3, 4, 5, 6, 7, 8, 9, 10]],
      says: 'card.data and card.json do not belong to the same card.' },
    { name: 'card.json is not a list', server: { manifest: '<html>' }, pieces: [],
      says: "card.json is not a card's list of files." },
    { name: 'card.json places a file outside card.data',
      server: { manifest: JSON.stringify({ size: 4, files: [{ path: 'x.jpg', offset: 2, size: 3 }] }) },
      pieces: [], says: 'card.json places x.jpg outside card.data.' },
  ];
  for (const { name, server: serverOptions, pieces, end, fail, says } of cases) {
    await t.test(name, async () => {
      const server = fakeServer(serverOptions);
      const card = download.start('card.json', 'card.data', '/card');
      const listed = await card.listed.then(() => true, () => false);
      const waiting = listed ? card.waitFor('/card/Music/c.xm') : null;
      pieces.forEach((piece) => server.send(piece));
      if (end) server.end();
      if (fail) server.fail();
      await assert.rejects(card.complete, { message: says });
      if (waiting) {
        await waiting;
        assert.equal(card.bytesOf('/card/Music/c.xm'), null);
        assert.equal(await settled(card.waitFor('/card/Music/c.xm')), true);
      }
    });
  }
});
