#!/usr/bin/env bash
# A database that had readings before the counting station's totals existed gets them exact
# when db/ is applied again, and applying it once more does not add them twice.
source "$(dirname "$0")/../../scripts/lib.sh"

db="${BALANCO_TEST_DB:-balanco_test}_totals"
cleanup() { admin_psql -c "drop database if exists $db with (force)" || true; }
trap cleanup EXIT

on_db() { admin_psql -d "$db" "$@"; }
expect_exact() {
  local differing
  differing=$(on_db -At -c "select count(*) from zelta_mat.balanco_contagem_total_divergente()")
  [ "$differing" = 0 ] || { echo "FAILED: $1: $differing totals differ from the readings' sums" >&2; exit 1; }
}

admin_psql -c "drop database if exists $db with (force)"
admin_psql -c "create database $db"
db_apply "$db" demo
# As it was before the totals: readings of several counts and workstations (the demo's and
# more, a workstation left empty among them), and no totals.
on_db -c "drop table zelta_mat.balanco_contagem_total cascade" \
      -c "drop function zelta_mat.balanco_contagem_total_apos_gravacao() cascade" \
      -c "drop function zelta_mat.balanco_contagem_total_divergente()"
on_db -c "insert into zelta_mat.balanco_contagem_material (id_balanco_contagem_material, id_balanco, codigo_material,
            quantidade_contagem, estacao_trabalho)
          select nextval('zelta_mat.sq_balanco_contagem_material'), b, 1 + n % 30, 1 + (n % 4) * 0.25,
                 case n % 5 when 0 then null else 'ESTACAO' || n % 3 end
            from generate_series(1, 500) n, (values (4), (8)) c (b)"
[ "$(on_db -At -c "select count(*) from zelta_mat.balanco_contagem_material")" -gt 1000 ] || { echo "FAILED: no readings" >&2; exit 1; }

db_apply "$db" demo
expect_exact "the schema applied to a database with readings"
[ "$(on_db -At -c "select count(*) from zelta_mat.balanco_contagem_total")" -gt 0 ] || { echo "FAILED: no totals" >&2; exit 1; }
before=$(on_db -At -c "select sum(quantidade_leituras) || '/' || sum(quantidade_contagem) from zelta_mat.balanco_contagem_total")

db_apply "$db" demo
expect_exact "the schema applied once more"
after=$(on_db -At -c "select sum(quantidade_leituras) || '/' || sum(quantidade_contagem) from zelta_mat.balanco_contagem_total")
[ "$before" = "$after" ] || { echo "FAILED: totals $before became $after" >&2; exit 1; }

# Totals changed by hand (or by readings written while the triggers were off) are made right.
on_db -c "update zelta_mat.balanco_contagem_total set quantidade_contagem = quantidade_contagem + 1 where codigo_material = 2" \
      -c "delete from zelta_mat.balanco_contagem_total where codigo_material = 3" \
      -c "insert into zelta_mat.balanco_contagem_total values (4, 'NINGUEM', 1, 1, 1)"
db_apply "$db" demo
expect_exact "the schema applied over totals changed by hand"
echo "passed: station_totals_reapply"
