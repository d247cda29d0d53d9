#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
set -euo pipefail
# --no-recommends: without the packages those recommend (Wine's would add some
# 500 MB of desktop libraries that programs in a console never load).
recommends=()
if [ "${1:-}" = --no-recommends ]; then
  recommends=(--no-install-recommends)
  shift
fi
packages=(cmake g++ make ccache pkgconf libgtest-dev nlohmann-json3-dev libansilove-dev libcairo2-dev hershey-fonts-data mandoc libcpp-httplib-dev)
packages+=("$@")
# CI runs some steps side by side, each calling this: one apt-get at a time.
# The lock is on this script itself: no file of ours in a shared folder.
exec 9<"${BASH_SOURCE[0]}"
flock 9
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${recommends[@]}" "${missing[@]}" >/dev/null
fi
