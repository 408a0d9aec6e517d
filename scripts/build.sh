#!/usr/bin/env bash
# Configures and builds everything into build/ (or $KTRM_BUILD_DIR).
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
build="${KTRM_BUILD_DIR:-$raiz/build}"
cmake -S "$raiz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${KTRM_BUILD_TYPE:-RelWithDebInfo}" >/dev/null
cmake --build "$build" -j"$(nproc)"
