-- user: postgres
-- The counting station's readings folded into the count's items.

INSERT INTO zelta_mat.almoxarifado (codigo_almoxarifado, nome, codigo_empresa, ativo, conta_contabil)
VALUES (9501, 'TESTE LEITURAS', 1, 1, '1.9.5');
INSERT INTO zelta_mat.material (codigo_material, nome, codigo_unidade_medida, tipo_material) VALUES
  (950001, 'TESTE LIDO EM CAIXAS', 'CX', 'M'), (950002, 'TESTE LIDO E DIGITADO', 'UN', 'M');
INSERT INTO zelta_ven.produto (codigo_produto, codigo_material, codigo_unidade_medida, quantidade_caixa)
VALUES ('9500012', 950001, 'UN', 12);
INSERT INTO zelta_mat.movimento_estoque
       (codigo_almoxarifado, codigo_material, data_movimento, tipo_movimento, quantidade, valor_unitario) VALUES
  (9501, 950001, '2026-04-01', 'E', 8, 30.00),
  (9501, 950001, '2026-04-02', 'E', 2, 40.00),
  (9501, 950001, '2026-04-30', 'E', 5, 99.00),   -- after the count's date
  (9501, 950002, '2026-04-01', 'E', 50, 1.50);
INSERT INTO zelta_mat.balanco (sequencial_balanco, numero_contagem, data, codigo_almoxarifado, codigo_usuario, atualiza_estoque, situacao)
VALUES (95001, 95001, '2026-04-15', 9501, 'almoxarife', 1, 1);
-- A typed item of 950002 (in units) is there before the readings.
INSERT INTO zelta_mat.item_balanco
       (sequencial_item_balanco, sequencial_balanco, codigo_material, quantidade_estoque,
        quantidade_digitada, codigo_unidade_medida, quantidade, valor_unitario, valor, origem)
VALUES (9500101, 95001, 950002, 50, 20, 'UN', 20, 1.5, 0, 'M');

CREATE TEMPORARY VIEW itens_lidos AS
  SELECT codigo_material, quantidade_digitada, codigo_unidade_medida, quantidade_digitada2,
         codigo_unidade_medida2, quantidade, quantidade_estoque, valor_unitario, valor
    FROM zelta_mat.item_balanco
   WHERE sequencial_balanco = 95001 AND origem = 'C';
GRANT SELECT ON itens_lidos TO almoxarife;

SET SESSION AUTHORIZATION almoxarife;

INSERT INTO zelta_mat.balanco_contagem_material
       (id_balanco_contagem_material, id_balanco, codigo_material, codigo_barras_lido, quantidade_contagem,
        data_contagem, usuario_contagem, estacao_trabalho)
SELECT nextval('zelta_mat.sq_balanco_contagem_material'), 95001, m, l, q, '2026-04-15 09:00', 'almoxarife', e
  FROM (VALUES (950001, '950001', 1, 'ESTACAO1'),
               (950001, '(2)950001(Q)2,5', 2.5, 'ESTACAO2'),
               (950001, '950001', 1, 'ESTACAO2'),
               (950002, '950002', 1, 'ESTACAO1')) AS t (m, l, q, e);

SELECT zelta_mat.pkg_balanco__inserir_balanco_contagem(95001);

SELECT pg_temp.expect_eq(
         (SELECT string_agg(format('%s: %s %s + %s %s = %s, stock %s, unit value %s, value %s',
                                   codigo_material, quantidade_digitada, codigo_unidade_medida,
                                   quantidade_digitada2, coalesce(codigo_unidade_medida2, '-'),
                                   quantidade, quantidade_estoque, valor_unitario, valor), '; ' ORDER BY codigo_material)
            FROM itens_lidos),
         '950001: 4.5 CX + 0 - = 4.5, stock 10, unit value 32, value 0; '
         '950002: 1 UN + 0 - = 1, stock 50, unit value 1.5, value 0',
         'one item of origin C per material read, in its own unit, stock and average cost at the count date');
SELECT pg_temp.expect_eq((SELECT quantidade FROM zelta_mat.item_balanco WHERE sequencial_item_balanco = 9500101), 20::numeric,
                         'the typed item of a material read stays as it was');
SELECT pg_temp.expect_eq((SELECT situacao FROM zelta_mat.balanco WHERE sequencial_balanco = 95001), 1, 'state unchanged');

-- A second call neither adds items nor counts the readings twice.
SELECT zelta_mat.pkg_balanco__inserir_balanco_contagem(95001);
SELECT pg_temp.expect_eq((SELECT count(*) || ' items, ' || sum(quantidade) FROM itens_lidos), '2 items, 5.5', 'second call');

-- Readings taken after a fold bring the item up to date; a unit value given is kept.
UPDATE zelta_mat.item_balanco SET valor_unitario = 35 WHERE sequencial_balanco = 95001 AND codigo_material = 950001 AND origem = 'C';
INSERT INTO zelta_mat.balanco_contagem_material (id_balanco_contagem_material, id_balanco, codigo_material, quantidade_contagem)
VALUES (nextval('zelta_mat.sq_balanco_contagem_material'), 95001, 950001, 3);
SELECT zelta_mat.pkg_balanco__inserir_balanco_contagem(95001);
SELECT pg_temp.expect_eq((SELECT quantidade || ' at ' || valor_unitario FROM itens_lidos WHERE codigo_material = 950001),
                         '7.5 at 35', 'new readings added, unit value kept');
SELECT pg_temp.expect_eq((SELECT count(*) FROM itens_lidos), 2::bigint, 'still one item per material');

-- Finishing posts the readings with the typed items: 950002 counted 20 + 1 against 50.
SELECT zelta_mat.pkg_balanco__finalizar_inventario_material(95001);
SELECT pg_temp.expect_eq(zelta_mat.estoque_atual_almoxarifado(950002, 9501, '2026-04-15'), 21, 'typed and read items add up');

-- A finished count is left alone (users cannot add readings to it; the administrator can).
RESET SESSION AUTHORIZATION;
INSERT INTO zelta_mat.balanco_contagem_material (id_balanco_contagem_material, id_balanco, codigo_material, quantidade_contagem)
VALUES (nextval('zelta_mat.sq_balanco_contagem_material'), 95001, 950001, 100);
SET SESSION AUTHORIZATION almoxarife;
SELECT zelta_mat.pkg_balanco__inserir_balanco_contagem(95001);
SELECT pg_temp.expect_eq((SELECT quantidade FROM itens_lidos WHERE codigo_material = 950001), 7.5, 'finished count untouched');
SELECT zelta_mat.pkg_balanco__inserir_balanco_contagem(123456789);  -- no such count: nothing to do
