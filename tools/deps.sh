#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only when one is missing.
set -euo pipefail
pkgs=(build-essential cmake ninja-build pkg-config
      libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libx11-dev libbox2d-dev nlohmann-json3-dev
      libvorbis-dev libfreetype-dev libgtest-dev libgmock-dev libbenchmark-dev
      fonts-sil-andika fonts-noto-color-emoji fonts-dejavu-core python3 python3-fonttools)
# Only the tests need these: a virtual X server and a window manager for the window tests, lintian for
# the package, strace for the socket check, the
# validators of the installed launcher and AppStream metadata, clang with its libFuzzer runtime for the
# fuzzers (tools/fuzz.sh); xdotool and x11-utils for the window soak (tools/window_soak.py).
test_pkgs=(xvfb openbox lintian strace desktop-file-utils appstream clang libclang-rt-14-dev xdotool x11-utils)
missing=()
for p in "${pkgs[@]}" "${test_pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
