#!/usr/bin/env bash
# Copies a card and makes its opening stand still, so that a screenshot taken at any moment of a
# beat shows the one picture that beat always presents:
#   beat 1        the first background with every frame of its sprite the same picture;
#   beats 2 to 16 the fridge with eyes that do not blink, and the walking, talking and shivering
#                 sprites (and the base picture that the walk and the talk share) all magenta,
#                 so that their colour key leaves nothing of them.
# The clips and the music stay as they are.
#   make_still_card.sh <card> <copy>
set -euo pipefail
card=$1
copy=$2

cp -R "$card" "$copy"
art=$copy/Artworks
for n in 2 3 4 5 6 7; do
  cp "$art/vd-nopalum-1erp-01.png" "$art/vd-nopalum-1erp-0$n.png"
  cp "$art/vd-nopalum-2ep-yeuxrk01.png" "$art/vd-nopalum-2ep-yeuxrk0$n.png"
done
for name in marche01 marche02 marche04 marche05 base bla01 bla02 bla03 bla04 bla05 \
            brr01 brr02 brr03 brr04 brr05; do
  mogrify -alpha off -fill '#FF00FF' -draw 'color 0,0 reset' "$art/vd-nopalum-2ep-$name.png"
done
