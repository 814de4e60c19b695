#!/usr/bin/env bash
# A private PostgreSQL server for the test suite, in a temporary folder of its own.
#   eval "$(bash scripts/pg-test-server.sh start)"   starts it and prints the exports
#   bash scripts/pg-test-server.sh stop "$ZLV_TEST_PG_DIR"   stops it and removes the folder
# The server runs as an unprivileged user (the caller, or "postgres" when started as root),
# listens only on a unix socket inside the folder (no TCP port) and trusts one user, zlvtest,
# on that socket; the folder is readable by its owner alone.
set -euo pipefail

pg_bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -x "$pg_bin/initdb" ] || { echo "pg-test-server: no PostgreSQL server installed" >&2; exit 1; }

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

start() {
  local dir
  dir=$(mktemp -d "${TMPDIR:-/tmp}/zlv-pg.XXXXXX")
  chmod 700 "$dir"
  [ "$(id -u)" -eq 0 ] && chown postgres: "$dir"
  # texts compare as in a Chinese office's database (ICU, pinyin), not in code-point order
  as_owner "$pg_bin/initdb" -D "$dir/data" -U zlvtest -A reject -E UTF8 --locale=C.UTF-8 \
    --locale-provider=icu --icu-locale=zh-CN --no-sync >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; exit 1; }
  # only the test user, only on the socket; nothing on the network
  as_owner sh -c "printf 'local all zlvtest trust\n' > '$dir/data/pg_hba.conf'"
  as_owner "$pg_bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 start -o \
    "-c listen_addresses='' -c unix_socket_directories='$dir' -c unix_socket_permissions=0700 \
     -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
    >/dev/null || { cat "$dir/server.log" >&2; exit 1; }
  echo "export ZLV_TEST_PG_DIR='$dir'"
  echo "export ZLV_TEST_PG='host=$dir port=5432 dbname=postgres user=zlvtest'"
}

stop() {
  local dir=${1:?folder of the server}
  [ -d "$dir/data" ] || exit 0
  as_owner "$pg_bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null || true
  rm -rf "$dir"
}

case "${1:-}" in
  start) start ;;
  stop) stop "${2:-${ZLV_TEST_PG_DIR:-}}" ;;
  *) echo "usage: $0 start | stop [folder]" >&2; exit 2 ;;
esac
