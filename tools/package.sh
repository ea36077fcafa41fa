#!/usr/bin/env bash
# Builds the Debian packages from the release preset (zoravik, the program, and zoravik-data, its
# assets for every architecture), unpacks them into a scratch root, starts the program from there
# headless and without a display, validates its launcher and metadata, prints the packages' and the
# installed sizes, and runs lintian on both, failing on any warning or error. As root, it then
# installs them, starts the game from its launcher as a plain user on a virtual display, and removes
# them again (tests/install/deb_test.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target zoravik zoravik_docs
rm -f build/release/zoravik*_*.deb
(cd build/release && cpack -G DEB >/dev/null)
debs=(build/release/zoravik_*_amd64.deb build/release/zoravik-data_*_all.deb)
for d in "${debs[@]}"; do [ -f "$d" ] || { echo "package: no $d" >&2; exit 1; }; done
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
for d in "${debs[@]}"; do dpkg -x "$d" "$root"; done
mkdir -p "$root/home"
(cd "$root/home" && env -u ZORAVIK_ASSETS HOME="$root/home" XDG_CONFIG_HOME="$root/home/.config" \
  "$root/usr/bin/zoravik" --headless --until 3 >/dev/null)
if env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER HOME="$root/home" timeout 5 "$root/usr/bin/zoravik" 2>/dev/null; then
  echo "package: the program ran with no display" >&2; exit 1
fi
desktop-file-validate "$root"/usr/share/applications/*.desktop
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml >/dev/null
for d in "${debs[@]}"; do
  echo "$d: $(du -k "$d" | cut -f1) KiB (declared installed size $(dpkg-deb -f "$d" Installed-Size) KiB)"
done
echo "installed: $(du -sk "$root/usr" | cut -f1) KiB"
du -sk "$root"/usr/bin/zoravik "$root"/usr/share/zoravik/{resources/Sound,resources/Music} | sort -rn
# Every tag lintian shows at all (warnings and errors; info and pedantic ones are not shown) fails.
lintian --fail-on warning,error "${debs[@]}"
echo "lintian: no warning, no error"
if [ "$(id -u)" -eq 0 ]; then
  bash tests/install/deb_test.sh "${debs[@]}"
else
  echo "package: not root, so not installed and started as a plain user (tests/install/deb_test.sh)"
fi
