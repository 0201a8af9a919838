#!/usr/bin/env bash
# Makes the built-in stun impact sound (sound/StunImpact.cpp) once: a short mono thump with a noisy
# crack, 44,100 Hz, Ogg Vorbis, written out as a C++ byte array. Needs sox and oggenc (vorbis-tools).
# Run again only to change the sound; the output is kept in the repository.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sox -R -n -r 44100 -c 1 -b 16 "$work/thump.wav" synth 0.30 sine 90:40 fade q 0.003 0.30 0.26 vol 0.9
sox -R -n -r 44100 -c 1 -b 16 "$work/crack.wav" synth 0.30 whitenoise fade q 0.001 0.30 0.28 lowpass 3000 vol 0.5
sox -R -m "$work/thump.wav" "$work/crack.wav" "$work/stun.wav" norm -1
oggenc -Q --serial 4242 -q 7 -o "$work/stun.ogg" "$work/stun.wav"
size=$(stat -c %s "$work/stun.ogg")
{
  echo '// Made by tools/make-stun-impact.sh; do not edit.'
  echo '#include "sound/StunImpact.h"'
  echo
  echo 'namespace kovrane {'
  echo
  echo 'const unsigned char stunImpactOgg[] = {'
  xxd -i < "$work/stun.ogg"
  echo '};'
  echo "const size_t stunImpactOggSize = sizeof stunImpactOgg;"
  echo
  echo '}  // namespace kovrane'
} > sound/StunImpact.cpp
echo "sound/StunImpact.cpp: $size bytes of Ogg"
