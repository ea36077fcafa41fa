#!/usr/bin/env bash
# Builds the Debian package from the release preset, unpacks it into a scratch root, starts the program
# from there headless and without a display, validates its launcher and metadata, prints the package's
# and the installed size, and runs lintian when it is installed.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target zoravik zoravik_docs
(cd build/release && cpack -G DEB >/dev/null)
deb=$(ls build/release/zoravik_*_amd64.deb)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"
mkdir -p "$root/home"
(cd "$root/home" && env -u ZORAVIK_ASSETS HOME="$root/home" XDG_CONFIG_HOME="$root/home/.config" \
  "$root/usr/bin/zoravik" --headless --until 3 >/dev/null)
if env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER HOME="$root/home" timeout 5 "$root/usr/bin/zoravik" 2>/dev/null; then
  echo "package: the program ran with no display" >&2; exit 1
fi
desktop-file-validate "$root"/usr/share/applications/*.desktop
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml >/dev/null
echo "$deb: $(du -k "$deb" | cut -f1) KiB; installed $(du -sk "$root/usr" | cut -f1) KiB" \
     "(declared $(dpkg-deb -f "$deb" Installed-Size) KiB)"
du -sk "$root"/usr/bin/zoravik "$root"/usr/share/zoravik/{fonts,resources/Sound,resources/Music} | sort -rn
if command -v lintian >/dev/null; then lintian "$deb"; else echo "lintian is not installed: not run"; fi
