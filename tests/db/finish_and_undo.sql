-- user: postgres
-- Finishing a count posts its stock movements inside the caller's transaction; undoing
-- removes exactly those; the order of the counts of a warehouse is kept.

INSERT INTO zelta_mat.almoxarifado (codigo_almoxarifado, nome, codigo_empresa, ativo, conta_contabil) VALUES
  (9901, 'TESTE FINALIZAÇÃO', 1, 1, '1.9.9.01'), (9902, 'TESTE SEM ATUALIZAR', 1, 1, '1.9.9.02');
INSERT INTO zelta_mat.material (codigo_material, nome, codigo_unidade_medida, tipo_material) VALUES
  (990001, 'TESTE CAIXA', 'CX', 'M'), (990002, 'TESTE UNIDADE', 'UN', 'M'), (990003, 'TESTE QUILO', 'KG', 'M');
INSERT INTO zelta_ven.produto (codigo_produto, codigo_material, codigo_unidade_medida, quantidade_caixa)
VALUES ('9900011', 990001, 'CX', 1), ('9900012', 990001, 'PCT', 10);
INSERT INTO zelta_mat.movimento_estoque
       (codigo_almoxarifado, codigo_material, data_movimento, tipo_movimento, quantidade, valor_unitario) VALUES
  (9901, 990001, '2026-02-01', 'E', 20, 5.00),
  (9901, 990001, '2026-02-10', 'S', -4, 5.00),
  (9901, 990002, '2026-02-01', 'E', 10, 1.00),
  (9901, 990003, '2026-02-01', 'E',  5, 2.00),
  (9901, 990003, '2026-03-05', 'E',  7, 2.00),   -- after the count's date
  (9902, 990002, '2026-02-01', 'E', 10, 1.00);

-- Count 99001 on 28/02: material 990001 counted on two items (12 CX, and 3 CX + 5 PCT),
-- 15.5 against a stock of 16; 990002 as in stock; 990003 one more than in stock. The stock
-- stored with the items is out of date on purpose.
INSERT INTO zelta_mat.balanco (sequencial_balanco, numero_contagem, data, codigo_almoxarifado, codigo_usuario, atualiza_estoque, situacao) VALUES
  (99001, 99001, '2026-02-28', 9901, 'almoxarife', 1, 1),
  (99002, 99002, '2026-02-28', 9902, 'almoxarife', 0, 1),
  (99003, 99003, '2026-03-31', 9901, 'almoxarife', 1, 0),
  (99004, 99004, '2026-02-28', 9901, 'almoxarife', 1, 0);
INSERT INTO zelta_mat.item_balanco
       (sequencial_item_balanco, sequencial_balanco, codigo_material, quantidade_estoque,
        quantidade_digitada, codigo_unidade_medida, quantidade_digitada2, codigo_unidade_medida2,
        quantidade, valor_unitario, valor, origem) VALUES
  (9900101, 99001, 990001, 0, 12, 'CX', 0, NULL,  12,   5, 0, 'M'),
  (9900102, 99001, 990001, 0,  3, 'CX', 5, 'PCT', 3.5,  5, 0, 'M'),
  (9900103, 99001, 990002, 0, 10, 'UN', 0, NULL,  10,   1, 0, 'M'),
  (9900104, 99001, 990003, 0,  6, 'KG', 0, NULL,  6,  2.5, 0, 'M'),
  (9900201, 99002, 990002, 0,  3, 'UN', 0, NULL,  3,    1, 0, 'M');

CREATE TEMPORARY VIEW movimentos_teste AS
  SELECT m.* FROM zelta_mat.movimento_estoque m WHERE m.codigo_almoxarifado IN (9901, 9902);
GRANT SELECT ON movimentos_teste TO almoxarife;

SET SESSION AUTHORIZATION almoxarife;

SELECT zelta_mat.pkg_balanco__finalizar_inventario_material(99001);

SELECT pg_temp.expect_eq(
         (SELECT string_agg(format('%s %s %s %s %s', codigo_material, tipo_movimento, quantidade, valor_unitario, to_char(data_movimento, 'YYYY-MM-DD')),
                            '; ' ORDER BY codigo_material)
            FROM movimentos_teste WHERE sequencial_balanco = 99001),
         '990001 B -0.5 5 2026-02-28; 990003 B 1 2.5 2026-02-28',
         'one movement per material whose counted total differs from its stock');
SELECT pg_temp.expect_eq(zelta_mat.estoque_atual_almoxarifado(m, 9901, '2026-02-28'), q, 'stock at the count date of ' || m)
  FROM (VALUES (990001, 15.5), (990002, 10), (990003, 6)) AS t (m, q);
SELECT pg_temp.expect_eq(zelta_mat.estoque_atual_almoxarifado(990003, 9901, '2026-03-05'), 13, 'later movements still count after');
SELECT pg_temp.expect_eq(
         (SELECT string_agg(format('%s:%s:%s', sequencial_item_balanco, quantidade_estoque, valor), ' ' ORDER BY sequencial_item_balanco)
            FROM zelta_mat.item_balanco WHERE sequencial_balanco = 99001),
         '9900101:16:60.00 9900102:16:17.50 9900103:10:10.00 9900104:5:15.00',
         'items take the stock at the count date and their value');
