#!/usr/bin/env bash
# Installs every Debian package the project needs. Safe to run again: when
# everything is already present it only checks and returns.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git xvfb xauth openbox
  libcairo2-dev libpango1.0-dev libgdk-pixbuf-2.0-dev libtiff-dev libjpeg-dev libpng-dev
  libsqlite3-dev liblua5.3-dev libjsoncpp-dev libiec16022-dev
  libzxing-dev libgtest-dev libgmock-dev libbenchmark-dev libzint-dev
  libcups2-dev cups cups-bsd
  poppler-utils
  fonts-noto-cjk fonts-liberation fontconfig tzdata locales
  clang clang-format libclang-rt-14-dev
  libwxgtk3.2-dev libwxgtk-webview3.2-dev libxtst-dev libgtk-3-dev
  libcurl4-openssl-dev libssl-dev libfreexl-dev unixodbc-dev libsqliteodbc
  libicu-dev libfreetype-dev
  python3-fonttools
  libreoffice-calc python3-uno
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# Node and npm run the independent ZPL renderer of the output check (its npm
# package is installed by the test run itself). A Node already on the path,
# from wherever, is kept.
if ! command -v node >/dev/null 2>&1; then missing+=(nodejs); fi
if ! command -v npm >/dev/null 2>&1; then missing+=(npm); fi

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
