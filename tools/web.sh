#!/usr/bin/env bash
# Zoravik in the browser.
#   tools/web.sh [build]       installs what is missing, builds the program for the web and the site in build/web/site/
#   tools/web.sh serve [--lan] builds, then serves the site on http://127.0.0.1:8080/ (--lan: on this machine's
#                              network address, for a phone or tablet on the same network)
#   tools/web.sh test          builds, then plays the site in headless Chromium (tests/web/)
# ZV_WEB_PORT sets the port.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
say() { printf 'web: %s\n' "$*" >&2; }
as_root() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }

apt_need() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  say "installing: ${missing[*]}"
  as_root apt-get update -qq
  DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

build() {
  apt_need python3 python3-fonttools cmake ninja-build
  local prefix
  prefix=$(tools/web/build-libs.sh | tail -n 1)
  # A new prefix (the libraries rebuilt under a new key) means a fresh configuration: the old one
  # names the old prefix's files.
  if [ -f build/web/CMakeCache.txt ] && grep -o '/zoravik-web/[^/]*/prefix' build/web/CMakeCache.txt | grep -qvF "$prefix"; then
    rm -f build/web/CMakeCache.txt
  fi
  ZV_WEB_PREFIX="$prefix" cmake --preset web >/dev/null
  cmake --build --preset web -j"${ZV_WEB_JOBS:-6}"
  /usr/bin/python3 tools/web/site.py --assets assets --page web --icons data/icons --program build/web --out build/web/site
}

serve() {
  local host=127.0.0.1 port=${ZV_WEB_PORT:-8080}
  if [ "${1:-}" = --lan ]; then
    host=$(ip -4 route get 1.1.1.1 2>/dev/null | sed -n 's/.* src \([0-9.]*\).*/\1/p')
    [ -n "$host" ] || host=$(hostname -I | awk '{print $1}')
    [ -n "$host" ] || { say "no network address found"; exit 1; }
  elif [ -n "${1:-}" ]; then
    say "unknown option: $1"; exit 2
  fi
  say "open http://$host:$port/ (Ctrl+C stops)"
  exec /usr/bin/python3 tools/web/serve.py --bind "$host" --port "$port" build/web/site
}

test_tools() {
  apt_need chromium
  command -v node >/dev/null && command -v npm >/dev/null || apt_need nodejs npm
  (cd tests/web && { [ -d node_modules/playwright-core ] || npm ci --no-audit --no-fund --loglevel=error; })
}

case "${1:-build}" in
  build) build ;;
  serve) shift; build; serve "$@" ;;
  test) build; test_tools; exec node tests/web/site.test.mjs build/web/site ;;
  test-only) test_tools; exec node tests/web/site.test.mjs build/web/site ;;
  *) say "usage: tools/web.sh [build | serve [--lan] | test]"; exit 2 ;;
esac
