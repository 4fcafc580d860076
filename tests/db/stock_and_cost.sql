-- user: postgres
-- Stock of a material in a warehouse at a date and average cost of a material for a company.

-- Material 970001 moves in warehouses 9701 and 9702 (company 1) and 9703 (company 2).
INSERT INTO zelta_mat.almoxarifado (codigo_almoxarifado, nome, codigo_empresa, ativo, conta_contabil) VALUES
  (9701, 'TESTE ESTOQUE A', 1, 1, '1.9.1'), (9702, 'TESTE ESTOQUE B', 1, 1, '1.9.2'), (9703, 'TESTE ESTOQUE C', 2, 1, '1.9.3');
INSERT INTO zelta_mat.material (codigo_material, nome, codigo_unidade_medida, tipo_material)
VALUES (970001, 'MATERIAL DE TESTE DE ESTOQUE', 'UN', 'M'), (970002, 'MATERIAL SEM MOVIMENTO', 'UN', 'M');
INSERT INTO zelta_mat.movimento_estoque
       (codigo_almoxarifado, codigo_material, data_movimento, tipo_movimento, quantidade, valor_unitario) VALUES
  (9701, 970001, '2026-05-10 00:00:00', 'E',  10, 2.00),
  (9701, 970001, '2026-05-10 23:59:59', 'S',  -3, 2.00),
  (9701, 970001, '2026-05-11 00:00:00', 'E',  30, 4.00),
  (9701, 970001, '2026-05-20 14:30:00', 'S', -12, 3.50),
  (9702, 970001, '2026-05-15 08:00:00', 'E',  20, 1.00),
  (9703, 970001, '2026-05-01 08:00:00', 'E', 100, 9.00);

SET SESSION AUTHORIZATION almoxarife;

SELECT pg_temp.expect_eq(zelta_mat.estoque_atual_almoxarifado(970001, 9701, d::timestamp), q, 'stock at ' || d)
  FROM (VALUES ('2026-05-09 23:59:59',  0),   -- before the first movement
               ('2026-05-10 00:00:00',  7),   -- the whole day counts, its last second included
               ('2026-05-10 08:00:00',  7),   -- the time of the date does not matter
               ('2026-05-11 00:00:00', 37),
               ('2026-05-19 00:00:00', 37),
               ('2026-05-20 00:00:00', 25),
               ('2030-01-01 00:00:00', 25)) AS t (d, q);
SELECT pg_temp.expect_eq(zelta_mat.estoque_atual_almoxarifado(970001, 9701, NULL), 25, 'stock without a date: every movement');
SELECT pg_temp.expect_eq(zelta_mat.estoque_atual_almoxarifado(970001, 9702, '2026-05-31'), 20, 'other warehouse');
SELECT pg_temp.expect_eq(zelta_mat.estoque_atual_almoxarifado(970002, 9701, '2026-05-31'), 0, 'material without movements');

-- Entries only, weighted by quantity, over the company's warehouses up to the end of the day.
SELECT pg_temp.expect_eq(zelta_mat.custo_medio(970001, d::timestamp, e), c, format('average cost at %s, company %s', d, e))
  FROM (VALUES ('2026-05-09', 1, 0),
               ('2026-05-10', 1, 2),            -- 10 at 2.00; the issue does not count
               ('2026-05-11', 1, 3.5),          -- (10 * 2 + 30 * 4) / 40
               ('2026-05-15', 1, 2.666667),     -- (10 * 2 + 30 * 4 + 20 * 1) / 60, six decimals
               ('2026-05-31', 2, 9)) AS t (d, e, c);
SELECT pg_temp.expect_eq(zelta_mat.custo_medio(970002, '2026-05-31', 1), 0, 'average cost without entries');
