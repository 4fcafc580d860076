#!/usr/bin/env bash
# The Debian packages as a customer gets them: built from the build tree, unpacked (never
# installed into this machine), and used with nothing else of the clone.
#   package_test.sh build      builds the packages and unpacks them (the other cases' set-up)
#   package_test.sh lintian    lintian finds no error in any of them
#   package_test.sh demo       balanco-db install --demo into a fresh database, then the
#                              packaged host prints a count to PDF
#   package_test.sh upgrade    a database of the previous schema, with counts, items and
#                              readings, is upgraded without any change to its data
#   package_test.sh failure    an upgrade step that fails leaves the database as it was, also
#                              after a script that makes a transaction of its own
#   package_test.sh c-host     a C program built with the installed header and pkg-config
#                              calls the entries through the real library
# The folder of the packages is PACKAGE_TEST_DIR; PREVIOUS_SCHEMA_COMMIT names the commit
# whose db/ is the previous schema version.
source "$(dirname "$0")/../../scripts/lib.sh"

case=$1
dir=${PACKAGE_TEST_DIR:?}
unpacked=$dir/unpacked
balanco_db=$unpacked/usr/bin/balanco-db
scripts=$unpacked/usr/share/balanco/db
target_version=$(cat "$scripts/VERSION" 2>/dev/null || true)
work=$(mktemp -d)
databases=()
cleanup() {
  local db
  for db in "${databases[@]}"; do admin_psql -c "drop database if exists $db with (force)" || true; done
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAILED: $*"; exit 1; }
# A database of the case's own in $db, dropped at the end; made from a template when given.
scratch_database() {
  local template=${1:-}
  db="${BALANCO_TEST_DB:-balanco_test}_pkg_${case//-/_}"
  databases+=("$db")
  admin_psql -c "drop database if exists $db with (force)"
  admin_psql -c "create database $db${template:+ template $template}"
}
# balanco-db as a superuser on that database; its output in $work/out, its status returned.
run_balanco_db() {
  local status=0
  PGSERVICE=balanco_admin "$balanco_db" "$@" >"$work/out" 2>&1 || status=$?
  cat "$work/out"
  return "$status"
}
expect_status() {
  local expected=$1 status=0; shift
  run_balanco_db "$@" || status=$?
  [ "$status" -eq "$expected" ] || fail "balanco-db $*: status $status, expected $expected"
}
# The whole database, schema, rights and data, without pg_dump's random \restrict key.
dump() { PGSERVICE=balanco_admin "$PG_BIN/pg_dump" -d "$1" "${@:2}" | grep -v '^\\\(un\)\?restrict '; }
in_db() { PGSERVICE=balanco_admin psql -X -q -At -v ON_ERROR_STOP=1 -d "$1" "${@:2}"; }

build() {
  rm -rf "$dir"
  mkdir -p "$dir"
  "$ROOT/scripts/package" --no-build "$dir/debs" | tee "$dir/sizes.txt"
  for deb in "$dir"/debs/*.deb; do dpkg-deb -x "$deb" "$unpacked"; done
  ls "$dir"/debs/balanco_*.deb "$dir"/debs/balanco-dev_*.deb "$dir"/debs/balanco-demo_*.deb >/dev/null \
    || fail "a package is missing"
  [ -x "$balanco_db" ] || fail "no balanco-db in the package"
  # The converters sit beside the library, where the module looks for them.
  local converter status
  for converter in convxpf convfxp; do
    status=0
    "$unpacked/usr/lib/balanco/$converter" >/dev/null 2>&1 || status=$?
    [ "$status" -eq 2 ] || fail "$converter without arguments: status $status, not the usage error 2"
  done
  # The dependencies come from the libraries linked, and orafce is recommended.
  dpkg-deb -f "$dir"/debs/balanco_*.deb Depends | grep -q 'libqt6widgets6' || fail "no library dependencies"
  dpkg-deb -f "$dir"/debs/balanco_*.deb Recommends | grep -q 'postgresql-15-orafce' || fail "orafce not recommended"
  dpkg-deb -f "$dir"/debs/balanco-demo_*.deb Depends | grep -q 'libpq5' || fail "the host's libpq"
}

lintian_case() {
  command -v lintian >/dev/null || fail "lintian is not installed"
  lintian --no-tag-display-limit "$dir"/debs/*.deb | tee "$work/lintian" || true
  ! grep -q '^E: ' "$work/lintian" || fail "lintian reports errors"
}

demo() {
  scratch_database
  expect_status 0 install --demo "dbname=$db"
  expect_status 0 check "dbname=$db"
  grep -q "current (schema version $target_version)" "$work/out" || fail "check after install"
  # An upgrade right after the install changes nothing, the version record included.
  dump "$db" > "$work/first"
  expect_status 0 upgrade --demo "dbname=$db"
  dump "$db" > "$work/second"
  diff -u "$work/first" "$work/second" || fail "an upgrade after the install changed the database"
  # One transaction makes the same objects and rights as the scripts applied one session each
  # (the data differs in the times the demo counts were finished).
  local template=${BALANCO_TEST_TEMPLATE:-balanco_test_tpl}
  dump "$db" --schema-only -T zelta.versao_esquema > "$work/installed"
  dump "$template" --schema-only > "$work/applied"
  diff -u "$work/applied" "$work/installed" || fail "install --demo differs from db/ applied file by file"
  local status=0
  "$unpacked/usr/bin/balanco-host" --conninfo "service=balanco_test dbname=$db" \
    --print-count 1 --pdf "$work/contagem.pdf" || status=$?
  [ "$status" -eq 0 ] || fail "the packaged host could not print: status $status"
  local text
  text=$(pdftotext -layout "$work/contagem.pdf" -)
  grep -q "Contagem Balanço : 1" <<<"$text" || fail "no title in the printout"
  grep -q "Almoxarifado : ALMOXARIFADO CENTRAL" <<<"$text" || fail "no warehouse in the printout"
  local items
  items=$(in_db "$db" -c "select count(*) from zelta_mat.item_balanco where sequencial_balanco = 1")
  grep -Eq "Total de Itens : +$items" <<<"$text" || fail "not the $items items of the count"
}

# A database in $db as the previous schema version made it (before versions were recorded),
# with the demonstration data: counts, items and barcode readings.
previous_version_database() {
  local commit=${PREVIOUS_SCHEMA_COMMIT:?} f
  if ! git -C "$ROOT" archive "$commit" db 2>/dev/null | tar -x -C "$work"; then
    echo "The clone lacks the commit $commit of the previous schema (a shallow clone?)"
    exit 77
  fi
  scratch_database
  for f in "$work"/db/schema/*.sql "$work"/db/demo/*.sql; do
    admin_psql -d "$db" -f "$f" >/dev/null
  done
  rm -rf "$work/db"
}

# For every table of the module's schemas, its rows over the columns it has now: run again
# after an upgrade, the same statement shows whether any row changed. The version records are
# checked on their own; the messages of the constraints are the scripts' own rows, which an
# upgrade adds to (checked: none of the older ones goes).
data_fingerprint_statement() {
  in_db "$1" -c "
    select format('select %L, count(*), md5(coalesce(string_agg(r, E''\\n'' order by r), '''')) from (select (%s)::text as r from %I.%I) t;',
                  n.nspname || '.' || c.relname,
                  'row(' || string_agg(format('%I', a.attname), ', ' order by a.attnum) || ')',
                  n.nspname, c.relname)
      from pg_class c join pg_namespace n on n.oid = c.relnamespace
      join pg_attribute a on a.attrelid = c.oid and a.attnum > 0 and not a.attisdropped
     where c.relkind = 'r' and n.nspname like 'zelta%' and c.oid <> 'zelta.versao_esquema'::regclass
       and c.oid <> 'zelta.mensagem_restricao'::regclass
     group by n.nspname, c.relname order by 1"
}

upgrade() {
  previous_version_database
  # A customer's own objects, and the version record of another module, beside the module's.
  in_db "$db" <<'SQL'
CREATE SCHEMA cliente;
CREATE TABLE cliente.nota (id integer PRIMARY KEY, texto text);
INSERT INTO cliente.nota VALUES (1, 'do cliente');
CREATE FUNCTION cliente.dobro(integer) RETURNS integer LANGUAGE sql AS 'SELECT $1 * 2';
CREATE TABLE zelta.versao_esquema (modulo text PRIMARY KEY, versao integer NOT NULL,
                                   atualizado_em timestamptz NOT NULL DEFAULT now());
INSERT INTO zelta.versao_esquema VALUES ('faturamento', 7, '2026-01-02 03:04:05+00');
SQL
  [ "$(in_db "$db" -c "select count(*) > 0 from zelta_mat.balanco_contagem_material")" = t ] || fail "no readings"
  data_fingerprint_statement "$db" > "$work/fingerprint.sql"
  in_db "$db" -f "$work/fingerprint.sql" > "$work/data-before"
  in_db "$db" -c "select row(m.*)::text from zelta.mensagem_restricao m" | LC_ALL=C sort > "$work/messages-before"
  PGSERVICE=balanco_admin "$PG_BIN/pg_dump" -d "$db" -n cliente | grep -v '^\\\(un\)\?restrict ' > "$work/customer-before"

  # An index of the module that went missing: check names it, the upgrade makes it again.
  local index
  index=$(in_db "$db" -c "select format('%I.%I', n.nspname, i.relname) from pg_index x
                            join pg_class i on i.oid = x.indexrelid join pg_namespace n on n.oid = i.relnamespace
                           where n.nspname = 'zelta_mat' and not exists (select 1 from pg_constraint c where c.conindid = i.oid)
                           order by 1 limit 1")
  in_db "$db" -c "drop index $index"
  dump "$db" > "$work/before-check"
  expect_status 1 check "dbname=$db"
  dump "$db" > "$work/after-check"
  diff -u "$work/before-check" "$work/after-check" || fail "check changed the database"
  grep -q "schema version 1, older than these scripts" "$work/out" || fail "check before the upgrade"
  grep -qx "  missing: index $index" "$work/out" || fail "check does not name the missing index $index"
  expect_status 3 install "dbname=$db"
  grep -q "already installed" "$work/out" || fail "install over an installed module"
  expect_status 0 upgrade "dbname=$db"
  grep -q "Upgraded from schema version 1 to $target_version" "$work/out" || fail "upgrade message"

  in_db "$db" -f "$work/fingerprint.sql" > "$work/data-after"
  diff -u "$work/data-before" "$work/data-after" || fail "the upgrade changed data"
  in_db "$db" -c "select row(m.*)::text from zelta.mensagem_restricao m" | LC_ALL=C sort \
    | LC_ALL=C comm -23 "$work/messages-before" - | grep . && fail "the upgrade changed or removed messages of the constraints"
  PGSERVICE=balanco_admin "$PG_BIN/pg_dump" -d "$db" -n cliente | grep -v '^\\\(un\)\?restrict ' > "$work/customer-after"
  diff -u "$work/customer-before" "$work/customer-after" || fail "the upgrade changed the customer's objects"
  [ "$(in_db "$db" -c "select versao || ' ' || atualizado_em from zelta.versao_esquema where modulo = 'faturamento'")" \
    = "7 2026-01-02 03:04:05+00" ] || fail "the other module's version record changed"
  expect_status 0 check "dbname=$db"
  grep -q "current (schema version $target_version)" "$work/out" || fail "check after the upgrade"
  [ "$(in_db "$db" -c "select to_regclass('$index') is not null")" = t ] || fail "the upgrade did not make $index"

  dump "$db" > "$work/first"
  expect_status 0 upgrade "dbname=$db"
  dump "$db" > "$work/second"
  diff -u "$work/first" "$work/second" || fail "a second upgrade changed the database"

  # Never down: a database of a later version is refused and left as it is.
  in_db "$db" -c "update zelta.versao_esquema set versao = $target_version + 1 where modulo = 'balanco'"
  dump "$db" > "$work/newer"
  expect_status 3 upgrade "dbname=$db"
  grep -q "refusing to downgrade" "$work/out" || fail "downgrade not refused"
  expect_status 2 check "dbname=$db"
  dump "$db" > "$work/newer-after"
  diff -u "$work/newer" "$work/newer-after" || fail "a refused downgrade changed the database"
}

# A step that fails leaves the database as it was and is named: a table planted where a step
# replaces a view, in a step before any script that makes a transaction of its own and in one
# after it; and a script that ends its own transaction with ROLLBACK is refused before any step.
failure() {
  failure_at_view zelta_mat.v_item_balanco
  failure_at_view zelta_fis.v_balanco_sem_conta_contabil
  failure_of_a_script_rolling_back
}

failure_at_view() {
  local view=$1 step
  previous_version_database
  step=$(cd "$scripts/schema" && grep -lis "VIEW $view " ./*.sql | head -n 1)
  [ -n "$step" ] || fail "no script makes the view $view"
  # The first step sets the database's search_path back (an early change that must be rolled
  # back); the planted table makes the step of the view fail.
  in_db "$db" <<SQL
ALTER DATABASE $db SET search_path = public;
ALTER VIEW $view RENAME TO ${view#*.}_antiga;
CREATE TABLE $view (plantada integer);
SQL
  local settings="select setconfig::text from pg_db_role_setting where setdatabase = (select oid from pg_database where datname = current_database()) and setrole = 0"
  in_db "$db" -c "$settings" > "$work/settings-before"
  dump "$db" > "$work/before"
  expect_status 3 upgrade "dbname=$db"
  grep -q "upgrade failed at schema/${step#./}; nothing was changed" "$work/out" || fail "the failing step is not named"
  grep -q 'is not a view' "$work/out" || fail "the database's message is not shown"
  ! grep -q 'transaction in progress' "$work/out" || fail "a script's own transaction ended the run's"
  dump "$db" > "$work/after"
  diff -u "$work/before" "$work/after" || fail "a failed upgrade at ${step#./} changed the database"
  in_db "$db" -c "$settings" > "$work/settings-after"
  diff -u "$work/settings-before" "$work/settings-after" || fail "a failed upgrade changed the database's settings"
}

failure_of_a_script_rolling_back() {
  local copy=$work/scripts
  previous_version_database
  cp -r "$scripts" "$copy"
  printf 'SELECT 1;\n/* undone on purpose */\nROLLBACK;\n' > "$copy/schema/950_rollback.sql"
  dump "$db" > "$work/before"
  expect_status 3 upgrade --scripts "$copy" "dbname=$db"
  grep -q "schema/950_rollback.sql, line 3: ROLLBACK" "$work/out" || fail "the script's ROLLBACK is not named"
  dump "$db" > "$work/after"
  diff -u "$work/before" "$work/after" || fail "a refused script changed the database"
}

c_host() {
  local flags
  scratch_database "${BALANCO_TEST_TEMPLATE:-balanco_test_tpl}"
  flags=$(PKG_CONFIG_PATH="$unpacked/usr/lib/pkgconfig" pkg-config --cflags --libs balanco libpq) \
    || fail "pkg-config does not know balanco"
  local include
  read -r include < <(PKG_CONFIG_PATH="$unpacked/usr/lib/pkgconfig" pkg-config --cflags-only-I balanco)
  [ "$(readlink -f "${include#-I}")" = "$(readlink -f "$unpacked/usr/include")" ] \
    || fail "the include folder $include is not the package's"
  # shellcheck disable=SC2086
  gcc -std=c99 -Wall -Wextra -pedantic -Werror -o "$work/c_host" "$(dirname "$0")/c_host.c" $flags
  local linked
  linked=$(ldd "$work/c_host" | awk '$1 == "libbalanco.so" { print $3 }')
  [ "$(readlink -f "$linked")" = "$(readlink -f "$unpacked/usr/lib/balanco/libbalanco.so")" ] \
    || fail "not linked with the packaged library but with '$linked'"
  QT_QPA_PLATFORM=offscreen "$work/c_host" "service=balanco_test dbname=$db" "$work/contagem.pdf" > "$work/out"
  cat "$work/out"
  grep -qx "pages of count 1: [1-9][0-9]*" "$work/out" || fail "count 1 not printed"
  grep -qx "pages of count 6: 0" "$work/out" || fail "count 6 has no items"
  grep -qx "parameter rows left: 0" "$work/out" || fail "DBSync did not take the parameter rows"
  pdftotext "$work/contagem.pdf" - | grep -q "Contagem Balanço : 1" || fail "not the printout of count 1"
}

case "$case" in
  build) build ;;
  lintian) lintian_case ;;
  demo) demo ;;
  upgrade) upgrade ;;
  failure) failure ;;
  c-host) c_host ;;
  *) fail "unknown case $case" ;;
esac
echo "passed: package $case"
