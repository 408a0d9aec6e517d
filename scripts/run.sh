#!/usr/bin/env bash
# Builds KTRM and starts it. With no Host.Ini beside the program, it is
# written for the embedded database "Cesta.db" in that folder.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
bash "$raiz/scripts/deps.sh"
bash "$raiz/scripts/build.sh"
pasta="${KTRM_BUILD_DIR:-$raiz/build}/src/app"
if [ ! -f "$pasta/Host.Ini" ]; then
  printf '[Host]\nServidor=Cesta.db\nPassword=\n' > "$pasta/Host.Ini"
  chmod 600 "$pasta/Host.Ini"
fi
exec "$pasta/KTRM" "$@"
