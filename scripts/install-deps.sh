#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that building and testing need, when any is missing.
set -euo pipefail
packages=(cmake ninja-build g++ qt6-base-dev qt6-base-dev-tools libgl-dev libgtest-dev googletest
          libbenchmark-dev clang-format clang imagemagick python3-pil xvfb xauth ccache
          pkg-config libsquish-dev liblzma-dev)
# Sources built into the programs: the LZMA SDK's decoder (25C pictures) and stb_image (PNG files
# where libpng is missing, the Windows build).
packages+=(lzma-dev libstb-dev)
# PNG files and the colour quantizer of Import (optional in CMake, found through pkg-config).
packages+=(libpng-dev libimagequant-dev)
# library.toml, the manifest of an unpacked library (header-only, copied into the build folder).
packages+=(libtomlplusplus-dev)
# The icons drawn at their fixed sizes (desktop/), and the package checks (scripts/package-tests.sh).
packages+=(qt6-svg-dev dpkg-dev lintian desktop-file-utils appstream)
packages+=("$@")
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi
