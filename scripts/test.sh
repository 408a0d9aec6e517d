#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test on SQLite and on a
# throwaway PostgreSQL cluster. In CI (CI=true) a test that cannot reach
# PostgreSQL fails instead of skipping.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
bash "$raiz/scripts/deps.sh"
bash "$raiz/scripts/build.sh"

pg="$(mktemp -d /tmp/ktrm-pg.XXXXXX)"
trap 'bash "$raiz/scripts/pg.sh" stop "$pg"' EXIT
eval "$(bash "$raiz/scripts/pg.sh" start "$pg")"

export XDG_RUNTIME_DIR="$(mktemp -d /tmp/ktrm-xdg.XXXXXX)"
chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=offscreen

cd "${KTRM_BUILD_DIR:-$raiz/build}"
ctest --output-on-failure -j"$(nproc)" --timeout 600 "$@"
