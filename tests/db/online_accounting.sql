-- user: postgres
-- The online accounting refuses counts whose warehouse has no ledger account; the
-- inconsistencies are then found again and recorded for the session.

INSERT INTO zelta_mat.almoxarifado (codigo_almoxarifado, nome, codigo_empresa, ativo, conta_contabil) VALUES
  (9801, 'TESTE SEM CONTA', 1, 1, NULL), (9802, 'TESTE SEM CONTA EMPRESA 2', 2, 1, NULL);
INSERT INTO zelta_mat.material (codigo_material, nome, codigo_unidade_medida, tipo_material)
VALUES (980001, 'TESTE CONTABILIZAÇÃO', 'UN', 'M');
INSERT INTO zelta_mat.movimento_estoque
       (codigo_almoxarifado, codigo_material, data_movimento, tipo_movimento, quantidade, valor_unitario)
VALUES (9801, 980001, '2026-07-01', 'E', 10, 3.00);
INSERT INTO zelta_mat.balanco (sequencial_balanco, numero_contagem, data, codigo_almoxarifado, codigo_usuario, atualiza_estoque, situacao) VALUES
  (98001, 98001, '2026-07-31', 9801, 'almoxarife', 1, 1),   -- refused
  (98002, 98002, '2026-07-31', 9801, 'almoxarife', 0, 0),   -- does not update the stock: accepted
  (98003, 98003, '2026-07-31', 9802, 'almoxarife', 1, 1);   -- another company
INSERT INTO zelta_mat.item_balanco
       (sequencial_item_balanco, sequencial_balanco, codigo_material, quantidade_estoque,
        quantidade_digitada, codigo_unidade_medida, quantidade, valor_unitario, valor, origem)
VALUES (9800101, 98001, 980001, 10, 7, 'UN', 7, 3, 0, 'M');

SET SESSION AUTHORIZATION almoxarife;
SELECT zelta.pkg_zelta__set_empresa(1);

SELECT pg_temp.expect_error('SELECT zelta_mat.pkg_balanco__finalizar_inventario_material(98001)',
                            '^ZELTA-20900: CTB_ONLINE - .*almoxarifado 9801 - TESTE SEM CONTA não tem conta contábil',
                            'finishing a count of a warehouse without ledger account');
SELECT pg_temp.expect_eq(zelta_mat.estoque_atual_almoxarifado(980001, 9801, '2026-07-31'), 10, 'nothing posted');
SELECT pg_temp.expect_eq((SELECT situacao FROM zelta_mat.balanco WHERE sequencial_balanco = 98001), 1, 'state unchanged');

SELECT zelta_fis.pkg_inconsistencia_contabil__grava_inconsistencia();
SELECT pg_temp.expect_eq(
         (SELECT string_agg(format('%s|%s|%s|%s|%s', codigo_empresa, to_char(data, 'DD/MM/YYYY'), especie, documento, descricao_erro), ' / ')
            FROM zelta_fis.inconsistencia_contabilizacao WHERE chave = 98001),
         '1|31/07/2026|BALANÇO DE MATERIAIS|Contagem 98001|Inventário nº 98001: o almoxarifado 9801 - TESTE SEM CONTA '
         'não tem conta contábil; os movimentos de estoque do inventário não podem ser contabilizados.',
         'the refused count is recorded');
SELECT pg_temp.expect_eq((SELECT count(*) FROM zelta_fis.inconsistencia_contabilizacao WHERE chave IN (98002, 98003)), 0::bigint,
                         'neither a count that does not update the stock nor another company''s');
SELECT pg_temp.expect_true((SELECT bool_and(codigo_empresa = 1) FROM zelta_fis.inconsistencia_contabilizacao),
                           'only the session''s company');

-- Recording again does not repeat rows; resetting and the module's plain DELETE empty it.
SELECT zelta_fis.pkg_inconsistencia_contabil__grava_inconsistencia();
SELECT pg_temp.expect_eq((SELECT count(*) FROM zelta_fis.inconsistencia_contabilizacao WHERE chave = 98001), 1::bigint, 'recorded once');
SELECT zelta_fis.pkg_inconsistencia_contabil__zera_inconsistencia();
SELECT pg_temp.expect_eq((SELECT count(*) FROM zelta_fis.inconsistencia_contabilizacao), 0::bigint, 'reset');
SELECT zelta_fis.pkg_inconsistencia_contabil__grava_inconsistencia();
DELETE FROM zelta_fis.inconsistencia_contabilizacao;
SELECT pg_temp.expect_eq((SELECT count(*) FROM zelta_fis.inconsistencia_contabilizacao), 0::bigint, 'plain delete');

-- The company 2 count is recorded for a session of company 2.
SELECT zelta.pkg_zelta__set_empresa(2);
SELECT zelta_fis.pkg_inconsistencia_contabil__grava_inconsistencia();
SELECT pg_temp.expect_eq((SELECT count(*) FROM zelta_fis.inconsistencia_contabilizacao WHERE chave = 98003), 1::bigint, 'company 2');

-- Once the warehouse has its account, the count is finished.
RESET SESSION AUTHORIZATION;
UPDATE zelta_mat.almoxarifado SET conta_contabil = '1.9.8.01' WHERE codigo_almoxarifado = 9801;
SET SESSION AUTHORIZATION almoxarife;
SELECT zelta_mat.pkg_balanco__finalizar_inventario_material(98001);
SELECT pg_temp.expect_eq(zelta_mat.estoque_atual_almoxarifado(980001, 9801, '2026-07-31'), 7, 'posted once mapped');
