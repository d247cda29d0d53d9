#!/usr/bin/env bash
# Makes the Debian package from the build in build/ (./test.sh's), lints it,
# installs it, runs the installed programs on the example menus in a
# temporary directory, and removes it again.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/setup.sh dpkg-dev file lintian man-db

if dpkg-query -W -f='${Status}' plexbar 2>/dev/null | grep -q "install ok installed"; then
  echo "check-deb: a plexbar package is installed already; not replacing it" >&2
  exit 1
fi

cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc)" --target plexbar plexbar5 plexview plexmenu plexbar_man \
  plexbar_example_menus plexbar_changelog >/dev/null
rm -f build/plexbar_*.deb
(cd build && cpack -G DEB >/dev/null 2>&1) || { echo "check-deb: cpack failed" >&2; exit 1; }
deb=$(echo "$root"/build/plexbar_*_amd64.deb)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/CMakeCache.txt)
echo "check-deb: $(basename "$deb")"

lintian --fail-on error,warning "$deb" 2> >(grep -v 'running with root privileges' >&2)

work=$(mktemp -d)
installed=
remove() {
  if [ -n "$installed" ]; then apt-get remove -y -qq plexbar >/dev/null || true; fi
  rm -rf "$work"
}
trap remove EXIT
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >/dev/null
installed=yes

fail() { echo "check-deb: $*" >&2; exit 1; }
[ "$(/usr/bin/plexbar --version)" = "plexbar (Plexbar) $version" ] || fail "plexbar --version: $(/usr/bin/plexbar --version)"
for page in plexbar plexbar5 plexview plexmenu plexbars.cfg; do
  man -w "$page" >/dev/null || fail "no manual page $page"
done

# The installed programs on the shipped examples give what the tested build gives.
cp -r /usr/share/doc/plexbar/examples "$work/installed"
cp -r /usr/share/doc/plexbar/examples "$work/built"
(cd "$work/installed" && /usr/bin/plexbar main >/dev/null && /usr/bin/plexbar5 chat >/dev/null)
(cd "$work/built" && "$root/build/driver/plexbar" main >/dev/null && "$root/build/driver/plexbar5" chat >/dev/null)
cmp "$work/installed/MAIN.BBS" "$work/built/MAIN.BBS" || fail "MAIN.BBS differs from the build's"
cmp "$work/installed/CHAT.BBS" "$work/built/CHAT.BBS" || fail "CHAT.BBS differs from the build's"
/usr/bin/plexview "$work/installed/MAIN.BBS" --plain >/dev/null || fail "plexview cannot show MAIN.BBS"
/usr/bin/plexmenu dump "$work/installed/MAIN.MNU" >/dev/null || fail "plexmenu cannot dump MAIN.MNU"

apt-get remove -y -qq plexbar >/dev/null
installed=
[ ! -e /usr/bin/plexbar ] || fail "/usr/bin/plexbar left after removing the package"
echo "check-deb: built, linted, installed, ran and removed"
