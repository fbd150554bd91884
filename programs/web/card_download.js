// The card's download: card.json, then card.data read as it streams in. card.json says where each
// file lies in card.data ({size, files: [{path, offset, size}]}); a file is in once the stream has
// passed its end, and is then written into every module's file system under /card at once, so
// that a show can start with its first files and open the others as they arrive.
//   const card = NopaLumCardDownload.start('card.json', 'card.data', '/card')
//   await card.listed        the list is in (rejects as `complete` does when it cannot be read)
//   await card.complete      every file is in; rejects with an Error whose message names the file
//                            and says what failed
//   card.attach(fileSystem)  the card's folders and the files in so far written into a module's
//                            file system, the others as they arrive
//   await card.waitFor(path) the file at PATH (absolute, any letter case) is in, or is not one of
//                            the card's, or the download failed (the file then stays missing)
//   card.bytesOf(path)       a file's bytes once it is in, else null
'use strict';

globalThis.NopaLumCardDownload = (() => {
  // The response for NAME, or an Error that names the file and says what failed.
  async function fetchOk(name) {
    let response = null;
    try {
      response = await fetch(name);
    } catch (error) {
      throw new Error(`${name} could not be downloaded (${error.message}).`);
    }
    if (!response.ok) {
      const status = `${response.status} ${response.statusText}`.trim();
      throw new Error(`${name} could not be downloaded (${status}).`);
    }
    return response;
  }

  // card.json's list, checked: every file inside card.data. Sorted by where each file ends, the
  // order in which they arrive.
  function readManifest(text) {
    let manifest = null;
    try {
      manifest = JSON.parse(text);
    } catch (error) {
      // Said below, as for any other manifest that is not a card's.
    }
    if (!manifest || !Array.isArray(manifest.files) || !Number.isSafeInteger(manifest.size) ||
        manifest.size < 0) {
      throw new Error("card.json is not a card's list of files.");
    }
    for (const {path, offset, size} of manifest.files) {
      if (typeof path !== 'string' || !(offset >= 0 && size >= 0 && offset + size <= manifest.size)) {
        throw new Error(`card.json places ${path} outside card.data.`);
      }
    }
    const files = manifest.files.map(({path, offset, size}) => ({path, offset, size}));
    files.sort((a, b) => (a.offset + a.size) - (b.offset + b.size));
    return {size: manifest.size, files};
  }

  function folderOf(path) {
    return path.slice(0, path.lastIndexOf('/'));
  }

  function start(manifestName, dataName, cardFolder) {
    const dataFileName = dataName.slice(dataName.lastIndexOf('/') + 1);
    let manifest = null;
    let data = null;       // card.data as far as it has arrived
    let arrived = 0;       // files of manifest.files (in arrival order) that are in
    let failure = null;    // the Error, once the download failed
    const fileSystems = new Set();
    const waiters = new Map();  // lower-case absolute path -> [resolve]
    const byPath = new Map();   // lower-case absolute path -> index in manifest.files

    const key = (path) => path.toLowerCase();
    const absolute = (file) => `${cardFolder}/${file.path}`;
    const bytesOfFile = (file) => data.subarray(file.offset, file.offset + file.size);

    function writeFile(fileSystem, file) {
      fileSystem.writeFile(absolute(file), bytesOfFile(file));
    }

    function release(path) {
      const waiting = waiters.get(key(path));
      if (!waiting) return;
      waiters.delete(key(path));
      waiting.forEach((resolve) => resolve());
    }

    // Every file whose end the stream has passed, written and announced in the order they end.
    function deliver(received) {
      while (arrived < manifest.files.length) {
        const file = manifest.files[arrived];
        if (file.offset + file.size > received) return;
        ++arrived;
        fileSystems.forEach((fileSystem) => writeFile(fileSystem, file));
        release(absolute(file));
      }
    }

    async function readData() {
      const response = await fetchOk(dataName);
      data = new Uint8Array(manifest.size);
      let received = 0;
      deliver(received);  // empty files at the start
      const take = (chunk) => {
        if (received + chunk.length > manifest.size) {
          throw new Error('card.data and card.json do not belong to the same card.');
        }
        data.set(chunk, received);
        received += chunk.length;
        deliver(received);
      };
      try {
        if (response.body && response.body.getReader) {
          const reader = response.body.getReader();
          for (let part = await reader.read(); !part.done; part = await reader.read()) {
            take(part.value);
          }
        } else {
          take(new Uint8Array(await response.arrayBuffer()));
        }
      } catch (error) {
        if (error.message.startsWith('card.data and card.json')) throw error;
        throw new Error(`${dataFileName} could not be downloaded (${error.message}).`);
      }
      if (received < manifest.size) {
        throw new Error(`${dataFileName} was cut short: ${received} of its ${manifest.size} bytes ` +
          'arrived.');
      }
    }

    const listed = fetchOk(manifestName).then((response) => response.text()).then((text) => {
      manifest = readManifest(text);
      manifest.files.forEach((file, index) => byPath.set(key(absolute(file)), index));
    });
    const complete = listed.then(readData).then(() => {
      fileSystems.clear();
    }, (error) => {
      failure = error;
      fileSystems.clear();
      for (const path of [...waiters.keys()]) release(path);
      throw error;
    });
    complete.catch(() => {});  // said by whoever awaits it

    return {
      listed,
      complete,

      attach(fileSystem) {
        fileSystem.mkdirTree(cardFolder);
        for (const file of manifest.files) fileSystem.mkdirTree(folderOf(absolute(file)));
        for (let i = 0; i < arrived; ++i) writeFile(fileSystem, manifest.files[i]);
        if (arrived < manifest.files.length && !failure) fileSystems.add(fileSystem);
      },

      waitFor(path) {
        const index = byPath.get(key(path));
        if (index === undefined || index < arrived || failure) {
          return Promise.resolve();
        }
        return new Promise((resolve) => {
          if (!waiters.has(key(path))) waiters.set(key(path), []);
          waiters.get(key(path)).push(resolve);
        });
      },

      bytesOf(path) {
        const index = byPath.get(key(path));
        return index !== undefined && index < arrived ? bytesOfFile(manifest.files[index]) : null;
      },
    };
  }

  return {start};
})();
