#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need,
# only when one is missing.
set -euo pipefail

pacotes=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql qt6-translations-l10n
  libcurl4-openssl-dev libzip-dev libsodium-dev libbenchmark-dev libxlsxwriter-dev
  postgresql python3-pyftpdlib python3-aiosmtpd openssl
  xvfb xauth poppler-utils fonts-dejavu-core fonts-liberation2
  openbox libx11-dev libxtst-dev
)

faltam=()
for p in "${pacotes[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || faltam+=("$p")
done
[ ${#faltam[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Instalando: ${faltam[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${faltam[@]}"
