#!/bin/sh
# Regenerates the audio test fixtures in this folder (needs python3, sox, lame and twolame).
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

# Odd but valid streams, each with a length the tests know (see mp3_start_test.cpp).
sox -n -r 16000 -c 1 -b 16 "$tmp/mono16.wav" synth 0.5 sine 330 vol 0.3
sox -n -r 8000 -c 1 -b 16 "$tmp/mono8.wav" synth 0.5 sine 330 vol 0.3
sox -n -r 11025 -c 1 -b 16 "$tmp/mono11.wav" synth 0.4 sine 330 vol 0.3
lame --quiet --freeformat -b 200 "$tmp/stereo.wav" odd_free_format.mp3
twolame --quiet -b 192 "$tmp/stereo.wav" odd_layer2.mp3
python3 make_layer1.py 25 odd_layer1.mp3
lame --quiet -m m -b 32 "$tmp/mono16.wav" odd_mpeg2_16k_mono.mp3
lame --quiet -b 32 "$tmp/mono8.wav" odd_mpeg25_8k.mp3
lame --quiet -b 24 "$tmp/mono11.wav" odd_mpeg25_11k.mp3
lame --quiet -V 5 "$tmp/stereo.wav" odd_vbr.mp3
lame --quiet -t -b 128 "$tmp/stereo.wav" odd_cbr_no_tag.mp3
lame --quiet -b 128 --add-id3v2 --pad-id3v2-size 1000 --tt Tone "$tmp/stereo.wav" odd_id3v2.mp3
lame --quiet -b 128 --id3v1-only --tt Tone "$tmp/stereo.wav" odd_id3v1.mp3
python3 -c 'import random, sys; random.seed(300); sys.stdout.buffer.write(random.randbytes(300))' \
  > odd_junk_first.mp3
cat tone_44100_stereo.mp3 >> odd_junk_first.mp3

# Not audio, under a clip's name: random bytes, and a WAV (the tests add the card's pictures and
# module).
python3 -c 'import random, sys; random.seed(16); sys.stdout.buffer.write(random.randbytes(16384))' \
  > random.mp3
sox -n -r 44100 -c 2 -b 16 -t wav wave.mp3 synth 0.1 sine 440 vol 0.3

# Broken files: cut short, and no audio at all.
head -c 3000 tone_44100_stereo.mp3 > truncated.mp3
head -c 200 tiny.xm > truncated.xm
printf 'This is not a sound file, only some text that pretends to be one.\n' > garbage.mp3
cp garbage.mp3 garbage.xm
: > empty.bin
