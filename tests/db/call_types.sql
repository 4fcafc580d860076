-- The functions answer calls with parameters as the data layer sends them: numbers with a
-- fraction as numeric, whole numbers and integers as bigint, texts untyped (typed by the
-- call), date-times as timestamp. Each statement is prepared as the data layer prepares it.

PREPARE estoque(numeric, bigint, timestamp) AS SELECT zelta_mat.estoque_atual_almoxarifado($1, $2, $3);
PREPARE estoque_texto AS SELECT zelta_mat.estoque_atual_almoxarifado($1, $2, $3);
PREPARE custo(numeric, timestamp, bigint) AS SELECT zelta_mat.custo_medio($1, $2, $3);
PREPARE conversao(bigint, numeric) AS SELECT zelta_mat.pkg_conta_corrente_estoque__quantidade_convertida($1, $2, $3);
PREPARE mensagem AS SELECT zelta.pkg_erro__mensagem_erro($1);
PREPARE empresa(numeric) AS SELECT zelta.pkg_zelta__set_empresa($1);
PREPARE empresa_inteira(bigint) AS SELECT zelta.pkg_zelta__set_empresa($1);
PREPARE finalizar(numeric) AS SELECT zelta_mat.pkg_balanco__finalizar_inventario_material($1);
PREPARE desfazer(bigint) AS SELECT zelta_mat.pkg_balanco__desfazer_inventario_material($1);
PREPARE inserir(numeric) AS SELECT zelta_mat.pkg_balanco__inserir_balanco_contagem($1);

EXECUTE estoque(1.5, 7, '2026-12-31 10:00:00');
EXECUTE custo(1.5, now()::timestamp(0), 1);
EXECUTE conversao(1, 0, '');
EXECUTE mensagem('texto');
EXECUTE empresa(2.0);
EXECUTE empresa_inteira(1);
EXECUTE inserir(123456789);
SELECT pg_temp.expect_error('EXECUTE finalizar(123456789)', '^ZELTA-20001: ', 'finish of no count');
SELECT pg_temp.expect_error('EXECUTE desfazer(123456789)', '^ZELTA-20001: ', 'undo of no count');

-- Members without arguments are called with empty parentheses.
SELECT zelta.pkg_zelta__get_empresa(), zelta.pkg_zelta__get_no_insert(), zelta.pkg_zelta__get_no_update(),
       zelta.pkg_zelta__get_no_delete(), zelta.set_nls_parameters(),
       zelta_fis.pkg_inconsistencia_contabil__grava_inconsistencia(),
       zelta_fis.pkg_inconsistencia_contabil__zera_inconsistencia();

-- After the national-language settings dates typed as text are read day first, and
-- dates are still written in ISO form.
EXECUTE estoque_texto('1', '7', '31/12/2026');
SELECT pg_temp.expect_eq('01/02/2026'::timestamp::text, '2026-02-01 00:00:00', 'date typed as dd/mm/yyyy');
