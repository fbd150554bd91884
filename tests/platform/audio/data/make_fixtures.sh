#!/bin/sh
# Regenerates the audio test fixtures in this folder (needs python3, sox and lame).
# The fixtures are committed, so the tests never need these tools.
set -eu
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Half a second of a quiet tone: stereo at the mixer's rate, and mono at half of it.
sox -n -r 44100 -c 2 -b 16 "$tmp/stereo.wav" synth 0.5 sine 440 vol 0.3
sox -n -r 22050 -c 1 -b 16 "$tmp/mono.wav" synth 0.5 sine 330 vol 0.3
lame --quiet -b 128 "$tmp/stereo.wav" tone_44100_stereo.mp3
lame --quiet -m m -b 64 "$tmp/mono.wav" tone_22050_mono.mp3
# A tone that starts and stops at its peak: played without ramps it would click at both ends.
sox -n -r 44100 -c 2 -b 16 "$tmp/peak.wav" synth 0.25 sine 440 0 25 vol 0.3
lame --quiet -b 128 "$tmp/peak.wav" peak_tone.mp3

python3 make_xm.py tiny.xm

# Broken files: cut short, and no audio at all.
head -c 3000 tone_44100_stereo.mp3 > truncated.mp3
head -c 200 tiny.xm > truncated.xm
printf 'This is not a sound file, only some text that pretends to be one.\n' > garbage.mp3
cp garbage.mp3 garbage.xm
: > empty.bin
