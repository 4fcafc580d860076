#!/usr/bin/env bash
# The host writes a PNG of the count list and exits 0.
set -euo pipefail
host=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$host" --conninfo "service=balanco_test dbname=${BALANCO_TEST_DB:-balanco_test}" --screenshot "$out/list.png"
[ "$(head -c 8 "$out/list.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || { echo "not a PNG"; exit 1; }
echo "passed: host writes the count list's picture"
