// The sound's schedule (programs/web/sound_graph.js) over an AudioContext of the test's own, whose
// clock the test moves: each block plays where the one before ends, or at once after the queue
// ran dry; its channels are the block's interleaved samples; a buffer is used again only once its
// sound has played, and only for a block of its length.
//   node sound_graph_test.mjs
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { runInThisContext } from 'node:vm';

const kScript = join(dirname(fileURLToPath(import.meta.url)), '../../programs/web/sound_graph.js');
runInThisContext(readFileSync(kScript, 'utf8'), { filename: kScript });
const SoundSchedule = globalThis.NopaLumSoundSchedule;

const kRate = 1000;  // frames a second: a block of 100 frames lasts 0.1 s

class FakeBuffer {
  constructor(channels, length) {
    this.length = length;
    this.channels = Array.from({ length: channels }, () => new Float32Array(length));
  }

  getChannelData(channel) { return this.channels[channel]; }
}

// Records each source started: { buffer, when, channels (copied when started) }.
class FakeContext {
  constructor() {
    this.sampleRate = kRate;
    this.currentTime = 0;
    this.started = [];
    this.buffersMade = 0;
    this.destination = {};
  }

  createBuffer(channels, length, rate) {
    assert.equal(rate, kRate);
    ++this.buffersMade;
    return new FakeBuffer(channels, length);
  }

  createBufferSource() {
    const context = this;
    return {
      buffer: null,
      connected: null,
      connect(node) { this.connected = node; },
      start(when) {
        assert.equal(this.connected, context.destination);
        context.started.push({ buffer: this.buffer, when,
          channels: this.buffer.channels.map((channel) => Array.from(channel)) });
      },
    };
  }
}

// FRAMES stereo frames whose left sample i is i/1000 + BASE and right the same negated.
function block(frames, base = 0) {
  const samples = new Float32Array(2 * frames);
  for (let i = 0; i < frames; ++i) {
    samples[2 * i] = base + i / 1000;
    samples[2 * i + 1] = -(base + i / 1000);
  }
  return samples;
}

test('blocks play back to back, or at once after the queue ran dry', () => {
  // Each step: the context's clock, then a block of FRAMES pushed; where it starts, and what
  // stays queued afterwards.
  const steps = [
    { now: 0, frames: 100, when: 0, queued: 100 },
    { now: 0.05, frames: 200, when: 0.1, queued: 250 },    // after the first, not at now
    { now: 0.25, frames: 100, when: 0.3, queued: 150 },
    { now: 0.9, frames: 100, when: 0.9, queued: 100 },     // ran dry: at once, not in the past
    { now: 0.95, frames: 50, when: 1.0, queued: 100 },
  ];
  const context = new FakeContext();
  const schedule = new SoundSchedule(context);
  steps.forEach(({ now, frames, when, queued }, i) => {
    context.currentTime = now;
    schedule.push(block(frames));
    assert.ok(Math.abs(context.started[i].when - when) < 1e-9, `step ${i}: starts at ${context.started[i].when}`);
    assert.ok(Math.abs(schedule.queuedFrames() - queued) < 1e-6, `step ${i}: ${schedule.queuedFrames()} queued`);
  });
  context.currentTime = 5;
  assert.equal(schedule.queuedFrames(), 0);
});

test('the channels are the interleaved samples, and the peak the largest magnitude', () => {
  const context = new FakeContext();
  const schedule = new SoundSchedule(context);
  const samples = block(4, 0.5);
  samples[5] = -0.75;  // frame 2, right
  // Only the first frames of a longer array in the module's memory are the block.
  schedule.push(samples.subarray(0, 6));
  const [left, right] = context.started[0].channels;
  assert.deepEqual(left, [0.5, 0.501, 0.502].map(Math.fround));
  assert.deepEqual(right, [-0.5, -0.501, -0.75].map(Math.fround));
  assert.equal(schedule.peak, Math.fround(0.75));
});

test('a buffer is used again once played, for a block of its length alone', () => {
  const context = new FakeContext();
  const schedule = new SoundSchedule(context);
  schedule.push(block(100));          // 0 to 0.1
  schedule.push(block(100, 0.2));     // 0.1 to 0.2: the first still plays
  assert.equal(context.buffersMade, 2);
  context.currentTime = 0.15;
  schedule.push(block(200));          // another length: a buffer of its own
  assert.equal(context.buffersMade, 3);
  schedule.push(block(100, 0.4));     // the first has played: its buffer again
  assert.equal(context.buffersMade, 3);
  assert.equal(context.started[3].buffer, context.started[0].buffer);
  assert.equal(context.started[3].channels[0][0], Math.fround(0.4));
  // The second buffer still plays at 0.15, so one more block of 100 needs a new buffer.
  schedule.push(block(100));
  assert.equal(context.buffersMade, 4);
});
