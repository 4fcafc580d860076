-- Demo counts in every state:
--   1 (central, 31/03) and 3 (central, 30/06): finished, their adjustments posted;
--   2 (maintenance, 30/06): finished without updating the stock;
--   4 (central, 31/10): started, typed items and barcode readings of two workstations;
--   5 (works depot, 30/11): started; the depot has no ledger account, so finishing it is
--     refused by the online accounting;
--   6 (maintenance, 10/12): pending, without items;
--   8 (central, 01/12): pending, with items from barcode readings only;
--   7 (company 2, 16/11): started.
-- Counts are finished here by the package itself, in date order, each before the items
-- of the next count of its warehouse are taken, so stock and items agree.
SET search_path = pg_catalog;

-- Moves a sequence past the keys given here by hand; changes nothing when it is past them.
CREATE FUNCTION pg_temp.ajusta_sequencia(p_sequencia regclass, p_maior_chave numeric)
RETURNS void
LANGUAGE plpgsql
AS $$
DECLARE
  v_ultimo bigint;
  v_usado boolean;
BEGIN
  IF p_maior_chave IS NULL THEN
    RETURN;
  END IF;
  EXECUTE format('SELECT last_value, is_called FROM %s', p_sequencia) INTO v_ultimo, v_usado;
  IF p_maior_chave > v_ultimo OR (p_maior_chave = v_ultimo AND NOT v_usado) THEN
    PERFORM setval(p_sequencia, p_maior_chave::bigint, true);
  END IF;
END
$$;

-- An item typed in the item entry: quantities in up to three units; stock, converted
-- total and unit value as the item entry and its posting rules fill them.
-- Key: count * 100 + material.
CREATE FUNCTION pg_temp.item_digitado(
  p_balanco numeric, p_material numeric,
  p_q1 numeric, p_u1 text, p_q2 numeric, p_u2 text, p_q3 numeric, p_u3 text)
RETURNS void
LANGUAGE sql
AS $$
  INSERT INTO zelta_mat.item_balanco
         (sequencial_item_balanco, sequencial_balanco, codigo_material, quantidade_estoque,
          quantidade_digitada, codigo_unidade_medida, quantidade_digitada2, codigo_unidade_medida2,
          quantidade_digitada3, codigo_unidade_medida3, quantidade, valor_unitario, valor, origem)
  SELECT p_balanco * 100 + p_material, b.sequencial_balanco, p_material,
         zelta_mat.estoque_atual_almoxarifado(p_material, b.codigo_almoxarifado, b.data),
         p_q1, p_u1, p_q2, p_u2, p_q3, p_u3,
         zelta_mat.pkg_conta_corrente_estoque__quantidade_convertida(p_material, p_q1, p_u1)
           + zelta_mat.pkg_conta_corrente_estoque__quantidade_convertida(p_material, p_q2, p_u2)
           + zelta_mat.pkg_conta_corrente_estoque__quantidade_convertida(p_material, p_q3, p_u3),
         CASE WHEN p_q1 + p_q2 + p_q3 > 0
              THEN zelta_mat.custo_medio(p_material, b.data, a.codigo_empresa) ELSE 0 END,
         0, 'M'
    FROM zelta_mat.balanco b
    JOIN zelta_mat.almoxarifado a ON a.codigo_almoxarifado = b.codigo_almoxarifado
   WHERE b.sequencial_balanco = p_balanco
  ON CONFLICT (sequencial_item_balanco) DO NOTHING
$$;

