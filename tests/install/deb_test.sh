#!/usr/bin/env bash
# Installs the Debian packages into this system (as root), starts the game the way the desktop's menu
# does, from its launcher's Exec line, as a plain user with a home of its own on a virtual display,
# checks that it ran in a window from the installed files and wrote its settings there, and removes
# the packages and the user again.
#   deb_test.sh zoravik_*.deb zoravik-data_*.deb
set -euo pipefail
[ "$(id -u)" -eq 0 ] || { echo "deb_test: needs root to install the packages" >&2; exit 1; }
[ $# -ge 1 ] || { echo "usage: deb_test.sh DEB..." >&2; exit 2; }
fail() { echo "deb_test: $*" >&2; exit 1; }
for p in zoravik zoravik-data; do
  if dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    fail "$p is installed already: not replacing it"
  fi
done
user=zvplay$$
tmp=$(mktemp -d)
chmod 755 "$tmp"
cleanup() {
  dpkg -r zoravik zoravik-data >/dev/null 2>&1 || true
  userdel "$user" >/dev/null 2>&1 || true
  rm -rf "$tmp"
}
trap cleanup EXIT
dpkg -i "$@" >"$tmp/dpkg.log" 2>&1 || { cat "$tmp/dpkg.log" >&2; fail "dpkg -i failed (its dependencies: tools/deps.sh)"; }
[ -x /usr/bin/zoravik ] || fail "no /usr/bin/zoravik"
[ ! -e /usr/share/zoravik/fonts ] || fail "the package ships fonts of its own"

home=$tmp/home
useradd --no-create-home --home-dir "$home" --shell /bin/sh "$user"
mkdir -p "$home"
chown "$user" "$home"
launcher=/usr/share/applications/org.zoravik.alphabet.desktop
exec_line=$(sed -n 's/^Exec=//p' "$launcher")
[ -n "$exec_line" ] || fail "the launcher has no Exec line"

# As the menu would: the Exec line in the user's session; a TERM (the session closing) ends it.
set +e
xvfb-run -a -s "-ac -screen 0 1920x1080x24" \
  runuser -u "$user" -- env -u ZORAVIK_ASSETS -u XAUTHORITY HOME="$home" XDG_CONFIG_HOME= \
    SDL_AUDIODRIVER=dummy LANG=C.UTF-8 \
    timeout --preserve-status -s TERM 8 sh -c "cd \"\$HOME\" && exec $exec_line" >"$tmp/out" 2>"$tmp/err"
rc=$?
set -e
[ "$rc" -eq 0 ] || { cat "$tmp/err" >&2; fail "the launcher's program ended with $rc, not as a TERM asks (0)"; }
grep -v '^zoravik: renderer ' "$tmp/err" | grep -q . && { cat "$tmp/err" >&2; fail "it wrote more than the renderer's line on stderr"; }
settings=$home/.config/zoravik/settings.json
[ -f "$settings" ] || fail "no settings written to $settings"
[ "$(stat -c %U "$settings")" = "$user" ] || fail "the settings are not the user's own"
grep -q '"WindowWidth"' "$settings" || fail "the settings do not hold the window: $(cat "$settings")"
# The installed assets and the system's fonts, as the user sees them: the main menu drawn.
runuser -u "$user" -- env HOME="$home" /usr/bin/zoravik --screenshot "$home/menu.png" --at 3 --lang English \
  2>"$tmp/err2" || { cat "$tmp/err2" >&2; fail "no screenshot as the user"; }
[ -s "$home/menu.png" ] || fail "an empty screenshot"
[ -n "${ZV_DEB_SCREENSHOT:-}" ] && cp "$home/menu.png" "$ZV_DEB_SCREENSHOT"
echo "deb_test: installed, started from the launcher as $user (settings: $(cat "$settings")), removed"
