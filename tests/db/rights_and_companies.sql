-- user: postgres
-- The database enforces what the screens read: a user flagged as not allowed to insert,
-- change or delete cannot do it with a login of its own (finishing and undoing are changes),
-- and a session works only on the companies its user may: it cannot take another company,
-- and counts of another company, their items and readings are neither read nor written.

-- The read-only user of the demo, on its own login (flags 1, 1, 1; company 1 only).
SET SESSION AUTHORIZATION consulta;
CREATE TEMPORARY TABLE recusas (o_que text, comando text, padrao text);
INSERT INTO recusas VALUES
  ('insert a count', $$INSERT INTO zelta_mat.balanco (sequencial_balanco, numero_contagem, data, codigo_almoxarifado)
                       VALUES (99801, 99801, '2026-06-01', 1)$$, 'ZELTA-20030: O usuário consulta não tem permissão para incluir'),
  ('change a count', 'UPDATE zelta_mat.balanco SET atualiza_estoque = 0 WHERE sequencial_balanco = 4', 'ZELTA-20030: .* para alterar'),
  ('delete a count', 'DELETE FROM zelta_mat.balanco WHERE sequencial_balanco = 6', 'ZELTA-20030: .* para excluir'),
  ('insert an item', $$INSERT INTO zelta_mat.item_balanco (sequencial_item_balanco, sequencial_balanco, codigo_material, quantidade, origem)
                       VALUES (99801, 4, 40, 1, 'M')$$, 'ZELTA-20030: .* para incluir'),
  ('change items of a finished count', 'UPDATE zelta_mat.item_balanco SET quantidade = 0 WHERE sequencial_balanco = 1', 'ZELTA-20030: .* para alterar'),
  ('delete every reading', 'DELETE FROM zelta_mat.balanco_contagem_material', 'ZELTA-20030: .* para excluir'),
  ('insert a reading', $$INSERT INTO zelta_mat.balanco_contagem_material (id_balanco_contagem_material, id_balanco, codigo_material)
                         VALUES (99801, 4, 18)$$, 'ZELTA-20030: .* para incluir'),
  ('finish', 'SELECT zelta_mat.pkg_balanco__finalizar_inventario_material(4)', 'ZELTA-20030: .* para alterar'),
  ('undo', 'SELECT zelta_mat.pkg_balanco__desfazer_inventario_material(3)', 'ZELTA-20030: .* para alterar'),
  ('take company 2', 'SELECT zelta.pkg_zelta__set_empresa(2)', 'ZELTA-20031: O usuário consulta não tem acesso à empresa 2');
SELECT pg_temp.expect_error(comando, padrao, o_que) FROM recusas;
SELECT pg_temp.expect_eq(zelta.pkg_erro__mensagem_erro(pg_temp.error_of('DELETE FROM zelta_mat.balanco_contagem_material')),
                         'O usuário consulta não tem permissão para excluir registros de inventário.', 'the message shown');
SELECT pg_temp.expect_eq(zelta.pkg_zelta__get_empresa(), 1, 'the company stays');

-- What it reads: the counts of company 1 with their items and readings, nothing of company 2.
SELECT pg_temp.expect_eq((SELECT string_agg(numero_contagem::text, ',' ORDER BY numero_contagem) FROM zelta_mat.v_balanco),
                         '1,2,3,4,5,6,8', 'counts read by consulta');
SELECT pg_temp.expect_eq((SELECT count(*) FROM zelta_mat.v_item_balanco WHERE sequencial_balanco = 7), 0::bigint,
                         'items of company 2 read by consulta');
SELECT pg_temp.expect_eq((SELECT count(*) FROM zelta_mat.item_balanco WHERE sequencial_balanco = 4), 12::bigint,
                         'items of company 1 read by consulta');
SELECT pg_temp.expect_eq((SELECT count(*) FROM zelta_mat.balanco_contagem_material WHERE id_balanco = 4), 12::bigint,
                         'readings of company 1 read by consulta');

-- Given every right, the same user still cannot reach company 2.
RESET SESSION AUTHORIZATION;
UPDATE zelta.usuario SET no_insert = 0, no_update = 0, no_delete = 0 WHERE codigo_usuario = 'consulta';
INSERT INTO zelta_mat.balanco_contagem_material (id_balanco_contagem_material, id_balanco, codigo_material)
VALUES (99802, 7, 1);
SET SESSION AUTHORIZATION consulta;
SELECT pg_temp.expect_error('SELECT zelta_mat.pkg_balanco__finalizar_inventario_material(7)', 'ZELTA-20001: Inventário não encontrado \(chave 7\)',
                            'finishing a count of company 2');
SELECT pg_temp.expect_eq(zelta.pkg_erro__mensagem_erro(pg_temp.expect_error(
         $$INSERT INTO zelta_mat.balanco (sequencial_balanco, numero_contagem, data, codigo_almoxarifado) VALUES (99803, 99803, '2026-06-01', 10)$$,
         'row-level security', 'inserting a count of company 2')), 'O registro pertence a uma empresa à qual você não tem acesso.',
         'the message shown for another company');
SELECT pg_temp.expect_error($$INSERT INTO zelta_mat.item_balanco (sequencial_item_balanco, sequencial_balanco, codigo_material, quantidade, origem)
                              VALUES (99804, 7, 40, 1, 'M')$$, 'row-level security', 'inserting an item of company 2');
SELECT pg_temp.expect_error($$UPDATE zelta_mat.balanco SET codigo_almoxarifado = 10 WHERE sequencial_balanco = 6$$,
                            'row-level security', 'moving a count to company 2');
UPDATE zelta_mat.balanco SET atualiza_estoque = 0 WHERE sequencial_balanco = 7;
DELETE FROM zelta_mat.item_balanco WHERE sequencial_balanco = 7;
DELETE FROM zelta_mat.balanco_contagem_material WHERE id_balanco = 7;
SELECT zelta_mat.pkg_balanco__inserir_balanco_contagem(7);
-- Company 1 as before.
UPDATE zelta_mat.balanco SET atualiza_estoque = 1 WHERE sequencial_balanco = 6;
RESET SESSION AUTHORIZATION;
SELECT pg_temp.expect_eq((SELECT atualiza_estoque || ' ' || (SELECT count(*) FROM zelta_mat.item_balanco WHERE sequencial_balanco = 7)
                                 || ' ' || (SELECT count(*) FROM zelta_mat.balanco_contagem_material WHERE id_balanco = 7)
                            FROM zelta_mat.balanco WHERE sequencial_balanco = 7), '1 5 1', 'count 7 untouched');

-- The storekeeper, without rows, works on every company.
SET SESSION AUTHORIZATION almoxarife;
SELECT zelta.pkg_zelta__set_empresa(2);
SELECT pg_temp.expect_eq(zelta.pkg_zelta__get_empresa(), 2, 'almoxarife takes company 2');
SELECT pg_temp.expect_eq((SELECT count(*) FROM zelta_mat.v_balanco), 8::bigint, 'counts read by almoxarife');
SELECT zelta.pkg_zelta__set_empresa(1);
