#!/usr/bin/env bash
# Installs every Debian 12 package that building, running and testing Batukey needs.
# Idempotent and non-interactive: packages already present are left alone.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libsdl2-dev libsdl2-mixer-dev libsndfile1-dev libspeexdsp-dev libpulse-dev libdbus-1-dev
  libpipewire-0.3-dev libspa-0.2-dev
  libxkbcommon-dev libxkbcommon-x11-dev
  libgtest-dev libgmock-dev
  xvfb xauth xdotool openbox x11-utils imagemagick
  pulseaudio pulseaudio-utils sox dbus-daemon
  pipewire pipewire-bin pipewire-pulse wireplumber
  fonts-dejavu-core qt6-translations-l10n
  desktop-file-utils appstream dpkg-dev
  hydrogen-data
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  SUDO=""
  [[ $(id -u) -ne 0 ]] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
