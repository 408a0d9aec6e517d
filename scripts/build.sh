#!/usr/bin/env bash
# Configures and builds everything into build/ (or $KTRM_BUILD_DIR).
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
build="${KTRM_BUILD_DIR:-$raiz/build}"
# A compiler cache, where the machine has one, lets another checkout of the
# tree build in a fraction of the time.
lancador=()
command -v ccache >/dev/null && lancador=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$raiz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${KTRM_BUILD_TYPE:-RelWithDebInfo}" "${lancador[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)"
