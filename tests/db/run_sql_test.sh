#!/usr/bin/env bash
# Runs one SQL test file inside a transaction that is rolled back, so tests leave no trace.
# A failing assertion raises an exception, which stops psql with an error.
#
# Comments at the top of a file change how it runs:
#   -- user: NAME     connect as NAME instead of the service's user (almoxarife); a test
#                     connected as postgres may switch users with SET SESSION AUTHORIZATION
#   -- mode: script   run the file as it is, without the transaction around it (for tests
#                     that open further sessions with \connect; they clean up themselves
#                     and include :assertions again in each new session)
# The assertions of support/assertions.sql are there before the file's first line.
set -euo pipefail
file=$1
assertions="$(cd "$(dirname "$0")" && pwd)/support/assertions.sql"

directive() { sed -n "1,10s/^-- $1: *\\([A-Za-z_][A-Za-z0-9_]*\\) *\$/\\1/p" "$file" | head -n 1; }
user=$(directive user)
mode=$(directive mode)

args=(-X -q -v ON_ERROR_STOP=1 -v assertions="$assertions" -d "${BALANCO_TEST_DB:-balanco_test}")
[ -n "$user" ] && args+=(-U "$user")

if [ "$mode" = script ]; then
  psql "${args[@]}" -f "$assertions" -f "$file" >/dev/null
else
  { echo 'BEGIN;'; cat "$assertions" "$file"; echo; echo 'ROLLBACK;'; } | psql "${args[@]}" -f - >/dev/null
fi
echo "passed: $(basename "$file")"
