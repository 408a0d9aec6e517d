#!/usr/bin/env bash
# Starts a throwaway PostgreSQL cluster on 127.0.0.1 and prints the
# variables the tests read. Usage: eval "$(scripts/pg.sh start DIR)";
# scripts/pg.sh stop DIR. A test that takes the server away and brings it
# back uses: scripts/pg.sh halt DIR fast|immediate; scripts/pg.sh resume DIR
# (same port, same data).
set -euo pipefail
acao="$1"
dir="$2"
bin="$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)"

como_postgres() {
  if [ "$(id -u)" -eq 0 ]; then
    (cd /tmp && runuser -u postgres -- "$@")
  else
    (cd /tmp && "$@")
  fi
}

iniciar() {
  como_postgres "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w \
    -o "-p $1 -k $dir -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
    start >/dev/null
}

case "$acao" in
start)
  mkdir -p "$dir"
  [ "$(id -u)" -eq 0 ] && chown postgres "$dir"
  porta="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()')"
  como_postgres "$bin/initdb" -D "$dir/data" -A trust -U postgres -E UTF8 --no-locale >"$dir/initdb.log" 2>&1
  echo "$porta" >"$dir/porta"
  iniciar "$porta"
  echo "export KTRM_PG_HOST=127.0.0.1 KTRM_PG_PORT=$porta KTRM_PG_USER=postgres"
  ;;
halt)
  como_postgres "$bin/pg_ctl" -D "$dir/data" -m "$3" -w stop >/dev/null
  ;;
resume)
  iniciar "$(cat "$dir/porta")"
  ;;
stop)
  como_postgres "$bin/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$dir"
  ;;
esac
