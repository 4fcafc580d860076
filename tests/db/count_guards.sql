-- user: postgres
-- A count's warehouse and day stay as its items were taken with; quantities and money beyond
-- what the screens show exactly are refused, each with a message naming its field.

INSERT INTO zelta_mat.almoxarifado (codigo_almoxarifado, nome, codigo_empresa, ativo, conta_contabil)
VALUES (9981, 'TESTE GUARDAS', 1, 1, '1.9.9.81'), (9982, 'TESTE GUARDAS 2', 1, 1, '1.9.9.82');
INSERT INTO zelta_mat.balanco (sequencial_balanco, numero_contagem, data, codigo_almoxarifado, codigo_usuario, atualiza_estoque, situacao)
VALUES (99811, 99811, '2026-05-10', 9981, 'almoxarife', 1, 1);

SET SESSION AUTHORIZATION almoxarife;

-- Without items the header changes freely; the time of day alone is no change of the day.
UPDATE zelta_mat.balanco SET codigo_almoxarifado = 9982, data = '2026-05-11' WHERE sequencial_balanco = 99811;
INSERT INTO zelta_mat.item_balanco (sequencial_item_balanco, sequencial_balanco, codigo_material, quantidade_digitada, origem)
VALUES (nextval('zelta_mat.sq_item_balanco'), 99811, 11, 1, 'M');
UPDATE zelta_mat.balanco SET data = '2026-05-11 00:00:00', atualiza_estoque = 0 WHERE sequencial_balanco = 99811;

SELECT pg_temp.expect_eq(zelta.pkg_erro__mensagem_erro(pg_temp.expect_error(comando, 'ZELTA-20040', o_que)),
         'O almoxarifado e a data do inventário nº 99811 não podem ser alterados: ele já tem itens, com o estoque '
         'e os endereços deste almoxarifado nesta data. Exclua os itens antes.', o_que)
  FROM (VALUES ('warehouse', 'UPDATE zelta_mat.balanco SET codigo_almoxarifado = 9981 WHERE sequencial_balanco = 99811'),
               ('day', 'UPDATE zelta_mat.balanco SET data = ''2026-05-12'' WHERE sequencial_balanco = 99811')) AS t (o_que, comando);

-- Readings alone hold the header as items do.
DELETE FROM zelta_mat.item_balanco WHERE sequencial_balanco = 99811;
INSERT INTO zelta_mat.balanco_contagem_material (id_balanco_contagem_material, id_balanco, codigo_material, quantidade_contagem)
VALUES (nextval('zelta_mat.sq_balanco_contagem_material'), 99811, 11, 2);
SELECT pg_temp.expect_error('UPDATE zelta_mat.balanco SET codigo_almoxarifado = 9981 WHERE sequencial_balanco = 99811',
                            'ZELTA-20040', 'warehouse of a count with readings');
DELETE FROM zelta_mat.balanco_contagem_material WHERE id_balanco = 99811;
UPDATE zelta_mat.balanco SET codigo_almoxarifado = 9981 WHERE sequencial_balanco = 99811;

-- The limits: the largest figure passes, the next one up is refused with its field's message.
CREATE TEMPORARY TABLE limites (coluna text, limite numeric, campo text);
INSERT INTO limites VALUES
  ('quantidade_estoque', 999999999.999, 'Estoque'),
  ('quantidade_digitada', 999999999.999, 'Quantidade1'),
  ('quantidade_digitada2', 999999999.999, 'Quantidade2'),
  ('quantidade_digitada3', 999999999.999, 'Quantidade3'),
  ('quantidade', 999999999.999, 'Conferida'),
  ('valor_unitario', 999999999.999999, 'Valor Unitário'),
  ('valor', 999999999.999999, 'Valor');

DO $$
DECLARE
  l record;
BEGIN
  FOR l IN SELECT coluna, sinal * limite AS valor FROM limites, (VALUES (1), (-1)) AS s (sinal) LOOP
    EXECUTE format($i$INSERT INTO zelta_mat.item_balanco (sequencial_item_balanco, sequencial_balanco, codigo_material, %I, origem)
                      VALUES (nextval('zelta_mat.sq_item_balanco'), 99811, 11, %s, 'M')$i$, l.coluna, l.valor);
  END LOOP;
END
$$;
SELECT pg_temp.expect_eq((SELECT count(*) FROM zelta_mat.item_balanco WHERE sequencial_balanco = 99811), 14::bigint,
                         'the largest figures, positive and negative');

SELECT pg_temp.expect_eq(split_part(zelta.pkg_erro__mensagem_erro(pg_temp.expect_error(
         format($$INSERT INTO zelta_mat.item_balanco (sequencial_item_balanco, sequencial_balanco, codigo_material, %I, origem)
                  VALUES (nextval('zelta_mat.sq_item_balanco'), 99811, 11, %s, 'M')$$, coluna, valor),
         'violates check constraint', coluna || ' ' || valor)), ' acima do limite', 1), campo, coluna || ' ' || valor)
  FROM limites,
       LATERAL (VALUES ((limite + power(10, -6))::text), ((-limite - 1)::text), ('1e21')) AS v (valor);

SELECT pg_temp.expect_eq(zelta.pkg_erro__mensagem_erro(pg_temp.expect_error(
         $$INSERT INTO zelta_mat.balanco_contagem_material (id_balanco_contagem_material, id_balanco, codigo_material, quantidade_contagem)
           VALUES (nextval('zelta_mat.sq_balanco_contagem_material'), 99811, 11, 99999999999999)$$,
         'violates check constraint', 'reading')),
       'Quantidade da etiqueta acima do limite: informe um número entre -999.999.999,999 e 999.999.999,999.', 'reading');