SELECT pg_temp.expect_eq((SELECT situacao FROM zelta_mat.balanco WHERE sequencial_balanco = 99001), 2, 'count finished');

SELECT pg_temp.expect_error('SELECT zelta_mat.pkg_balanco__finalizar_inventario_material(99001)',
                            '^ZELTA-20002: O inventário nº 99001 já está finalizado\.$', 'finishing twice');
SELECT pg_temp.expect_eq((SELECT count(*) FROM movimentos_teste WHERE sequencial_balanco = 99001), 2::bigint,
                         'a refused finish posts nothing more');

-- Undo: the count's movements go, every other movement stays.
SELECT zelta_mat.pkg_balanco__desfazer_inventario_material(99001);
SELECT pg_temp.expect_eq((SELECT count(*) FROM movimentos_teste WHERE sequencial_balanco = 99001), 0::bigint, 'movements removed');
SELECT pg_temp.expect_eq((SELECT count(*) FROM movimentos_teste), 6::bigint, 'other movements kept');
SELECT pg_temp.expect_eq(zelta_mat.estoque_atual_almoxarifado(m, 9901, '2026-02-28'), q, 'stock back for ' || m)
  FROM (VALUES (990001, 16), (990002, 10), (990003, 5)) AS t (m, q);
SELECT pg_temp.expect_eq((SELECT sum(valor) FROM zelta_mat.item_balanco WHERE sequencial_balanco = 99001), 0::numeric, 'values back to 0');
SELECT pg_temp.expect_eq((SELECT situacao FROM zelta_mat.balanco WHERE sequencial_balanco = 99001), 1, 'count started again');
SELECT pg_temp.expect_error('SELECT zelta_mat.pkg_balanco__desfazer_inventario_material(99001)',
                            '^ZELTA-20003: O inventário nº 99001 não está finalizado\.$', 'undoing a count not finished');

-- A count that does not update the stock is finished without movements.
SELECT zelta_mat.pkg_balanco__finalizar_inventario_material(99002);
SELECT pg_temp.expect_eq((SELECT count(*) FROM movimentos_teste WHERE sequencial_balanco = 99002), 0::bigint, 'atualiza_estoque 0 posts nothing');
SELECT pg_temp.expect_eq(zelta_mat.estoque_atual_almoxarifado(990002, 9902, '2026-02-28'), 10, 'stock unchanged');
SELECT pg_temp.expect_eq((SELECT situacao FROM zelta_mat.balanco WHERE sequencial_balanco = 99002), 2, 'finished all the same');

-- Order of the counts of a warehouse: 99003 (later date) and 99004 (same date, greater key)
-- come after 99001.
SELECT zelta_mat.pkg_balanco__finalizar_inventario_material(99001);
SELECT zelta_mat.pkg_balanco__finalizar_inventario_material(99004);
SELECT pg_temp.expect_error('SELECT zelta_mat.pkg_balanco__desfazer_inventario_material(99001)',
                            '^ZELTA-20004: Não é possível desfazer o inventário nº 99001: o inventário nº 99004, posterior',
                            'undo with a later finished count (same date, greater key)');
SELECT zelta_mat.pkg_balanco__desfazer_inventario_material(99004);
SELECT zelta_mat.pkg_balanco__desfazer_inventario_material(99001);
SELECT zelta_mat.pkg_balanco__finalizar_inventario_material(99003);
SELECT pg_temp.expect_error('SELECT zelta_mat.pkg_balanco__finalizar_inventario_material(99001)',
                            '^ZELTA-20004: Não é possível finalizar o inventário nº 99001: o inventário nº 99003, posterior',
                            'finish with a later finished count');
SELECT pg_temp.expect_error('SELECT zelta_mat.pkg_balanco__finalizar_inventario_material(123456789)',
                            '^ZELTA-20001: Inventário não encontrado', 'missing count');

-- Deleting: a finished count is refused, and so is a count with items; a count without items
-- goes with its readings.
SELECT pg_temp.expect_error('DELETE FROM zelta_mat.balanco WHERE sequencial_balanco = 99003',
                            '^ZELTA-20020: O inventário nº 99003 está finalizado e não pode ser excluído', 'deleting a finished count');
INSERT INTO zelta_mat.balanco_contagem_material (id_balanco_contagem_material, id_balanco, codigo_material, quantidade_contagem)
VALUES (99000001, 99001, 990002, 1);
SELECT pg_temp.expect_error('DELETE FROM zelta_mat.balanco WHERE sequencial_balanco = 99001',
                            'violates foreign key constraint "fk_item_balanco_balanco"', 'deleting a count with items');
DELETE FROM zelta_mat.item_balanco WHERE sequencial_balanco = 99001;
DELETE FROM zelta_mat.balanco WHERE sequencial_balanco = 99001;
SELECT pg_temp.expect_eq((SELECT count(*) FROM zelta_mat.item_balanco WHERE sequencial_balanco = 99001)
                         + (SELECT count(*) FROM zelta_mat.balanco_contagem_material WHERE id_balanco = 99001),
                         0::bigint, 'items and readings of a deleted count');
