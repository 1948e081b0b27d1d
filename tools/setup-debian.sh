#!/usr/bin/env bash
# Installs every Debian 12 package that building, running and testing the viewer needs.
# Safe to run again: it asks apt only for what is missing.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config ccache git clang libclang-rt-14-dev
  googletest libgtest-dev libgmock-dev
  # Qt 6
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-webengine-dev qt6-webengine-dev-tools
  qt6-qpa-plugins libqt6svg6 qt6-translations-l10n
  # GStreamer (older family player)
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev gstreamer1.0-tools
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad
  gstreamer1.0-plugins-ugly gstreamer1.0-libav gstreamer1.0-x
  # libVLC (newer family player)
  libvlc-dev vlc-plugin-base vlc-bin vlc-plugin-video-output
  # media tools for sample recordings and checks
  ffmpeg
  # the test runner's check of which run runs each test
  jq
  # headless display, driving the real program from outside, screenshots, fonts (Tahoma
  # metrics, Korean and Chinese texts)
  xvfb xauth x11-utils xdotool imagemagick fonts-wine fonts-noto-cjk fonts-dejavu-core
  # a window manager, to check moving the window by its surface as users see it
  openbox
  # FAT image checks
  dosfstools mtools
  # map page without a Google key (OpenStreetMap through Leaflet); PDF checks of printing
  libjs-leaflet poppler-utils
  # benchmarks over storage that answers like an SD card (a FUSE pass-through)
  libfuse3-dev fuse3
  # Korean and Chinese texts: a fallback face that fits controls sized for Tahoma
  fonts-wqy-microhei libfontconfig-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
# Without a sync after each package's files (dpkg's --force-unsafe-io): a fresh machine
# unpacks some 660 packages, and an install cut short is simply run again.
$SUDO apt-get install -y -q --no-install-recommends -o Dpkg::Options::=--force-unsafe-io "${missing[@]}"
