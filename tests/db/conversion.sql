-- user: postgres
-- A quantity in one of the material's units converted to the material's own unit.

-- Material 960001 in boxes: packs of 10 and units of 500 (products), dozens (equivalent).
INSERT INTO zelta_mat.material (codigo_material, nome, codigo_unidade_medida, tipo_material)
VALUES (960001, 'MATERIAL DE TESTE DE CONVERSÃO', 'CX', 'M');
INSERT INTO zelta_ven.produto (codigo_produto, codigo_material, codigo_unidade_medida, quantidade_caixa) VALUES
  ('9600011', 960001, 'CX', 1), ('9600012', 960001, 'PCT', 10), ('9600010', 960001, 'UN', 500);
INSERT INTO zelta_mat.unidade_equivalente (codigo_material, codigo_unidade_medida, fator_conversao)
VALUES (960001, 'DZ', 40);

SET SESSION AUTHORIZATION almoxarife;

SELECT pg_temp.expect_eq(zelta_mat.pkg_conta_corrente_estoque__quantidade_convertida(960001, q, u), r,
                         format('%s %s', q, coalesce(u, '(no unit)')))
  FROM (VALUES (3::numeric, 'CX', 3::numeric),
               (5, 'PCT', 0.5),
               (250, 'UN', 0.5),
               (20, 'DZ', 0.5),
               (1, 'UN', 0.002),
               (-10, 'PCT', -1),
               (0, 'CX', 0),
               (0, NULL, 0),        -- zero whatever the unit: none,
               (0, '', 0),          -- empty,
               (0, 'KG', 0),        -- not the material's
               (NULL, 'KG', 0)) AS t (q, u, r);

-- Units are compared exactly.
SELECT pg_temp.expect_error($$SELECT zelta_mat.pkg_conta_corrente_estoque__quantidade_convertida(960001, 2, 'KG')$$,
                            '^ZELTA-20010: A unidade de medida KG não pertence ao material 960001\.$', 'foreign unit');
SELECT pg_temp.expect_error($$SELECT zelta_mat.pkg_conta_corrente_estoque__quantidade_convertida(960001, 2, 'cx')$$,
                            '^ZELTA-20010: ', 'unit in another letter case');
SELECT pg_temp.expect_error($$SELECT zelta_mat.pkg_conta_corrente_estoque__quantidade_convertida(960001, 2, NULL)$$,
                            '^ZELTA-20011: Informe a unidade de medida', 'quantity without unit');
SELECT pg_temp.expect_error($$SELECT zelta_mat.pkg_conta_corrente_estoque__quantidade_convertida(960002, 2, 'CX')$$,
                            '^ZELTA-20012: Material 960002 não cadastrado\.$', 'unknown material');
