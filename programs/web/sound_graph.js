// The end of the audio graph that plays the card's sound: a queue of the samples the module mixed
// on the page's thread, played in order, and the largest sample it has received. It runs as an
// AudioWorklet processor where worklets exist; the page's ScriptProcessorNode uses the same
// queue where they do not (loaded as a plain script, the processor is not registered).
'use strict';

class SoundQueue {
  // capacityFrames: the longest queue kept; older sound is dropped (counted as played).
  constructor(capacityFrames) {
    this.capacity = capacityFrames;
    this.chunks = [];  // interleaved stereo Float32Arrays
    this.head = 0;     // frames of chunks[0] already played
    this.queued = 0;   // frames waiting
    this.consumed = 0; // frames played or dropped since the start
    this.peak = 0;     // the largest absolute sample received
  }

  push(samples) {
    let peak = this.peak;
    for (let i = 0; i < samples.length; ++i) {
      const magnitude = Math.abs(samples[i]);
      if (magnitude > peak) peak = magnitude;
    }
    this.peak = peak;
    this.chunks.push(samples);
    this.queued += samples.length / 2;
    while (this.queued > this.capacity && this.chunks.length > 1) {
      const dropped = this.chunks.shift().length / 2 - this.head;
      this.head = 0;
      this.queued -= dropped;
      this.consumed += dropped;
    }
  }

  // Fills the two channels, with silence where nothing waits.
  pull(left, right) {
    let filled = 0;
    while (filled < left.length && this.chunks.length > 0) {
      const chunk = this.chunks[0];
      const take = Math.min(chunk.length / 2 - this.head, left.length - filled);
      for (let i = 0; i < take; ++i) {
        left[filled + i] = chunk[2 * (this.head + i)];
        right[filled + i] = chunk[2 * (this.head + i) + 1];
      }
      filled += take;
      this.head += take;
      if (2 * this.head >= chunk.length) {
        this.chunks.shift();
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
      this.queue = new SoundQueue(kCapacityFrames);
      this.quanta = 0;
      this.port.onmessage = (event) => {
        const peakBefore = this.queue.peak;
        this.queue.push(event.data);
        if (this.queue.peak > peakBefore) this.report();
      };
    }

    process(inputs, outputs) {
      const output = outputs[0];
      const left = output[0];
      const right = output.length > 1 ? output[1] : new Float32Array(left.length);
      this.queue.pull(left, right);
      if (++this.quanta % kQuantaPerReport === 0) this.report();
      return true;
    }

    report() {
      this.port.postMessage({consumed: this.queue.consumed, peak: this.queue.peak});
    }
  }

  registerProcessor('nopalum-sound', NopalumSoundProcessor);
}
