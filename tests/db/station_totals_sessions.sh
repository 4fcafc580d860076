#!/usr/bin/env bash
# Two sessions writing readings of the same total at once (the same workstation and material
# of a count): the second waits for the first's transaction and then adds to what it left,
# whether it committed, rolled back or deleted the total's last reading. Sessions of different
# workstations do not wait for each other. The totals equal the readings' sums after each.
source "$(dirname "$0")/../../scripts/lib.sh"
set -euo pipefail

# A database of its own, made from the test template: what the sessions commit meets no
# other test.
db="${BALANCO_TEST_DB:-balanco_test}_totals_sessions"
template=${BALANCO_TEST_TEMPLATE:-${BALANCO_TEST_DB:-balanco_test}_tpl}
count=95301
work=$(mktemp -d)
pids=()
cleanup() {
  exec 3>&- 4>&- 2>/dev/null || true
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  admin_psql -c "drop database if exists $db with (force)" || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAILED: $*" >&2; exit 1; }
admin_sql() { admin_psql -d "$db" -At -c "$1"; }

admin_psql -c "drop database if exists $db with (force)"
admin_psql -c "create database $db template $template"
admin_sql "insert into zelta_mat.balanco (sequencial_balanco, numero_contagem, data, codigo_almoxarifado, codigo_usuario,
             atualiza_estoque, situacao) values ($count, $count, '2026-06-01', 1, 'almoxarife', 1, 1)"

# Sessions A and B, the storekeeper's, each fed through a pipe; a command is done when the
# marker echoed after it is in the session's output.
start_session() {
  mkfifo "$work/$1"
  PGAPPNAME="totals_$1" psql -X -q -v ON_ERROR_STOP=1 -d "$db" -U almoxarife <"$work/$1" >"$work/$1.out" 2>&1 &
  pids+=($!)
}
start_session a
exec 3>"$work/a"
start_session b
exec 4>"$work/b"
marker=0
send() {  # session, statement; returns the marker to wait for
  local fd=3
  [ "$1" = b ] && fd=4
  marker=$((marker + 1))
  printf '%s\n\\echo done-%s\n' "$2" "$marker" >&$fd
}
wait_done() {  # session, marker
  for _ in $(seq 600); do
    grep -q "^done-$2\$" "$work/$1.out" && return 0
    grep -q "ERROR" "$work/$1.out" && fail "session $1: $(cat "$work/$1.out")"
    sleep 0.1
  done
  fail "session $1 did not finish: $(cat "$work/$1.out")"
}
run() { send "$1" "$2"; wait_done "$1" "$marker"; }
wait_blocked() {  # session waiting for a lock
  for _ in $(seq 600); do
    [ "$(admin_sql "select count(*) from pg_stat_activity where application_name = 'totals_$1' and wait_event_type = 'Lock'")" = 1 ] && return 0
    sleep 0.1
  done
  fail "session $1 never waited"
}
read_one() { echo "insert into zelta_mat.balanco_contagem_material (id_balanco_contagem_material, id_balanco, codigo_material, quantidade_contagem, estacao_trabalho) values (nextval('zelta_mat.sq_balanco_contagem_material'), $count, 18, $1, '$2');"; }
totals() { admin_sql "select coalesce(string_agg(estacao_trabalho || ' ' || trim_scale(quantidade_contagem) || '/' || quantidade_leituras, ' ' order by estacao_trabalho), '-') from zelta_mat.balanco_contagem_total where id_balanco = $count"; }
expect() {  # what, expected totals
  local got differing
  got=$(totals)
  [ "$got" = "$2" ] || fail "$1: totals $got, expected $2"
  differing=$(admin_sql "select count(*) from zelta_mat.balanco_contagem_total_divergente()")
  [ "$differing" = 0 ] || fail "$1: $differing totals differ from the readings' sums"
}

# The first rolls back: the second's reading alone is counted.
run a "begin; $(read_one 2 ESTACAO1)"
send b "$(read_one 3 ESTACAO1)"; waiting=$marker
wait_blocked b
run a "rollback;"
wait_done b "$waiting"
expect "the first rolled back" "ESTACAO1 3/1"

# The first commits: both are counted.
run a "begin; $(read_one 2 ESTACAO1)"
send b "$(read_one 5 ESTACAO1)"; waiting=$marker
wait_blocked b
run a "commit;"
wait_done b "$waiting"
expect "the first committed" "ESTACAO1 10/3"

# The first deletes the total's last readings (the total goes) while the second reads again.
run a "begin; delete from zelta_mat.balanco_contagem_material where id_balanco = $count;"
send b "$(read_one 1 ESTACAO1)"; waiting=$marker
wait_blocked b
run a "commit;"
wait_done b "$waiting"
expect "the total deleted meanwhile" "ESTACAO1 1/1"

# Another workstation's reading of the same material does not wait for an open transaction.
run a "begin; $(read_one 2 ESTACAO1)"
run b "$(read_one 4 ESTACAO2)"
run a "commit;"
expect "two workstations" "ESTACAO1 3/2 ESTACAO2 4/1"
echo "passed: station_totals_sessions"
