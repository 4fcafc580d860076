-- user: postgres
-- Under row security a storekeeper limited to one company reads and writes one count, item,
-- reading, total or stock movement through the index of its key, as the tables' owner does:
-- no statement that names its rows by their keys scans a whole table, however many counts,
-- items, readings and movements the database holds. The parameters are typed as the data
-- layer sends them (a whole number as bigint, a fraction as numeric, a text as text).

-- A site with a few years of counts of both companies, their items, readings and stock
-- movements, with their statistics. Written without the tables' triggers, which have
-- nothing to check in rows of the administrator's.
INSERT INTO zelta.usuario_empresa VALUES ('almoxarife', 1) ON CONFLICT DO NOTHING;
SET session_replication_role = replica;
INSERT INTO zelta_mat.balanco (sequencial_balanco, numero_contagem, data, codigo_almoxarifado, situacao)
SELECT k, k, timestamp '2020-01-01' + (k % 1500) * interval '1 day', (ARRAY[1, 2, 3, 10, 11])[1 + k % 5], 1
  FROM generate_series(8000000, 8019999) k;
INSERT INTO zelta_mat.item_balanco (sequencial_item_balanco, sequencial_balanco, codigo_material, quantidade)
SELECT k, 8000000 + k % 20000, 1 + k % 40, 1 FROM generate_series(8000000, 8039999) k;
INSERT INTO zelta_mat.balanco_contagem_material (id_balanco_contagem_material, id_balanco, codigo_material, estacao_trabalho)
SELECT k, 8000000 + k % 20000, 1 + k % 40, 'E' || k % 7 FROM generate_series(8000000, 8039999) k;
INSERT INTO zelta_mat.balanco_contagem_total (id_balanco, estacao_trabalho, codigo_material, quantidade_contagem, quantidade_leituras)
SELECT 8000000 + k % 20000, 'E' || k % 7, 1 + k / 20000, 1, 1 FROM generate_series(0, 39999) k;
INSERT INTO zelta_mat.movimento_estoque (codigo_almoxarifado, codigo_material, data_movimento, tipo_movimento, quantidade)
SELECT (ARRAY[1, 2, 3, 10, 11])[1 + k % 5], 1 + k % 40, timestamp '2020-01-01' + (k % 1500) * interval '1 day', 'E', 1
  FROM generate_series(1, 40000) k;
RESET session_replication_role;
ANALYZE zelta_mat.balanco, zelta_mat.item_balanco, zelta_mat.balanco_contagem_material, zelta_mat.balanco_contagem_total,
        zelta_mat.movimento_estoque;
SET SESSION AUTHORIZATION almoxarife;

PREPARE itens_do_balanco (bigint) AS
  SELECT i.codigo_material, i.quantidade FROM zelta_mat.item_balanco i WHERE i.sequencial_balanco = $1;
PREPARE altera_item (bigint, numeric) AS
  UPDATE zelta_mat.item_balanco SET quantidade_digitada = $2, quantidade = $2 WHERE sequencial_item_balanco = $1;
PREPARE exclui_item (bigint) AS
  DELETE FROM zelta_mat.item_balanco WHERE sequencial_item_balanco = $1;
PREPARE item_do_material (bigint, bigint, numeric) AS
  UPDATE zelta_mat.item_balanco SET quantidade = $3 WHERE sequencial_balanco = $1 AND codigo_material = $2;
PREPARE inclui_leitura (bigint, bigint) AS
  INSERT INTO zelta_mat.balanco_contagem_material (id_balanco_contagem_material, id_balanco, codigo_material,
                                                   quantidade_contagem, estacao_trabalho)
  VALUES (nextval('zelta_mat.sq_balanco_contagem_material'), $1, $2, 1, 'PROVA');
PREPARE ultima_leitura (bigint) AS
  SELECT c.codigo_material FROM zelta_mat.balanco_contagem_material c
   WHERE c.id_balanco = $1 ORDER BY c.id_balanco_contagem_material DESC LIMIT 1;
PREPARE total_do_material (bigint, text, bigint) AS
  SELECT t.quantidade_contagem FROM zelta_mat.balanco_contagem_total t
   WHERE t.id_balanco = $1 AND t.estacao_trabalho = $2 AND t.codigo_material = $3;
PREPARE altera_balanco (bigint) AS
  UPDATE zelta_mat.balanco SET atualiza_estoque = 1 WHERE sequencial_balanco = $1;
PREPARE estoque_na_data (bigint, bigint, timestamp) AS
  SELECT sum(m.quantidade) FROM zelta_mat.movimento_estoque m
   WHERE m.codigo_material = $1 AND m.codigo_almoxarifado = $2 AND m.data_movimento < $3;

-- The whole-table scans of a statement's plan among the given tables.
CREATE FUNCTION pg_temp.varreduras(p_execucao text, p_tabelas text) RETURNS text LANGUAGE plpgsql AS $$
DECLARE
  linha text;
  achadas text[] := '{}';
BEGIN
  FOR linha IN EXECUTE 'EXPLAIN (COSTS OFF) EXECUTE ' || p_execucao LOOP
    IF linha ~ ('Seq Scan on (' || p_tabelas || ')\M') THEN
      achadas := achadas || btrim(linha);
    END IF;
  END LOOP;
  RETURN nullif(array_to_string(achadas, '; '), '');
END
$$;

-- A statement on one row (or the rows of one material) scans none of the tables; reading a
-- whole count's items takes them by their count's index, and may check them against the
-- counts in one go (a hash of the counts the user may see) where that is cheaper than one
-- probe per item.
SELECT pg_temp.expect_eq(pg_temp.varreduras(e, t), NULL, 'whole tables scanned by ' || e)
  FROM (VALUES ('altera_item(401, 12.5)', NULL), ('exclui_item(401)', NULL), ('item_do_material(4, 18, 3)', NULL),
               ('inclui_leitura(4, 18)', NULL), ('ultima_leitura(4)', NULL), ($$total_do_material(4, 'CAIXA01', 18)$$, NULL),
               ('altera_balanco(4)', NULL), ($$estoque_na_data(18, 1, '2026-06-30')$$, NULL),
               ('itens_do_balanco(4)', 'item_balanco')) AS x (e, so)
 CROSS JOIN LATERAL (SELECT coalesce(x.so, 'balanco|item_balanco|balanco_contagem_material|balanco_contagem_total|movimento_estoque') AS t) y;

-- The same for the functions that take numbers as the module sends them (numeric): each
-- compares its argument with the key as an integer.
SELECT pg_temp.expect_eq(zelta.chave_inteira(n), e, 'key of ' || coalesce(n::text, 'null'))
  FROM (VALUES (4::numeric, 4::bigint), (4.0, 4), (-7, -7), (4.5, NULL), (NULL, NULL),
               (99999999999999999999, NULL)) AS t (n, e);
RESET SESSION AUTHORIZATION;
