#!/usr/bin/env bash
# The Windows build: cross-compiles the programs and their tests with
# mingw-w64, runs the test suite under Wine through ctest, then runs the real
# plexbar.exe and plexbar5.exe on every golden case and on files that refuse
# them, comparing what they write with what the Linux build writes.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/setup.sh --no-recommends g++-mingw-w64-x86-64-posix wine wine64 googletest
source scripts/ccache-env.sh
dir=build-windows
cmake -S . -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$root/windows/toolchain.cmake" -DCMAKE_BUILD_TYPE=Release >/dev/null
prefix=$root/$dir/wine
run() { "$root/windows/wine.sh" "$prefix" "$@"; }
# Wine's server and its background services are started once, before the
# tests, and kept until the end: started by a test, the services would hold
# on to its output and ctest would wait for them. It also spares every
# program the start of Wine.
export WINEPREFIX=$prefix
wineserver -p 2>/dev/null || true  # already running for this prefix: kept
trap 'wineserver -k 2>/dev/null || true' EXIT
# Setting up a fresh prefix has failed once under a heavy load, without a
# word: it is tried once more on a fresh server, and a second failure says
# what Wine said.
bootLog=$(mktemp)
if ! run wineboot </dev/null >"$bootLog" 2>&1; then
  echo "note: Wine could not set up $prefix; trying once more" >&2
  wineserver -k 2>/dev/null || true
  wineserver -p 2>/dev/null || true
  run wineboot </dev/null >"$bootLog" 2>&1 || { cat "$bootLog" >&2; rm -f "$bootLog"; exit 1; }
fi
rm -f "$bootLog"

cmake --build "$dir" -j"$(nproc)"
# Wine's server now and then drops a client ("wine client error:0: recvmsg:
# Connection reset by peer"), a fault of Wine's and not of the program: when
# that is what stopped a test, the failed tests are run once more on a fresh
# server. Any other failure fails the check at once.
ctestLog=$(mktemp)
if ! (cd "$dir" && ctest --output-on-failure -j"$(nproc)") 2>&1 | tee "$ctestLog"; then
  if ! grep -q "wine client error:" "$ctestLog"; then
    rm -f "$ctestLog"
    exit 1
  fi
  echo "note: Wine's server dropped a test; the failed tests are run again" >&2
  wineserver -k 2>/dev/null || true
  wineserver -p 2>/dev/null || true
  run wineboot </dev/null >/dev/null 2>&1
  (cd "$dir" && ctest --output-on-failure --rerun-failed)
fi
rm -f "$ctestLog"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"; wineserver -k 2>/dev/null || true' EXIT
failed=0
fail() {
  echo "FAILED: $*" >&2
  failed=1
}

# runIn merged|apart FOLDER PROGRAM [ARGUMENTS]: runs a program in a folder,
# its output into $scratch/out (and with "apart" its errors into
# $scratch/err), its exit status into $status. Wine's server now and then
# drops a client ("wine client error:0: recvmsg: Connection reset by peer"),
# a fault of Wine's and not of the program: such a run is made once more on
# a fresh server.
runIn() {
  local mode=$1 folder=$2
  shift 2
  for attempt in 1 2; do
    status=0
    : >"$scratch/err"
    if [ "$mode" = merged ]; then
      (cd "$folder" && run "$@" >"$scratch/out" 2>&1) || status=$?
    else
      (cd "$folder" && run "$@" >"$scratch/out" 2>"$scratch/err") || status=$?
    fi
    grep -q "wine client error:" "$scratch/out" "$scratch/err" || return 0
    echo "note: Wine's server dropped $(basename "$1") (attempt $attempt); it is run again" >&2
    wineserver -k 2>/dev/null || true
    wineserver -p 2>/dev/null || true
  done
}

# The golden cases: the display file byte for byte, the console text (both
# streams, as a terminal shows them) with Windows' line ends taken out.
for case_dir in testdata/golden/*/; do
  name=$(basename "$case_dir")
  for program in plexbar plexbar5; do
    work=$scratch/$name-$program
    mkdir "$work"
    find "$case_dir" -maxdepth 1 -type f ! -name 'expected.*' -exec cp {} "$work/" \;
    menu=$(cd "$work" && ls -- *.MNU)
    menu=${menu%.MNU}
    runIn merged "$work" "$root/$dir/driver/$program.exe" "$menu"
    if [ "$status" != 0 ]; then
      fail "$name: $program.exe ended with status $status: $(cat "$scratch/out")"
      continue
    fi
    cmp -s "$work/$menu.BBS" "$case_dir/expected.BBS" || fail "$name: $program.exe wrote another $menu.BBS"
    tr -d '\r' <"$scratch/out" | cmp -s - "$case_dir/expected.console" || fail "$name: $program.exe printed other text"
  done
done

# Files that refuse a run: the old display file stays and nothing is left
# beside it. Each line: program, what is in the way, expected status, a line
# expected among its messages.
menu_file=menu/testdata/WORKED.MNU
while IFS='|' read -r program obstacle expected_status expected_line; do
  work=$scratch/refused-$program-$obstacle
  mkdir "$work"
  cp "$menu_file" "$work/MAIN.MNU"
  printf 'old' >"$work/MAIN.BBS"
  menu=main
  case $obstacle in
    read-only) chmod 0444 "$work/MAIN.BBS" ;;
    missing-menu) rm "$work/MAIN.MNU" ;;
    device-menu) menu=con ;;  # CON.MNU is the console, in any folder
  esac
  runIn apart "$work" "$root/$dir/driver/$program.exe" "$menu"
  got=$(cat "$scratch/out" "$scratch/err" | tr -d '\r' | grep -F "$expected_line" || true)
  [ "$status" = "$expected_status" ] || fail "$program with $obstacle: status $status, not $expected_status"
  [ -n "$got" ] || fail "$program with $obstacle: no line \"$expected_line\" in: $(cat "$scratch/out" "$scratch/err")"
  [ "$(cat "$work/MAIN.BBS")" = old ] || fail "$program with $obstacle: the old display file changed"
  left=$(cd "$work" && ls -A | grep -v -x -e MAIN.BBS -e MAIN.MNU || true)
  [ -z "$left" ] || fail "$program with $obstacle: left behind: $left"
done <<'CASES'
plexbar|read-only|5|Runtime error 005 at
plexbar5|read-only|5|Runtime error     5 at
plexbar|missing-menu|2|MAIN.MNU
plexbar|device-menu|1|plexbar: CON.MNU: not a regular file
CASES

# The zip as a sysop gets it: unpacked, plexbar.exe run in its examples
# folder (whose menus plexmenu.exe compiled) as the README says.
zip=$(windows/package.sh | tail -1)
(cd "$scratch" && cmake -E tar xf "$root/$zip")
examples=$scratch/${zip%.zip}/examples
(cd "$examples" && run ../plexbar.exe main >/dev/null) || fail "plexbar.exe main in the zip's examples"
[ -s "$examples/MAIN.BBS" ] || fail "plexbar.exe main in the zip's examples wrote no MAIN.BBS"

if [ "$failed" != 0 ]; then
  echo "the Windows programs differ from the Linux ones" >&2
  exit 1
fi
echo "Windows build: tests passed under Wine; display files byte-identical to the Linux build's"
