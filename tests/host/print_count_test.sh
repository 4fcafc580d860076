#!/usr/bin/env bash
# The host writes the printout of a count to PDF without showing anything: the PDF's text holds
# the quantities and the total value the database has, in the Brazilian format; an unknown
# count and a file that cannot be written end with status 1 and a message, a count without
# items with status 2 and no file.
set -euo pipefail
host=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
db="service=balanco_test dbname=${BALANCO_TEST_DB:-balanco_test}"
export LC_ALL=pt_BR.UTF-8
unset QT_QPA_PLATFORM  # the option needs no display of its own
fail() { echo "FAILED: $*"; exit 1; }
sql() { psql -X -At "$db" -c "$1"; }
# A number from the database as the Brazilian settings print it ("%'.3f" of 1234.5 is 1.234,500).
brazilian() { printf "%'.$2f" "${1/./,}"; }

"$host" --conninfo "$db" --print-count 1 --pdf "$out/contagem.pdf" > "$out/stdout"
grep -q "Contagem 1 gravada em $out/contagem.pdf" "$out/stdout" || fail "no report of the file written"
text=$(pdftotext -layout "$out/contagem.pdf" -)

grep -q "Contagem Balanço : 1" <<<"$text" || fail "title"
items=$(sql "select count(*) from zelta_mat.item_balanco where sequencial_balanco = 1")
total=$(sql "select sum(valor) from zelta_mat.item_balanco where sequencial_balanco = 1")
grep -Eq "Total : +$(brazilian "$total" 2 | sed 's/\./\\./g') +Total de Itens : +$items" <<<"$text" \
  || fail "totals $total / $items"
while IFS='|' read -r material quantidade estoque; do
  line=$(grep -E "^$material +" <<<"$text") || fail "no line of material $material"
  for number in "$estoque" "$quantidade"; do
    grep -q -- "$(brazilian "$number" 3)" <<<"$line" || fail "material $material: $number not in: $line"
  done
done < <(sql "select codigo_material, quantidade, quantidade_estoque from zelta_mat.item_balanco where sequencial_balanco = 1")

status=0; "$host" --conninfo "$db" --print-count 7 --pdf "$out/outra.pdf" 2> "$out/stderr" || status=$?
[ "$status" -eq 1 ] && grep -q "A contagem 7 não existe na empresa atual." "$out/stderr" || fail "count of another company"
status=0; "$host" --conninfo "$db" --print-count 1 --pdf "$out/nao/existe.pdf" 2> "$out/stderr" || status=$?
[ "$status" -eq 1 ] && grep -q "Não foi possível gravar o arquivo" "$out/stderr" || fail "file that cannot be written"
status=0; "$host" --conninfo "$db" --print-count 6 --pdf "$out/vazia.pdf" 2> "$out/stderr" || status=$?
[ "$status" -eq 2 ] && [ ! -e "$out/vazia.pdf" ] && grep -q "não tem itens" "$out/stderr" || fail "count without items"
echo "passed: the host writes a count's printout to PDF"
