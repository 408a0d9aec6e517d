#!/usr/bin/env bash
# Prints the release code of a day (default: today) for a vehicle that
# already has an open delivery list. Reads the installation's key from
# KTRM.Ini (second argument, or $KTRM_INI, or the one beside the built
# program): the same derivation the program uses, HMAC-SHA-256 of the date
# "yyyy-MM-dd", dynamic truncation, 8 digits.
#   bash scripts/senha_do_dia.sh [yyyy-MM-dd] [caminho/KTRM.Ini]
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
dia="${1:-$(date +%Y-%m-%d)}"
ini="${2:-${KTRM_INI:-${KTRM_BUILD_DIR:-$raiz/build}/src/app/KTRM.Ini}}"
if [[ ! "$dia" =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}$ ]]; then
  echo "data inválida: $dia (use aaaa-mm-dd)" >&2
  exit 2
fi
if [[ ! -r "$ini" ]]; then
  echo "não foi possível ler $ini" >&2
  exit 2
fi
exec /usr/bin/python3 - "$dia" "$ini" <<'PY'
import configparser, hashlib, hmac, sys
dia, ini = sys.argv[1], sys.argv[2]
leitor = configparser.RawConfigParser()
leitor.optionxform = str
leitor.read(ini, encoding="utf-8")
chave = leitor.get("Instalacao", "SegredoDaSenhaDeLiberacao", fallback="").strip()
try:
    segredo = bytes.fromhex(chave)
except ValueError:
    segredo = b""
if len(segredo) != 32:
    sys.exit("Instalacao/SegredoDaSenhaDeLiberacao deve ter 64 dígitos hexadecimais em " + ini)
mac = hmac.new(segredo, dia.encode("ascii"), hashlib.sha256).digest()
d = mac[-1] & 0x0F
numero = int.from_bytes(mac[d:d + 4], "big") & 0x7FFFFFFF
print("%08d" % (numero % 100000000))
PY
