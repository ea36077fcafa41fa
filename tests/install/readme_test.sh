#!/usr/bin/env bash
# Runs every example of the README that starts the program (build/release/zoravik ...) as written, from
# the top of the source tree, with this build's program in its place: each must end with code 0, and a
# headless example with a trace must write one.
#   readme_test.sh SOURCE_DIR PROGRAM
set -euo pipefail
src=$1
program=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$src"
n=0
while IFS= read -r line; do
  n=$((n + 1))
  args=${line#build/release/zoravik}
  # shellcheck disable=SC2086  # the README's words, split as a shell would
  HOME=$tmp XDG_CONFIG_HOME=$tmp timeout 120 "$program" $args >"$tmp/out" 2>"$tmp/err" || {
    cat "$tmp/err" >&2
    echo "readme_test: failed: $line" >&2
    exit 1
  }
  [ -s "$tmp/err" ] && { cat "$tmp/err" >&2; echo "readme_test: wrote on stderr: $line" >&2; exit 1; }
  if [[ $line == *"--trace -"* ]]; then
    grep -q '"ev":"scene"' "$tmp/out" || { echo "readme_test: no trace from: $line" >&2; exit 1; }
  fi
done < <(grep -E '^build/release/zoravik ' README.md)
[ "$n" -gt 0 ] || { echo "readme_test: the README has no example of the program" >&2; exit 1; }
echo "readme_test: $n example(s) ran as written"
