-- user: postgres
-- A finished count, its items and its readings are read-only for the users: only the
-- count package changes them. Saving a finished count as it stands (as the screen does after
-- the finish) is no change. A missing key is named as such.

INSERT INTO zelta_mat.almoxarifado (codigo_almoxarifado, nome, codigo_empresa, ativo, conta_contabil)
VALUES (9961, 'TESTE SOMENTE LEITURA', 1, 1, '1.9.9.61');
INSERT INTO zelta_mat.movimento_estoque
       (codigo_almoxarifado, codigo_material, data_movimento, tipo_movimento, quantidade, valor_unitario)
VALUES (9961, 11, '2026-04-01', 'E', 10, 2);
INSERT INTO zelta_mat.balanco (sequencial_balanco, numero_contagem, data, codigo_almoxarifado, codigo_usuario, atualiza_estoque, situacao) VALUES
  (99611, 99611, '2026-04-10', 9961, 'almoxarife', 1, 1), (99612, 99612, '2026-04-10', 9961, 'almoxarife', 1, 1);
INSERT INTO zelta_mat.item_balanco
       (sequencial_item_balanco, sequencial_balanco, codigo_material, quantidade_digitada, codigo_unidade_medida, quantidade, valor_unitario, origem) VALUES
  (9961101, 99611, 11, 8, 'UN', 8, 2, 'M'), (9961201, 99612, 11, 1, 'UN', 1, 2, 'M');
INSERT INTO zelta_mat.balanco_contagem_material (id_balanco_contagem_material, id_balanco, codigo_material, quantidade_contagem)
VALUES (9961101, 99611, 12, 1);

SET SESSION AUTHORIZATION almoxarife;
SELECT zelta_mat.pkg_balanco__finalizar_inventario_material(99611);

CREATE TEMPORARY TABLE recusas (o_que text, comando text, padrao text);
INSERT INTO recusas VALUES
  ('back to pending', 'UPDATE zelta_mat.balanco SET situacao = 0 WHERE sequencial_balanco = 99611', 'ZELTA-20021: O inventário nº 99611 está finalizado e não pode ser alterado'),
  ('moved to another warehouse', 'UPDATE zelta_mat.balanco SET codigo_almoxarifado = 1 WHERE sequencial_balanco = 99611', 'ZELTA-20021'),
  ('moved to another date', $$UPDATE zelta_mat.balanco SET data = '2026-04-11' WHERE sequencial_balanco = 99611$$, 'ZELTA-20021'),
  ('stock update switched off', 'UPDATE zelta_mat.balanco SET atualiza_estoque = 0 WHERE sequencial_balanco = 99611', 'ZELTA-20021'),
  ('finish forgotten', 'UPDATE zelta_mat.balanco SET data_finalizacao = NULL WHERE sequencial_balanco = 99611', 'ZELTA-20021'),
  ('deleted', 'DELETE FROM zelta_mat.balanco WHERE sequencial_balanco = 99611', 'ZELTA-20020'),
  ('item added', $$INSERT INTO zelta_mat.item_balanco (sequencial_item_balanco, sequencial_balanco, codigo_material, quantidade, origem)
                  VALUES (9961102, 99611, 12, 1, 'M')$$, 'ZELTA-20022: O inventário nº 99611 está finalizado: seus itens e leituras'),
  ('item changed', 'UPDATE zelta_mat.item_balanco SET quantidade = 80 WHERE sequencial_item_balanco = 9961101', 'ZELTA-20022'),
  ('item deleted', 'DELETE FROM zelta_mat.item_balanco WHERE sequencial_item_balanco = 9961101', 'ZELTA-20022'),
  ('item of another count moved in', 'UPDATE zelta_mat.item_balanco SET sequencial_balanco = 99611 WHERE sequencial_item_balanco = 9961201', 'ZELTA-20022'),
  ('reading added', $$INSERT INTO zelta_mat.balanco_contagem_material (id_balanco_contagem_material, id_balanco, codigo_material, quantidade_contagem)
                     VALUES (9961102, 99611, 12, 1)$$, 'ZELTA-20022'),
  ('reading changed', 'UPDATE zelta_mat.balanco_contagem_material SET quantidade_contagem = 5 WHERE id_balanco = 99611', 'ZELTA-20022'),
  ('readings deleted', 'DELETE FROM zelta_mat.balanco_contagem_material', 'ZELTA-20022'),
  ('another count marked finished', 'UPDATE zelta_mat.balanco SET situacao = 2 WHERE sequencial_balanco = 99612',
   'ZELTA-20023: O inventário nº 99612 só pode ser finalizado pela finalização'),
  ('a count inserted finished', $$INSERT INTO zelta_mat.balanco (sequencial_balanco, numero_contagem, data, codigo_almoxarifado, situacao)
                                 VALUES (99613, 99613, '2026-04-12', 9961, 2)$$, 'ZELTA-20023');
