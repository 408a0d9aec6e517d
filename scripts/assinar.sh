#!/usr/bin/env bash
# Signs update archives. Usage:
#   scripts/assinar.sh chaves <prefixo>            once: <prefixo>.key (secret) and <prefixo>.pub
#   scripts/assinar.sh assinar <prefixo>.key <arq>  each release: <arq>.sig
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
build="${KTRM_BUILD_DIR:-$raiz/build}"
bash "$raiz/scripts/deps.sh"
cmake -S "$raiz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${KTRM_BUILD_TYPE:-RelWithDebInfo}" >/dev/null
cmake --build "$build" --target AssinarAtualizacao >/dev/null
exec "$build/src/updater/AssinarAtualizacao" "$@"
