#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need.
# Safe to run again: it only calls apt-get when something is missing.
set -euo pipefail
pkgs=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-ttf-dev libpng-dev zlib1g-dev libogg-dev libvorbis-dev
  fonts-ipafont-gothic libgtest-dev
  clang libclang-rt-14-dev
  xvfb x11-apps xauth libxtst-dev
)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
