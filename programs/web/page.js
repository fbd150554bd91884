// The page around the card: the title, the download of the module and the card (its files written
// into each module as they arrive: card_download.js), the module's page (canvas, animation
// frames, keys, the audio graph, the show's boxes) and what it shows to tests as window.nopalum.
//
// The card's captions (captions.js) show over the canvas while each clip plays.
//
// A greeting in the address's fragment (greeting_link.js) is drawn into each module's card before
// its show starts (greeting.js), and the title says who the card is for; "Make your own card" (or
// ?make) opens the form (greeting_form.js), which plays the card with its texts.
//
// While the show plays, it asks for full screen and a wake lock (show_screen.js), a tap shows a
// close control (close_control.js), and a hidden page pauses it (hidden_pause.js).
//
// The address may ask for the headless host's virtual time (?virtual: a frame per animation
// frame, 735 samples a frame) and for holds (?virtual&hold=100,400,1500): after presenting one of
// those frames the show waits until nopalum.resume() is called, with the frame in the canvas.
'use strict';

(() => {
  const kCardFolder = '/card';  // where the module finds the card (its working folder)
  const kTitlePicture = `${kCardFolder}/Artworks/vd-nopalum-1erp-fond.jpg`;  // the first background
  const kSampleRate = 44100;
  // The audio graph keeps up to kSoundLeadFrames queued (about 116 ms), and is sent sound in whole
  // batches of kSoundBatchFrames (about 46 ms, every third frame or so): each block costs the
  // page's thread a buffer source, and blocks of a few lengths only find their buffers again.
  const kSoundLeadFrames = 5120;
  const kSoundBatchFrames = 2048;
  const kKeyDownBit = 1 << 16;
  // The keys the show may read, as Windows virtual-key codes.
  const kVirtualKeys = {
    Escape: 0x1b, Enter: 0x0d, ' ': 0x20, Backspace: 0x08, Tab: 0x09,
    ArrowLeft: 0x25, ArrowUp: 0x26, ArrowRight: 0x27, ArrowDown: 0x28,
    PageUp: 0x21, PageDown: 0x22, End: 0x23, Home: 0x24, Insert: 0x2d, Delete: 0x2e,
  };

  const kPageTitle = document.title;
  const greetingLink = window.NopaLumGreetingLink;
  const greetingRenderer = window.NopaLumGreeting;  // greeting.js, where the page has it
  const screenFit = window.NopaLumScreenFit;
  const showScreen = window.NopaLumShowScreen;
  const hiddenPause = window.NopaLumHiddenPause;

  const address = new URLSearchParams(location.search);
  const virtualTime = address.has('virtual');
  const holdFrames = new Set(
      (address.get('hold') || '').split(',').filter((n) => n !== '').map(Number));

  const screen = document.getElementById('screen');
  // Opaque: the compositor draws it without blending it over the page.
  const screenContext = screen.getContext('2d', {alpha: false});
  const title = document.getElementById('title');
  const titlePicture = document.getElementById('title-picture');
  const titleHeading = document.getElementById('title-heading');
  const greetingNote = document.getElementById('greeting-note');
  const openButton = document.getElementById('open');
  const makeButton = document.getElementById('make');
  const maker = document.getElementById('maker');
  const againButton = document.getElementById('again');
  const closeButton = document.getElementById('close');
  const errorBox = document.getElementById('error');

  let held = false;
  let releaseHold = null;
  const nopalum = {
    state: 'title',
    frame: 0,
    titleShown: false,
    clockMs: () => hiddenPause.clockMs(),  // the show's clock, standing still while hidden
    soundTime: () => (sound.context ? sound.context.currentTime : 0),
    greetingError: null,  // why the greeting of the module waiting to play could not be drawn
    greetingSettled: false,  // that module is made, its greeting drawn or refused
    audioPeak: 0,
    resume() {
      held = false;
      if (releaseHold) releaseHold();
      releaseHold = null;
    },
  };
  window.nopalum = nopalum;
  const captions = window.NopaLumCaptions ?
      window.NopaLumCaptions.attach({screen, report: nopalum}) : null;

  // --- the canvas: 640 x 480 backing store, filling the window by CSS (screen_fit.js) ---

  const fitScreen = () => screenFit.fitCanvas(screen);
  window.addEventListener('resize', fitScreen);
  fitScreen();

  // The module's picture is drawn from where it lies in the module's memory: the ImageData over it
  // is made again only when the picture moves or changes size, or the memory grows (which replaces
  // the buffer). Only the rows [firstRow, endRow) that changed are drawn; none when the picture is
  // the one already shown.
  let picture = null;
  let pictureBuffer = null;
  let picturePointer = 0;
  let pictureDrew = true;  // whether the last picture shown drew rows
  function show(buffer, pointer, width, height, firstRow, endRow, number) {
    if (screen.width !== width || screen.height !== height) {
      screen.width = width;
      screen.height = height;
      fitScreen();
    }
    if (!picture || buffer !== pictureBuffer || pointer !== picturePointer ||
        picture.width !== width || picture.height !== height) {
      const rgba = new Uint8ClampedArray(buffer, pointer, width * height * 4);
      picture = new ImageData(rgba, width, height);
      pictureBuffer = buffer;
      picturePointer = pointer;
    }
    pictureDrew = firstRow < endRow;
    if (pictureDrew) {
      screenContext.putImageData(picture, 0, 0, 0, firstRow, width, endRow - firstRow);
    }
    nopalum.frame = number;
    if (virtualTime && holdFrames.has(number)) held = true;
  }

  // --- keys: a queue the module takes from ---

  const keys = [];
  function pressEscape() {
    keys.push(kVirtualKeys.Escape | kKeyDownBit, kVirtualKeys.Escape);
  }
  function onKey(event) {
    if (nopalum.state !== 'playing') return;
    let code = kVirtualKeys[event.key];
    if (code === undefined && /^[a-z0-9]$/i.test(event.key)) code = event.key.toUpperCase().charCodeAt(0);
    if (code === undefined) return;
    event.preventDefault();
    keys.push(event.type === 'keydown' ? (code | kKeyDownBit) : code);
  }
  document.addEventListener('keydown', onKey);
  document.addEventListener('keyup', onKey);

  const closeControl = NopaLumCloseControl.attach({
    button: closeButton,
    playing: () => nopalum.state === 'playing',
    close: pressEscape,
  });

  // --- the audio graph: the module's sound scheduled block after block (sound_graph.js) ---

  const sound = {
    context: null,
    schedule: null,
    open: false,
    pausedRunning: false,  // suspended while the page is hidden, to be resumed when it shows

    // Called from the button's click, so that the browser lets the sound start.
    async start() {
      if (this.context) {
        await this.context.resume();
        return;
      }
      try {
        this.context = new AudioContext({sampleRate: kSampleRate});
      } catch (error) {
        console.warn('No audio:', error);
        return;
      }
      this.schedule = new NopaLumSoundSchedule(this.context);
      await this.context.resume();
    },

    // The page hidden (true) or shown again: the graph stops where it is and goes on from there.
    pause(paused) {
      if (!this.context) return;
      if (paused && this.context.state === 'running') {
        this.pausedRunning = true;
        this.context.suspend();
      } else if (!paused && this.pausedRunning) {
        this.pausedRunning = false;
        this.context.resume();
      }
    },

    // Whole batches, as many as fit in the queue's lead.
    wanted() {
      if (!this.open) return 0;
      const room = kSoundLeadFrames - Math.ceil(this.schedule.queuedFrames());
      return Math.max(0, room - room % kSoundBatchFrames);
    },

    play(samples) {
      if (!this.open) return;
      this.schedule.push(samples);
      nopalum.audioPeak = this.schedule.peak;
    },
  };

  hiddenPause.onChange((paused) => sound.pause(paused));

  // --- the module's page ---

  // Both ways of yielding to the browser come back only while the page shows. In virtual time a
  // frame goes on at every animation frame; in real time at the pace of the program's window
  // (frame_pacing.js).
  const framePacing = NopaLumFramePacing.create();
  function nextAnimationFrame() {
    const frame = virtualTime ? new Promise((resolve) => requestAnimationFrame(() => resolve())) :
        framePacing.nextFrame(pictureDrew);
    return frame.then(() => hiddenPause.whenShown())
        .then(() => {
          if (!held) return undefined;
          return new Promise((resolve) => { releaseHold = resolve; });
        });
  }

  // A turn of the browser's event loop without a timer (nested timeouts wait at least 4 ms): a
  // message to the page itself, delivered once what was already waiting has run.
  const yieldChannel = new MessageChannel();
  const yieldsWaiting = [];
  yieldChannel.port1.onmessage = () => yieldsWaiting.shift()();
  function yieldBriefly() {
    return new Promise((resolve) => {
      yieldsWaiting.push(resolve);
      yieldChannel.port2.postMessage(null);
    }).then(() => hiddenPause.whenShown());
  }

  // About a millisecond (timers nested in timers wait at least 4 ms): for a show that waits
  // without frames, which would otherwise take one turn after another at full speed.
  function waitBriefly() {
    return new Promise((resolve) => setTimeout(resolve, 1)).then(() => hiddenPause.whenShown());
  }

  let loadFailed = false;  // the box says why the card could not be loaded; it stays
  function showMessageBox(caption, text) {
    if (loadFailed) return;
    errorBox.querySelector('.caption').textContent = caption;
    errorBox.querySelector('.text').textContent = text;
    errorBox.hidden = false;
    nopalum.state = 'error';
  }

  function ended() {
    screen.style.cursor = '';
    showScreen.leave();
    closeControl.hide();
    if (captions) captions.stop();
    if (nopalum.state === 'error') return;
    nopalum.state = 'ended';
    againButton.hidden = false;
    againButton.focus();
  }

  const page = {
    show,
    nextAnimationFrame,
    yieldBriefly,
    waitBriefly,
    nowMs: () => hiddenPause.clockMs(),
    windowWidth: () => window.innerWidth,
    windowHeight: () => window.innerHeight,
    setCursorVisible(visible) { screen.style.cursor = visible ? '' : 'none'; },
    nextKey: () => (keys.length > 0 ? keys.shift() : -1),
    openSound() {
      sound.open = sound.schedule !== null;
      return sound.open;
    },
    closeSound() { sound.open = false; },
    soundFramesWanted: () => sound.wanted(),
    playSound: (samples) => sound.play(samples),
    waitForFile: (path) => card.waitFor(path),
    showMessageBox,
    ended,
    caption(clip) {
      if (captions) captions.show(clip);
    },
  };

  // --- loading: the module and the card, fetched once ---

  // The module's code NAME, compiled once, as it downloads where the server says what it is; every
  // run instantiates it anew. Else an Error whose message names the file and says what failed.
  async function compileCode(name) {
    try {
      const response = await fetch(name);
      if (!response.ok) throw new Error(`${response.status} ${response.statusText}`.trim());
      if (response.headers.get('Content-Type') === 'application/wasm') {
        return await WebAssembly.compileStreaming(response);
      }
      return await WebAssembly.compile(await response.arrayBuffer());
    } catch (error) {
      throw new Error(`${name} could not be downloaded (${error.message}).`);
    }
  }

  // The card streams in while the module is made; a show starts with the files that are in and
  // waits for each of the others when it opens it (card_download.js).
  const code = compileCode('nopalum.wasm');
  const card = NopaLumCardDownload.start('card.json', 'card.data', kCardFolder);

  // The greeting renderer's module (greeting.js), made the first time a greeting or the form needs
  // it, with the card's picture without text; made again after a failure.
  let rendererModule = null;
  function greetingRendererModule() {
    rendererModule = rendererModule || greetingRenderer.load(async (path) => {
      await card.listed;
      await card.waitFor(path);
      return card.bytesOf(path);
    }).catch((error) => {
      rendererModule = null;
      throw error;
    });
    return rendererModule;
  }

  // The greeting's picture drawn into MODULE's card: null, or why it could not be (the card then
  // keeps its own last picture).
  async function applyGreeting(module, texts) {
    if (!greetingRenderer) return 'this page has no greeting renderer.';
    try {
      const renderer = await greetingRendererModule();
      await greetingRenderer.prepare(renderer, texts);
      return greetingRenderer.apply(renderer, module, texts);
    } catch (error) {
      return error.message;
    }
  }

  // Every run makes a new module from what was fetched, with the greeting TEXTS drawn into its card
  // (its greetingError says why not, where they could not be). A module that draws a greeting
  // waits for the whole card: the greeting replaces one of its pictures, which the download must
  // not write again afterwards, and reads others without waiting.
  async function makeModule(texts) {
    const greeted = greetingLink.hasGreeting(texts);
    // The renderer downloads while the card does; applyGreeting says if it could not.
    if (greeted && greetingRenderer) greetingRendererModule().catch(() => {});
    const [compiled] = await Promise.all([code, greeted ? card.complete : card.listed]);
    const module = await NopaLum({
      nlPage: page,
      noInitialRun: true,
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(compiled, imports).then((instance) => receive(instance, compiled));
        return {};
      },
      preRun: [(made) => card.attach(made.FS)],
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
    });
    module.greetingError = greeted ? await applyGreeting(module, texts) : null;
    return module;
  }

  // Nothing can play: the box says why, over the title or over the show that waited for a file,
  // and the buttons stay off.
  function failedToLoad(error) {
    openButton.disabled = true;
    makeButton.disabled = true;
    showMessageBox('Nopa Lum!', `The card could not be loaded: ${error.message}`);
    loadFailed = true;
  }
  card.complete.catch(failedToLoad);

  // --- the title, and each run of the show ---

  // The module stops with an ExitStatus when the show ends; that is its normal end, not a fault.
  window.addEventListener('unhandledrejection', (event) => {
    if (event.reason && event.reason.name === 'ExitStatus') event.preventDefault();
  });
  window.addEventListener('error', (event) => {
    if (event.error && event.error.name === 'ExitStatus') event.preventDefault();
  });

  // The texts that each run of the show carries: the link's, then the form's once it has played.
  let greeting = greetingLink.read(location.hash);
  let nextModule = makeModule(greeting);

  // The next module, or null once the box says why there is none.
  async function readyModule() {
    try {
      return await nextModule;
    } catch (error) {
      failedToLoad(error);
      return null;
    }
  }

  // "For NAME" on the title and as the page's title, the name kept as text in its own direction.
  function showWhoFor() {
    const who = greeting.to.trim();
    if (who === '') {
      titleHeading.textContent = kPageTitle;
      document.title = kPageTitle;
      return;
    }
    const name = document.createElement('bdi');
    name.textContent = who;
    titleHeading.replaceChildren('For ', name);
    document.title = `For ${who}`;
  }

  // Said quietly under the title: the card plays all the same, with its own last picture.
  function showGreetingError(error) {
    nopalum.greetingError = error;
    greetingNote.textContent = error ? `The greeting could not be drawn on the card: ${error}` : '';
    greetingNote.hidden = !error;
  }

  // Who the card is for, and, once the next module is made, whether its greeting could be drawn.
  async function showGreeting() {
    showWhoFor();
    nopalum.greetingSettled = false;
    const waiting = nextModule;
    const module = await readyModule();
    if (module && waiting === nextModule) {
      showGreetingError(module.greetingError);
      nopalum.greetingSettled = true;
    }
  }

  // The card's first picture, once it is in; a card without it still opens, and the show says
  // what is missing.
  async function showTitlePicture() {
    await card.listed.catch(() => {});
    await card.waitFor(kTitlePicture);
    const bytes = card.bytesOf(kTitlePicture);
    if (bytes) {
      titlePicture.src = URL.createObjectURL(new Blob([bytes], {type: 'image/jpeg'}));
      await titlePicture.decode().catch(() => {});
    }
    nopalum.titleShown = true;  // the title's layout stays as it is from here on
  }

  async function play() {
    const module = await readyModule();
    if (!module) return;
    nextModule = null;
    nopalum.greetingError = module.greetingError;
    title.hidden = true;
    againButton.hidden = true;
    errorBox.hidden = true;
    nopalum.frame = 0;
    nopalum.state = 'playing';
    keys.length = 0;
    if (captions) captions.start(module);
    module.callMain(virtualTime ? ['--virtual'] : []);
  }

  // Plays the card with the greeting TEXTS: the address becomes their link, so that the page
  // opened again (or "Play again") carries them too.
  async function playGreeting(texts) {
    showScreen.enter();
    const started = sound.start();
    greeting = texts;
    history.replaceState(null, '', greetingLink.linkFor(location.href, greeting));
    showWhoFor();
    nextModule = makeModule(greeting);
    await started;
    await play();
  }

  const form = greetingRenderer && NopaLumGreetingForm.attach({
    renderer: greetingRenderer,
    link: greetingLink,
    previewModule: greetingRendererModule,
    play: playGreeting,
    report: nopalum,
  });
  makeButton.hidden = !form;
  document.getElementById('make-elsewhere').hidden = Boolean(form);
  makeButton.addEventListener('click', () => form.open(greeting));
  maker.addEventListener('close', () => {
    if (nopalum.state === 'title') makeButton.focus();
  });

  // Another link opened in this tab changes only the fragment: the page stays, its greeting changes.
  window.addEventListener('hashchange', () => {
    greeting = greetingLink.read(location.hash);
    if (nopalum.state !== 'title') return;
    nextModule = makeModule(greeting);
    showGreeting();
  });

  openButton.addEventListener('click', async () => {
    showScreen.enter();
    openButton.disabled = true;
    await sound.start();
    await play();
  });

  againButton.addEventListener('click', async () => {
    showScreen.enter();
    againButton.hidden = true;
    if (sound.context) sound.context.resume();
    nextModule = makeModule(greeting);
    await play();
  });

  showGreeting();
  showTitlePicture();
  if (form && address.has(greetingLink.kMakeWord)) form.open(greeting);
})();
