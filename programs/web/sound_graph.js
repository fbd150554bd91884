// The end of the audio graph that plays the card's sound: each block of samples the module mixed
// on the page's thread becomes a buffer source, started where the block before it ends, so that
// the browser plays the queue on its own audio thread with no script there. A plain script: it
// defines the global NopaLumSoundSchedule.
//
// The blocks' AudioBuffers are used again once their sound has played: a block comes in one of a
// few lengths (whole batches of the page's), so a buffer of each length is soon at hand.
'use strict';

globalThis.NopaLumSoundSchedule = class {
  // CONTEXT: the AudioContext, at the mixer's rate.
  constructor(context) {
    this.context = context;
    this.endTime = 0;      // the context's time at which the sound scheduled so far ends
    this.playing = [];     // {buffer, endTime} of the blocks scheduled, oldest first
    this.spare = new Map();  // length in frames -> AudioBuffers whose sound has played
    this.peak = 0;         // the largest absolute sample received
  }

  // The frames scheduled and not yet played.
  queuedFrames() {
    return Math.max(0, this.endTime - this.context.currentTime) * this.context.sampleRate;
  }

  // Plays the interleaved stereo SAMPLES (copied: they may lie in the module's memory) after what
  // is queued, or at once when the queue has run dry.
  push(samples) {
    const frames = samples.length / 2;
    const buffer = this.bufferOf(frames);
    const left = buffer.getChannelData(0);
    const right = buffer.getChannelData(1);
    let peak = this.peak;
    for (let i = 0; i < frames; ++i) {
      const l = samples[2 * i];
      const r = samples[2 * i + 1];
      left[i] = l;
      right[i] = r;
      peak = Math.max(peak, Math.abs(l), Math.abs(r));
    }
    this.peak = peak;
    const source = this.context.createBufferSource();
    source.buffer = buffer;
    source.connect(this.context.destination);
    const startTime = Math.max(this.endTime, this.context.currentTime);
    source.start(startTime);
    this.endTime = startTime + frames / this.context.sampleRate;
    this.playing.push({buffer, endTime: this.endTime});
  }

  // An AudioBuffer of FRAMES stereo frames that nothing plays any more.
  bufferOf(frames) {
    const now = this.context.currentTime;
    while (this.playing.length > 0 && this.playing[0].endTime <= now) {
      const {buffer} = this.playing.shift();
      if (!this.spare.has(buffer.length)) this.spare.set(buffer.length, []);
      this.spare.get(buffer.length).push(buffer);
    }
    const spare = this.spare.get(frames);
    if (spare && spare.length > 0) return spare.pop();
    return this.context.createBuffer(2, frames, this.context.sampleRate);
  }
};
