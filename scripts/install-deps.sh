#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Lectoria need, and only those
# that are not installed yet.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6svg6 qt6-image-formats-plugins
  libsqlite3-dev zlib1g-dev libbenchmark-dev
  libsword-dev libsword-utils sword-text-web
  sword-comm-mhcc sword-comm-scofield sword-comm-tdavid
  sword-dict-strongs-greek sword-dict-strongs-hebrew sword-dict-naves
  xvfb xauth poppler-utils fonts-dejavu-core fonts-urw-base35
  xdg-utils
  python3 openbox xdotool x11-utils imagemagick xsel sqlite3 gdb
  clang-format-14 clang-tidy-14
  desktop-file-utils appstream librsvg2-bin man-db dpkg-dev fakeroot lintian
  python3-pyatspi at-spi2-core
)
if [ "${LECTORIA_FUZZ:-0}" = 1 ]; then
  packages+=(clang-14 libclang-rt-14-dev)
fi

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
sudo_cmd=()
if [ "$(id -u)" != 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
