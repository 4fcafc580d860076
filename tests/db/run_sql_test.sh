#!/usr/bin/env bash
# Runs one SQL test file inside a transaction that is rolled back, so tests leave no trace.
# A failing assertion raises an exception, which stops psql with an error.
#
# Comments at the top of a file change how it runs:
#   -- user: NAME     connect as NAME instead of the service's user (almoxarife); a test
#                     connected as postgres may switch users with SET SESSION AUTHORIZATION
#   -- mode: script   run the file as it is, without the transaction around it (for tests
#                     that open further sessions with \connect or dblink and so commit),
#                     in a database of its own made from the test template and dropped
#                     after, so that what it commits never meets the other tests; the file
#                     includes :assertions again in each new session
# The assertions of support/assertions.sql are there before the file's first line.
set -euo pipefail
file=$1
assertions="$(cd "$(dirname "$0")" && pwd)/support/assertions.sql"

directive() { sed -n "1,10s/^-- $1: *\\([A-Za-z_][A-Za-z0-9_]*\\) *\$/\\1/p" "$file" | head -n 1; }
user=$(directive user)
mode=$(directive mode)

database=${BALANCO_TEST_DB:-balanco_test}
if [ "$mode" = script ]; then
  template=${BALANCO_TEST_TEMPLATE:-${database}_tpl}
  database="${database}_sql_$(basename "$file" .sql)"
  admin() { PGOPTIONS='-c client_min_messages=warning' PGSERVICE=balanco_admin psql -X -q -v ON_ERROR_STOP=1 -d postgres -c "$1" >/dev/null; }
  admin "drop database if exists $database with (force)"
  admin "create database $database template $template"
  trap 'admin "drop database if exists $database with (force)"' EXIT
fi

args=(-X -q -v ON_ERROR_STOP=1 -v assertions="$assertions" -d "$database")
[ -n "$user" ] && args+=(-U "$user")

if [ "$mode" = script ]; then
  psql "${args[@]}" -f "$assertions" -f "$file" >/dev/null
else
  { echo 'BEGIN;'; cat "$assertions" "$file"; echo; echo 'ROLLBACK;'; } | psql "${args[@]}" -f - >/dev/null
fi
echo "passed: $(basename "$file")"
