#!/usr/bin/env bash
# Applying db/ again to a database built from it changes nothing: a dump of the whole
# database (schema, rights and data) is the same before and after.
source "$(dirname "$0")/../../scripts/lib.sh"

db="${BALANCO_TEST_DB:-balanco_test}_reapply"
work=$(mktemp -d)
cleanup() {
  admin_psql -c "drop database if exists $db with (force)" || true
  rm -rf "$work"
}
trap cleanup EXIT

# pg_dump guards its output with a random key on \restrict lines; they are left out.
dump() { PGSERVICE=balanco_admin "$PG_BIN/pg_dump" -d "$db" | grep -v '^\\\(un\)\?restrict ' > "$1"; }

admin_psql -c "drop database if exists $db with (force)"
admin_psql -c "create database $db"
db_apply "$db" demo
dump "$work/first.sql"
db_apply "$db" demo
dump "$work/second.sql"
diff -u "$work/first.sql" "$work/second.sql"
echo "passed: reapply"
