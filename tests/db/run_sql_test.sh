#!/usr/bin/env bash
# Runs one SQL test file inside a transaction that is rolled back, so tests leave no trace.
set -euo pipefail
file=$1
{ echo 'BEGIN;'; cat "$file"; echo; echo 'ROLLBACK;'; } |
  psql -X -q -v ON_ERROR_STOP=1 -d "${BALANCO_TEST_DB:-balanco_test}" -f - >/dev/null
echo "passed: $(basename "$file")"
