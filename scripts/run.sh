#!/usr/bin/env bash
# Builds KTRM and starts it. With no Host.Ini beside the program, the
# program asks where the database is (a first run).
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
bash "$raiz/scripts/deps.sh"
bash "$raiz/scripts/build.sh"
pasta="${KTRM_BUILD_DIR:-$raiz/build}/src/app"
exec "$pasta/KTRM" "$@"
