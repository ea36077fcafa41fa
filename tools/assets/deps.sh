#!/usr/bin/env bash
# Installs what the asset pipeline (tools/make_assets.sh) runs: speech synthesis, audio tools, the General
# MIDI sound font, SVG and image tools, the fonts, and the independent listener of the speech check.
# None of these is needed to build or run the program: their outputs are committed under assets/.
set -euo pipefail
packages=(
  festival festvox-us-slt-hts festvox-ru                # speech
  sox libsox-fmt-all vorbis-tools                         # trimming, levelling, effects, Ogg Vorbis
  abcmidi fluidsynth fluid-soundfont-gm                   # music from notation
  librsvg2-bin imagemagick                                # SVG checks and the contact sheet
  libsdl2-dev libsdl2-image-dev gcc pkg-config            # renders the SVGs the way the program does
  fonts-sil-andika fonts-noto-color-emoji python3-fonttools
  python3 python3-numpy python3-scipy
  pocketsphinx pocketsphinx-en-us                         # the listener: the recogniser checks of the speech
  ffmpeg                                                  # true peak and loudness (ebur128) of every clip
)
if [ "$(id -u)" -ne 0 ]; then
  exec sudo "$0" "$@"
fi
command -v npm >/dev/null || echo "deps: npm is missing; the emoji artwork package is fetched with it" >&2
apt-get update
DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${packages[@]}"
