// The end of the audio graph that plays the card's sound: a queue of the samples the module mixed
// on the page's thread, played in order, and the largest sample it has received. It runs as an
// AudioWorklet processor where worklets exist; the page's ScriptProcessorNode uses the same
// queue where they do not (loaded as a plain script, the processor is not registered).
//
// The page sends its sound in blocks of a few frames' worth, each a Float32Array that it fills
// again once it comes back: the queue hands every block it has done with (played or dropped) to
// its recycle function, and the worklet sends those back with its next report.
'use strict';

class SoundQueue {
  // capacityFrames: the longest queue kept; older sound is dropped (counted as played).
  // recycle(samples): each block once it is done with.
  constructor(capacityFrames, recycle = () => {}) {
    this.capacity = capacityFrames;
    this.recycle = recycle;
    this.chunks = [];  // interleaved stereo Float32Arrays
    this.head = 0;     // frames of chunks[0] already played
    this.queued = 0;   // frames waiting
    this.consumed = 0; // frames played or dropped since the start
    this.peak = 0;     // the largest absolute sample received
  }

  // Queues the first FRAMES frames of SAMPLES (all of them by default).
  push(samples, frames = samples.length / 2) {
    let peak = this.peak;
    for (let i = 0; i < 2 * frames; ++i) {
      const magnitude = Math.abs(samples[i]);
      if (magnitude > peak) peak = magnitude;
    }
    this.peak = peak;
    this.chunks.push({samples, frames});
    this.queued += frames;
    while (this.queued > this.capacity && this.chunks.length > 1) {
      const dropped = this.chunks[0].frames - this.head;
      this.recycle(this.chunks.shift().samples);
      this.head = 0;
      this.queued -= dropped;
      this.consumed += dropped;
    }
  }

  // Fills the two channels, with silence where nothing waits.
  pull(left, right) {
    let filled = 0;
    while (filled < left.length && this.chunks.length > 0) {
      const {samples, frames} = this.chunks[0];
      const take = Math.min(frames - this.head, left.length - filled);
      for (let i = 0; i < take; ++i) {
        left[filled + i] = samples[2 * (this.head + i)];
        right[filled + i] = samples[2 * (this.head + i) + 1];
      }
      filled += take;
      this.head += take;
      if (this.head >= frames) {
        this.recycle(this.chunks.shift().samples);
        this.head = 0;
      }
    }
    left.fill(0, filled);
    right.fill(0, filled);
    this.queued -= filled;
    this.consumed += filled;
  }
}

if (typeof registerProcessor === 'function') {
  const kQuantaPerReport = 4;  // about 12 ms at 44100 Hz
  const kCapacityFrames = 2 * 44100;

  class NopalumSoundProcessor extends AudioWorkletProcessor {
    constructor() {
      super();
      this.done = [];  // the blocks' buffers to send back
      this.queue = new SoundQueue(kCapacityFrames, (samples) => this.done.push(samples.buffer));
      this.quanta = 0;
      this.silence = null;  // the right channel of a mono output
      this.port.onmessage = (event) => {
        const peakBefore = this.queue.peak;
        this.queue.push(event.data.samples, event.data.frames);
        if (this.queue.peak > peakBefore) this.report();
      };
    }

    process(inputs, outputs) {
      const output = outputs[0];
      const left = output[0];
      if (output.length < 2 && (!this.silence || this.silence.length !== left.length)) {
        this.silence = new Float32Array(left.length);
      }
      this.queue.pull(left, output.length > 1 ? output[1] : this.silence);
      if (++this.quanta % kQuantaPerReport === 0) this.report();
      return true;
    }

    report() {
      const buffers = this.done;
      this.done = [];
      this.port.postMessage({consumed: this.queue.consumed, peak: this.queue.peak, buffers},
                            buffers);
    }
  }

  registerProcessor('nopalum-sound', NopalumSoundProcessor);
}
