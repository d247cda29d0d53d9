#!/usr/bin/env bash
# Makes plexbar-VERSION-windows-x64.zip in the top of the checkout: the
# Windows programs (cross-built as windows/check.sh builds them), the README,
# the licence and the examples with their menus compiled, in one folder.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/setup.sh --no-recommends g++-mingw-w64-x86-64-posix wine wine64 googletest
if command -v ccache >/dev/null; then export CMAKE_CXX_COMPILER_LAUNCHER=ccache; fi
version=$(sed -n 's/^project(plexbar VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
# The build that windows/check.sh tests.
dir=build-windows
cmake -S . -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$root/windows/toolchain.cmake" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$dir" -j"$(nproc)" --target plexbar plexbar5 plexmenu

name=plexbar-$version-windows-x64
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/$name"
for program in driver/plexbar driver/plexbar5 plexmenu/plexmenu; do
  x86_64-w64-mingw32-strip -o "$stage/$name/$(basename "$program").exe" "$dir/$program.exe"
done
cp README.md LICENSE THIRD-PARTY CHANGELOG.md "$stage/$name/"
# The examples as the Debian package has them: descriptions, configuration,
# icons, and the menus compiled, so that `plexbar main` works there at once.
mkdir "$stage/$name/examples"
git ls-files examples | grep -v '/\.' | while read -r f; do cp "$f" "$stage/$name/examples/"; done
for json in "$stage/$name"/examples/*.json; do
  (cd "$stage/$name/examples" &&
   "$root/windows/wine.sh" "$root/$dir/wine" "$stage/$name/plexmenu.exe" build "$(basename "$json")" >/dev/null)
done
rm -f "$name.zip"
(cd "$stage" && cmake -E tar cf "$root/$name.zip" --format=zip "$name")
echo "$name.zip"