-- An item counted as its stock plus a difference (in the material's unit), written as the
-- item entry splits it: whole units of the material, the rest in its second packaging level.
CREATE FUNCTION pg_temp.item_contado(p_balanco numeric, p_material numeric, p_diferenca numeric)
RETURNS void
LANGUAGE plpgsql
AS $$
DECLARE
  v_contado numeric;
  v_inteiro numeric;
  v_unidade text;
  v_unidade2 text;
  v_fator2 numeric;
  v_unidade3 text;
BEGIN
  SELECT greatest(zelta_mat.estoque_atual_almoxarifado(p_material, b.codigo_almoxarifado, b.data) + p_diferenca, 0),
         m.codigo_unidade_medida
    INTO v_contado, v_unidade
    FROM zelta_mat.balanco b, zelta_mat.material m
   WHERE b.sequencial_balanco = p_balanco
     AND m.codigo_material = p_material;
  SELECT p.codigo_unidade_medida, p.quantidade_caixa INTO v_unidade2, v_fator2
    FROM zelta_ven.produto p WHERE p.codigo_produto = to_char(p_material, 'FM0000') || '2';
  SELECT p.codigo_unidade_medida INTO v_unidade3
    FROM zelta_ven.produto p WHERE p.codigo_produto = to_char(p_material, 'FM0000') || '0';
  v_inteiro := CASE WHEN v_unidade2 IS NULL THEN v_contado ELSE trunc(v_contado) END;
  PERFORM pg_temp.item_digitado(p_balanco, p_material,
                                v_inteiro, v_unidade,
                                trim_scale(round((v_contado - v_inteiro) * coalesce(v_fator2, 0), 6)), v_unidade2,
                                0, v_unidade3);
END
$$;

SELECT pg_temp.ajusta_sequencia('zelta_mat.sq_movimento_estoque',
                                (SELECT max(id_movimento_estoque) FROM zelta_mat.movimento_estoque));

INSERT INTO zelta_mat.balanco
       (sequencial_balanco, numero_contagem, data, codigo_almoxarifado, codigo_usuario, atualiza_estoque, situacao)
VALUES (1, 1, '2026-03-31',  1, 'almoxarife', 1, 0),
       (2, 2, '2026-06-30',  2, 'almoxarife', 0, 0),
       (3, 3, '2026-06-30',  1, 'almoxarife', 1, 0),
       (4, 4, '2026-10-31',  1, 'almoxarife', 1, 1),
       (5, 5, '2026-11-30',  3, 'almoxarife', 1, 1),
       (6, 6, '2026-12-10',  2, 'consulta',   1, 0),
       (7, 7, '2026-11-16', 10, 'almoxarife', 1, 1),
       (8, 8, '2026-12-01',  1, 'almoxarife', 1, 0)
ON CONFLICT (sequencial_balanco) DO NOTHING;

SELECT pg_temp.ajusta_sequencia('zelta_mat.sq_balanco', (SELECT max(sequencial_balanco) FROM zelta_mat.balanco));
SELECT pg_temp.ajusta_sequencia('zelta_mat.sq_numero_contagem', (SELECT max(numero_contagem) FROM zelta_mat.balanco));

-- Count 1: materials 1 to 12, differences from -2 to 2.
SELECT pg_temp.item_contado(1, m, m % 5 - 2) FROM generate_series(1, 12) AS m;
SELECT zelta_mat.pkg_balanco__finalizar_inventario_material(1)
  FROM zelta_mat.balanco WHERE sequencial_balanco = 1 AND situacao = 0;

-- Count 2: does not update the stock.
SELECT pg_temp.item_contado(2, m, m % 3 - 1) FROM unnest(ARRAY[2, 4, 6, 8, 10, 24, 25, 26]) AS m;
SELECT zelta_mat.pkg_balanco__finalizar_inventario_material(2)
  FROM zelta_mat.balanco WHERE sequencial_balanco = 2 AND situacao = 0;

-- Count 3: materials 13 to 24.
SELECT pg_temp.item_contado(3, m, m % 4 - 1) FROM generate_series(13, 24) AS m;
SELECT zelta_mat.pkg_balanco__finalizar_inventario_material(3)
  FROM zelta_mat.balanco WHERE sequencial_balanco = 3 AND situacao = 0;

-- Count 4: typed items, one counted in three units (material 1: boxes, packs, units),
-- one in its three smallest of five units (material 40: boxes, kilograms, packs),
-- one not found at all (material 10).
SELECT pg_temp.item_contado(4, m, d)
  FROM (VALUES (2, 0), (3, -0.5), (7, 1), (9, -0.3)) AS t (m, d);
SELECT pg_temp.item_digitado(4, 1, 12, 'CX', 5, 'PCT', 20, 'UN');
SELECT pg_temp.item_digitado(4, 40, 5, 'CX', 2.5, 'KG', 1, 'PCT');
SELECT pg_temp.item_digitado(4, 10, 0, 'BD', 0, NULL, 0, NULL);

-- Count 5: the works depot, without ledger account.
SELECT pg_temp.item_contado(5, m, d)
  FROM (VALUES (4, -3.5), (11, -2), (12, 0.5), (13, 1)) AS t (m, d);

-- Count 7: company 2.
SELECT pg_temp.item_contado(7, m, d)
  FROM (VALUES (1, 0), (2, -1), (4, 2.5), (5, 0), (7, -1)) AS t (m, d);

-- Barcode readings of count 4 at two workstations: plain labels (the material code, one
-- unit of the material) and "prefix 2" labels carrying a quantity.
INSERT INTO zelta_mat.balanco_contagem_material
       (id_balanco_contagem_material, id_balanco, codigo_material, codigo_barras_lido,
        quantidade_contagem, data_contagem, usuario_contagem, estacao_trabalho)
VALUES ( 1, 4, 18, '18',           1, '2026-10-31 08:12:05', 'almoxarife', 'ESTOQUE01'),
       ( 2, 4, 18, '18',           1, '2026-10-31 08:12:31', 'almoxarife', 'ESTOQUE01'),
       ( 3, 4, 19, '(2)19(Q)12',  12, '2026-10-31 08:14:10', 'almoxarife', 'ESTOQUE01'),
       ( 4, 4, 22, '(2)22(Q)20',  20, '2026-10-31 08:16:44', 'almoxarife', 'ESTOQUE01'),
       ( 5, 4, 32, '(2)32(Q)8',    8, '2026-10-31 08:19:02', 'almoxarife', 'ESTOQUE01'),
       ( 6, 4,  1, '1',            1, '2026-10-31 08:21:37', 'almoxarife', 'ESTOQUE01'),
       ( 7, 4, 18, '(2)18(Q)15',  15, '2026-10-31 08:25:12', 'almoxarife', 'ESTOQUE02'),
       ( 8, 4, 19, '19',           1, '2026-10-31 08:26:40', 'almoxarife', 'ESTOQUE02'),
       ( 9, 4, 19, '19',           1, '2026-10-31 08:26:58', 'almoxarife', 'ESTOQUE02'),
       (10, 4, 22, '(2)22(Q)6',    6, '2026-10-31 08:29:15', 'almoxarife', 'ESTOQUE02'),
       (11, 4, 32, '32',           1, '2026-10-31 08:31:03', 'almoxarife', 'ESTOQUE02'),
       (12, 4, 18, '18',           1, '2026-10-31 08:33:47', 'almoxarife', 'ESTOQUE02'),
       -- count 8 has only just begun at the station: its items come from readings alone
       (13, 8, 18, '(2)18(Q)40',  40, '2026-12-01 07:45:10', 'almoxarife', 'ESTOQUE01'),
       (14, 8, 32, '32',           1, '2026-12-01 07:46:02', 'almoxarife', 'ESTOQUE01'),
       (15, 8, 32, '32',           1, '2026-12-01 07:46:19', 'almoxarife', 'ESTOQUE01')
ON CONFLICT (id_balanco_contagem_material) DO NOTHING;

SELECT pg_temp.ajusta_sequencia('zelta_mat.sq_balanco_contagem_material',
                                (SELECT max(id_balanco_contagem_material) FROM zelta_mat.balanco_contagem_material));
SELECT pg_temp.ajusta_sequencia('zelta_mat.sq_item_balanco',
                                (SELECT max(sequencial_item_balanco) FROM zelta_mat.item_balanco));

-- The counting station's closing: the readings become the items of origin "C" (the
-- state of a count does not change with them).
SELECT zelta_mat.pkg_balanco__inserir_balanco_contagem(b)
  FROM unnest(ARRAY[4, 8]) AS b
 WHERE NOT EXISTS (SELECT 1 FROM zelta_mat.item_balanco i WHERE i.sequencial_balanco = b AND i.origem = 'C');