SELECT pg_temp.expect_error(comando, padrao, o_que) FROM recusas;

SELECT pg_temp.expect_eq((SELECT string_agg(situacao || ' ' || codigo_almoxarifado || ' ' || to_char(data, 'YYYY-MM-DD'), ', ')
                            FROM zelta_mat.balanco WHERE sequencial_balanco = 99611), '2 9961 2026-04-10', 'the finished count as it was');
SELECT pg_temp.expect_eq((SELECT sum(quantidade) FROM zelta_mat.item_balanco WHERE sequencial_balanco = 99611), 9::numeric,
                         'its items as they were (8 typed and 1 folded from the reading)');
SELECT pg_temp.expect_eq((SELECT count(*) FROM zelta_mat.balanco_contagem_material WHERE id_balanco = 99611), 1::bigint,
                         'its reading as it was');

-- The screen saves the finished count again, every column as it stands; the export stamps it.
UPDATE zelta_mat.balanco
   SET sequencial_balanco = 99611, numero_contagem = 99611, data = '2026-04-10', atualiza_estoque = 1,
       codigo_usuario = 'almoxarife', codigo_almoxarifado = 9961, situacao = 2
 WHERE sequencial_balanco = 99611;
UPDATE zelta_mat.balanco SET data_exportacao_coletor = localtimestamp(0) WHERE sequencial_balanco = 99611;

-- The other count of the warehouse takes changes as before; after an undo, so does this one.
UPDATE zelta_mat.item_balanco SET quantidade = 2 WHERE sequencial_item_balanco = 9961201;
SELECT zelta_mat.pkg_balanco__desfazer_inventario_material(99611);
UPDATE zelta_mat.item_balanco SET quantidade = 7 WHERE sequencial_item_balanco = 9961101;
UPDATE zelta_mat.balanco SET data = '2026-04-10 08:00:00' WHERE sequencial_balanco = 99611;
DELETE FROM zelta_mat.balanco_contagem_material WHERE id_balanco = 99611;
DELETE FROM zelta_mat.item_balanco WHERE sequencial_balanco = 99612;
DELETE FROM zelta_mat.balanco WHERE sequencial_balanco = 99612;

-- The user reads the database's message.
SELECT pg_temp.expect_eq(zelta.pkg_erro__mensagem_erro(pg_temp.error_of(comando)),
         'O inventário nº 99611 está finalizado e não pode ser alterado. Desfaça a finalização antes.', 'the message shown')
  FROM (SELECT zelta_mat.pkg_balanco__finalizar_inventario_material(99611)) f,
       (VALUES ('UPDATE zelta_mat.balanco SET situacao = 1 WHERE sequencial_balanco = 99611')) c (comando);

-- A count without key.
SELECT pg_temp.expect_error('SELECT zelta_mat.pkg_balanco__' || p || '_inventario_material(NULL)',
                            '^ZELTA-20001: Inventário não informado: a chave do inventário está vazia', p || ' without key')
  FROM unnest(ARRAY['finalizar', 'desfazer']) AS p;
