#!/usr/bin/env bash
# Completes command lines with the bash completions in this folder and checks
# the words offered. Usage: completion_test.sh   (runs in a scratch directory)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir Menus
touch MAIN.MNU files.mnu MAIN.BBS main.json notes.txt Menus/Doors.Mnu
for file in plexbar plexview plexmenu; do source "$here/$file"; done
# compopt works only while bash is completing; here it has nothing to do.
compopt() { :; }

failures=0
# A command line (the word being completed last, possibly empty) and the words
# expected, sorted, separated by blanks.
check() {
  local line=$1 expected=$2
  read -ra COMP_WORDS <<<"$line"
  [[ $line == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  local function
  function=$(complete -p "${COMP_WORDS[0]}" | sed 's/.*-F \([^ ]*\) .*/\1/')
  COMPREPLY=()
  "$function"
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | xargs)
  if [ "$got" != "$expected" ]; then
    echo "'$line': got '$got', expected '$expected'" >&2
    failures=$((failures + 1))
  fi
}

check "plexbar " "MAIN Menus files"
check "plexbar5 M" "MAIN Menus"
check "plexbar ma" "MAIN"
check "plexbar FI" "files"
check "plexbar Menus/d" "Menus/Doors"
check "plexbar --c" "--check --config"
check "plexbar --check --config n" "notes.txt"
check "plexview " "MAIN.BBS Menus"
check "plexview MAIN.BBS --level sy" "SYSOP"
check "plexview MAIN.BBS --help-level E" "EXPERT"
check "plexview --menu f" "files.mnu"
check "plexview ma" "MAIN.BBS"
check "plexview MAIN.BBS --pl" "--plain"
check "plexview MAIN.BBS -" "-- --all --buttons --color --fonts --help --help-level --keys --level --listen --menu --plain --png --port --rip --rip-key --sample-text --screen --serve --svg --version"
check "plexview MAIN.BBS --rip --fonts " "Menus"
check "plexview --se" "--serve"
check "plexview --serve " "Menus"
check "plexmenu " "--help --version build dump"
check "plexmenu build " "Menus main.json"
check "plexmenu dump " "MAIN.MNU Menus files.mnu"
check "plexmenu dump MAIN.MNU -o n" "notes.txt"

[ "$failures" -eq 0 ] || exit 1
echo "completions: all cases give the expected words"
