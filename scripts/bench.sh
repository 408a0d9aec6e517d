#!/usr/bin/env bash
# Builds and runs the benchmarks on SQLite and on a throwaway PostgreSQL cluster.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
bash "$raiz/scripts/deps.sh"
KTRM_BUILD_TYPE=Release bash "$raiz/scripts/build.sh"
pg="$(mktemp -d /tmp/ktrm-pg.XXXXXX)"
trap 'bash "$raiz/scripts/pg.sh" stop "$pg"' EXIT
eval "$(bash "$raiz/scripts/pg.sh" start "$pg")"
for b in "${KTRM_BUILD_DIR:-$raiz/build}"/bench/bench_*; do
  [ -x "$b" ] && "$b"
done
