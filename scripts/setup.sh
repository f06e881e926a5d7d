#!/usr/bin/env bash
# Installs the Debian packages the engine, its tests and its tools need.
# Installs only what is missing, so running it twice is harmless.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
  python3 python3-dev pybind11-dev
  nlohmann-json3-dev libfmt-dev libssl-dev
  qtbase5-dev libcurl4-openssl-dev libzip-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth libxtst6 fonts-dejavu-core vorbis-tools
  gdb
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
