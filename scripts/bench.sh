#!/usr/bin/env bash
# Builds and runs every benchmark on SQLite and on a throwaway PostgreSQL
# cluster, then repeats each one's result lines (ratios, medians) together.
# Knobs: KTRM_BENCH_N, KTRM_BENCH_RODADAS, KTRM_BENCH_CPU, KTRM_MASSA_ESCALA (see bench/).
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
bash "$raiz/scripts/deps.sh"
KTRM_BUILD_TYPE=Release bash "$raiz/scripts/build.sh"
pg="$(mktemp -d /tmp/ktrm-pg.XXXXXX)"
saida="$(mktemp /tmp/ktrm-bench.XXXXXX)"
trap 'bash "$raiz/scripts/pg.sh" stop "$pg"; rm -f "$saida"' EXIT
eval "$(bash "$raiz/scripts/pg.sh" start "$pg")"
# The report benchmarks compose pages through the print setup's widgets: a
# machine without a display still runs them.
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
falhas=0
for b in "${KTRM_BUILD_DIR:-$raiz/build}"/bench/bench_*; do
  # Only the programs: the build leaves folders such as bench_x_autogen here.
  [ -f "$b" ] && [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  if ! "$b" 2>&1 | tee -a "$saida"; then
    echo "!! $(basename "$b") falhou"
    falhas=$((falhas + 1))
  fi
done
echo
echo "== Resumo"
grep -E 'razão|mediana|pico' "$saida" || true
[ "$falhas" -eq 0 ]
