#!/bin/bash
# Builds the libraries of the browser build (WebAssembly) once, static, from Debian 12's own source
# packages, with Debian's emscripten, into a cache outside the source tree:
#   ${XDG_CACHE_HOME:-$HOME/.cache}/zoravik-web/<key>/prefix
# The key changes when this script's code, emscripten or a source package's version changes; a second run
# finds the prefix and returns at once. It installs what is missing (emscripten, a deb-src entry for
# bookworm, the tools apt-get source needs) as root or with sudo. Logs go to <key>/logs/; one line a
# library here. The last line of standard output is the prefix.
#
# The app, from the top of the source tree (the preset runs this script itself when ZV_WEB_PREFIX is
# not set, and sets NODE_PATH):
#   cmake --preset web
#   cmake --build --preset web -j6
# or with the prefix given:
#   ZV_WEB_PREFIX="$(tools/web/build-libs.sh | tail -n 1)" cmake --preset web
# Either leaves build/web/zoravik.js and build/web/zoravik.wasm. The page around them writes the
# assets under /zoravik/assets before main runs and passes "--assets /zoravik/assets" (docs/web.md).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
script="$here/$(basename "${BASH_SOURCE[0]}")"
jobs=${ZV_WEB_JOBS:-6}
# This machine's node may not be Debian's; emscripten's JavaScript tools look for acorn there.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

say() { printf '%s\n' "$*" >&2; }
as_root() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }

packages=(libsdl2 libsdl2-image libsdl2-ttf freetype libogg libvorbis box2d nlohmann-json3)

need=()
command -v emcc >/dev/null || need+=(emscripten)
command -v dpkg-source >/dev/null || need+=(dpkg-dev)
command -v cmake >/dev/null || need+=(cmake)
command -v ninja >/dev/null || need+=(ninja-build)
command -v xz >/dev/null || need+=(xz-utils)
src_list=/etc/apt/sources.list.d/zoravik-web-src.sources
have_src() { apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Version:'; }
updated=no
if ! have_src; then
  say "adding a deb-src entry for bookworm ($src_list)"
  as_root tee "$src_list" >/dev/null <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  as_root apt-get update -qq >/dev/null
  updated=yes
fi
if [ ${#need[@]} -gt 0 ]; then
  say "installing ${need[*]}"
  [ $updated = yes ] || as_root apt-get update -qq >/dev/null
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

version_of() { apt-cache showsrc "$1" | awk '/^Version:/ { print $2; exit }'; }
declare -A version
# The script without its comments: a change of wording builds nothing again.
stamp=$(grep -v '^[[:space:]]*#' "$script" | sha256sum | cut -c1-16)
stamp+=" $(emcc --version | head -n 1)"
for p in "${packages[@]}"; do
  version[$p]=$(version_of "$p")
  [ -n "${version[$p]}" ] || { say "no source package $p"; exit 1; }
  stamp+=" $p=${version[$p]}"
done
key=$(printf '%s' "$stamp" | sha256sum | cut -c1-12)
root=${XDG_CACHE_HOME:-$HOME/.cache}/zoravik-web/$key
prefix=$root/prefix
if [ -f "$root/done" ]; then
  say "web libraries: cached in $prefix"
  echo "$prefix"
  exit 0
fi

mkdir -p "$root/src" "$root/build" "$root/logs" "$prefix"
printf '%s\n' "$stamp" > "$root/stamp"

# The source tree of a package, fetched once into the cache.
source_dir() {
  local p=$1 upstream dir
  upstream=${version[$p]%-*}; upstream=${upstream#*:}; upstream=${upstream%+dfsg*}
  dir=$(find "$root/src/$p" -mindepth 1 -maxdepth 1 -type d 2>/dev/null | head -n 1)
  if [ -z "$dir" ]; then
    mkdir -p "$root/src/$p"
    (cd "$root/src/$p" && apt-get source -qq "$p=${version[$p]}") >"$root/logs/$p.source.log" 2>&1 ||
      { say "apt-get source $p failed: $root/logs/$p.source.log"; exit 1; }
    dir=$(find "$root/src/$p" -mindepth 1 -maxdepth 1 -type d | head -n 1)
  fi
  printf '%s\n' "$dir"
}

# Emscripten's own SDL2 config in its sysroot means its downloading port; only our prefix is searched.
common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix"
        -DCMAKE_FIND_ROOT_PATH_MODE_PACKAGE=ONLY -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=ONLY
        -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=ONLY -DCMAKE_POLICY_DEFAULT_CMP0074=NEW
        -DCMAKE_C_FLAGS="-O2" -DCMAKE_CXX_FLAGS="-O2")

cmake_lib() {
  local p=$1 name=$2; shift 2
  local dir log=$root/logs/$p.log start=$SECONDS
  [ -f "$root/build/$p.done" ] && { say "$name ${version[$p]}: built before"; return; }
  dir=$(source_dir "$p")
  rm -rf "$root/build/$p"
  if ! { emcmake cmake -S "$dir" -B "$root/build/$p" "${common[@]}" "$@" &&
         cmake --build "$root/build/$p" -j "$jobs" &&
         cmake --install "$root/build/$p"; } >"$log" 2>&1; then
    say "$name ${version[$p]}: FAILED, see $log"
    tail -n 20 "$log" >&2
    exit 1
  fi
  touch "$root/build/$p.done"
  say "$name ${version[$p]}: built in $((SECONDS - start)) s"
}

cmake_lib libsdl2 SDL2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF
cmake_lib freetype FreeType -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_BZIP2=ON
cmake_lib libsdl2-ttf SDL2_ttf -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
  -DSDL2TTF_INSTALL=ON
cmake_lib libsdl2-image SDL2_image -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_AVIF=OFF \
  -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF \
  -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_TGA=OFF \
  -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF -DSDL2IMAGE_INSTALL=ON
# libogg's type-size checks misread the sizes under emscripten; they are given (wasm32: 16-bit short,
# 32-bit int and long, 64-bit long long).
ogg_sizes=()
for t in INT16:2 UINT16:2 U_INT16:2 INT32:4 UINT32:4 U_INT32:4 INT64:8 SHORT:2 INT:4 LONG:4 LONG_LONG:8; do
  ogg_sizes+=(-DHAVE_${t%%:*}_SIZE=TRUE -D${t%%:*}_SIZE=${t#*:})
done
cmake_lib libogg libogg -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF "${ogg_sizes[@]}"
cmake_lib libvorbis libvorbis -DBUILD_TESTING=OFF
cmake_lib box2d Box2D -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
cmake_lib nlohmann-json3 nlohmann-json -DJSON_BuildTests=OFF -DJSON_Install=ON

touch "$root/done"
say "web libraries: ready in $prefix"
echo "$prefix"
