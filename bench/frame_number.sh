#!/usr/bin/env bash
# Reads the number a picture of a frame-numbered recording carries (tavo_samplecard
# --frame-numbers) from an image of it: the strip of 14 blocks along the picture's top edge, each
# white for a set bit, the lowest bit leftmost. Prints the number, or "-" when the strip is not
# there (no picture, the idle picture, a notice, a picture of another kind).
#   bench/frame_number.sh <image> <picture rectangle: WxH+X+Y, where the picture lies in the image>
#   bench/frame_number.sh --list <picture rectangle> <image>...   a line for each image, in order
# The list reads all its images in two ImageMagick runs: a run per image costs far more than the
# reading, and a minute of recorded views is over a thousand images.
set -euo pipefail
if [ "$1" = --list ]; then
  rectangle=$2
  shift 2
else
  rectangle=$2
  set -- "$1"
fi
IFS='x+' read -r width height x y <<<"$rectangle"
bits=14
# The middle of each block, half way down the strip (a tenth of the picture high).
format=
for ((bit = 0; bit < bits; ++bit)); do
  format+="%[fx:p{$((x + (2 * bit + 1) * width / (2 * bits))),$((y + height / 20))}.intensity] "
done
# And the mean of the picture below the strip: a view's idle picture is dark, its strip black too.
paste -d' ' \
  <(convert "$@" -crop "${width}x$((height - height / 10))+$x+$((y + height / 10))" +repage -format '%[fx:mean]\n' info:) \
  <(convert "$@" -format "$format\n" info:) | awk -v bits="$bits" '{
  if ($1 < 0.2) { print "-"; next }
  number = 0
  for (bit = 1; bit <= bits; ++bit) {
    if ($(bit + 1) > 0.35 && $(bit + 1) < 0.65) { number = "-"; break } # neither black nor white: no strip
    if ($(bit + 1) >= 0.65) number += 2 ^ (bit - 1)
  }
  print number
}'
