#!/usr/bin/env bash
# Installs the build to a fresh prefix outside the source tree, runs the installed program from there with
# no option but --headless --until 3 (it must find its assets by itself), and validates the launcher, the
# AppStream metadata, the icons and the manual page that were installed.
#   install_test.sh BUILD_DIR
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
fail() { echo "install_test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" || { cat "$tmp/install.log" >&2; fail "cmake --install failed"; }

[ -x "$prefix/bin/zoravik" ] || fail "no bin/zoravik"
[ -f "$prefix/share/zoravik/scenes/list.json" ] || fail "no assets in share/zoravik"

# From a folder of its own, with a home and configuration folder of its own, and nothing pointing at assets.
mkdir -p "$tmp/home" "$tmp/run"
cd "$tmp/run"
env -u ZORAVIK_ASSETS HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home/.config" \
  timeout 60 "$prefix/bin/zoravik" --headless --until 3 >"$tmp/out" 2>"$tmp/err" || {
  cat "$tmp/err" >&2
  fail "the installed program failed"
}
[ -s "$tmp/err" ] && { cat "$tmp/err" >&2; fail "the installed program wrote on stderr"; }
# The run must have read the installed assets: with them moved away the same run must not succeed quietly.
mv "$prefix/share/zoravik" "$prefix/share/zoravik.away"
if env -u ZORAVIK_ASSETS HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home/.config" \
  timeout 60 "$prefix/bin/zoravik" --headless --until 3 >"$tmp/out2" 2>"$tmp/err2" && [ ! -s "$tmp/err2" ]; then
  fail "the installed program ran as well without share/zoravik: it read its assets from somewhere else"
fi
mv "$prefix/share/zoravik.away" "$prefix/share/zoravik"

id=org.zoravik.alphabet
desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "desktop-file-validate refused the launcher"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" || fail "appstreamcli refused the metadata"
grep -qx "Exec=zoravik" "$prefix/share/applications/$id.desktop" || fail "the launcher does not run zoravik"
for n in 48 64 128 256; do
  f=$prefix/share/icons/hicolor/${n}x${n}/apps/zoravik.png
  [ -f "$f" ] || fail "no ${n}x${n} icon"
  size=$(od -An -tu1 -j16 -N8 "$f" | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }')
  [ "$size" = "${n}x${n}" ] || fail "the ${n}x${n} icon is $size"
done
[ -f "$prefix/share/icons/hicolor/scalable/apps/zoravik.svg" ] || fail "no scalable icon"

# Every option of --help has its entry in the manual page.
[ -f "$prefix/share/man/man6/zoravik.6.gz" ] || fail "no man6/zoravik.6.gz"
man=$tmp/zoravik.6
gzip -dc "$prefix/share/man/man6/zoravik.6.gz" >"$man"
"$prefix/bin/zoravik" --help | sed -n 's/^  \(-[^ ]*\).*/\1/p' | while read -r flag; do
  grep -qF ".B $(printf '%s' "$flag" | sed 's/-/\\-/g')" "$man" || fail "the manual page lacks $flag"
done
# The documents --help and the manual page point at are installed where they say.
for f in input-script.md trace.md copyright; do
  [ -f "$prefix/share/doc/zoravik/$f" ] || fail "no share/doc/zoravik/$f, which --help names"
done
"$prefix/bin/zoravik" --help | grep -q "share/doc/zoravik  input-script.md, trace.md" || fail "--help no longer names the installed documents"
"$prefix/bin/zoravik" --version | grep -qxE 'zoravik [0-9]+\.[0-9]+\.[0-9]+' || fail "--version does not print the version"
# The fonts are the system's (fonts-sil-andika, fonts-noto-color-emoji), not copies of them.
[ ! -e "$prefix/share/zoravik/fonts" ] || fail "share/zoravik/fonts: the fonts are copied over Debian's own"
echo "install_test: installed to a fresh prefix, ran from it, and validated what it installed"
