#!/usr/bin/env bash
# The demo's collector folders, as scripts/run makes them: every folder the company
# parameters of a database name is made and given the sample collector files; a file of the
# same name already there is kept.
source "$(dirname "$0")/../../scripts/lib.sh"

db="collector_folders_$$"
work=$(mktemp -d)
cleanup() { admin_psql -c "drop database if exists $db" >/dev/null 2>&1 || true; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

admin_psql -c "create database $db"
admin_psql -d "$db" -c "create schema zelta_ven;
  create table zelta_ven.parametros (codigo_empresa integer, pasta_destino_coletor varchar(255));
  insert into zelta_ven.parametros values
    (1, '$work/coletor 1'), (2, null), (3, ''), (4, '$work/coletor 1'), (5, '$work/outra/pasta')"
mkdir -p "$work/outra/pasta"
echo "the collector's own" > "$work/outra/pasta/coletor_symbol.txt"

demo_collector_folders "$db"

samples=$(cd "$ROOT/samples/import" && ls -- *.txt)
[ -n "$samples" ] || fail "no sample collector files"
for name in $samples; do
  cmp -s "$ROOT/samples/import/$name" "$work/coletor 1/$name" || fail "coletor 1/$name is not the sample"
done
[ "$(cat "$work/outra/pasta/coletor_symbol.txt")" = "the collector's own" ] || fail "an existing file was overwritten"
cmp -s "$ROOT/samples/import/coletor_dolphin.txt" "$work/outra/pasta/coletor_dolphin.txt" || fail "outra/pasta lacks a sample"
[ "$(ls "$work" | wc -l)" = 2 ] || fail "folders made for empty parameters: $(ls "$work")"

# Again: nothing changes, nothing fails.
demo_collector_folders "$db"
[ "$(cat "$work/outra/pasta/coletor_symbol.txt")" = "the collector's own" ] || fail "overwritten on the second run"
echo "passed: demo collector folders"
