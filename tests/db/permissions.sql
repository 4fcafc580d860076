-- user: postgres
-- What each user may do: the flags of zelta.pkg_zelta for the screens, and the rights of
-- the module's role in the database.

INSERT INTO zelta.usuario (codigo_usuario, nome, no_insert, no_update, no_delete) VALUES
  ('almoxarife', 'Almoxarife', 0, 0, 0), ('consulta', 'Consulta', 0, 1, 0)
ON CONFLICT (codigo_usuario) DO UPDATE
  SET no_insert = excluded.no_insert, no_update = excluded.no_update, no_delete = excluded.no_delete;

CREATE TEMPORARY VIEW flags AS
  SELECT zelta.pkg_zelta__get_no_insert() || ',' || zelta.pkg_zelta__get_no_update() || ',' || zelta.pkg_zelta__get_no_delete() AS flags;
GRANT SELECT ON flags TO zelta_user;

SET SESSION AUTHORIZATION almoxarife;
SELECT pg_temp.expect_eq((SELECT flags FROM flags), '0,0,0', 'almoxarife may do everything');

SET SESSION AUTHORIZATION consulta;
SELECT pg_temp.expect_eq((SELECT flags FROM flags), '0,1,0', 'consulta may not change');
SET ROLE zelta_user;
SELECT pg_temp.expect_eq((SELECT flags FROM flags), '0,1,0', 'the flags stay the login user''s after SET ROLE');
RESET ROLE;

RESET SESSION AUTHORIZATION;
SELECT pg_temp.expect_eq(zelta.permissao_usuario('sem_cadastro', op), 0::numeric, 'a user without a row, ' || op)
  FROM unnest(ARRAY['INSERT', 'UPDATE', 'DELETE']) AS op;

-- The module's role writes counts, items and readings; stock movements only through the
-- package; the permission table not at all.
SET SESSION AUTHORIZATION almoxarife;
SELECT pg_temp.expect_true(has_table_privilege('zelta_mat.' || t, p), format('%s on %s', p, t))
  FROM unnest(ARRAY['balanco', 'item_balanco', 'balanco_contagem_material']) AS t,
       unnest(ARRAY['SELECT', 'INSERT', 'UPDATE', 'DELETE']) AS p;
SELECT pg_temp.expect_true(has_sequence_privilege(s, 'USAGE'), 'next value of ' || s)
  FROM unnest(ARRAY['zelta_mat.sq_balanco', 'zelta_mat.sq_numero_contagem', 'zelta_mat.sq_item_balanco',
                    'zelta_mat.sq_balanco_contagem_material']) AS s;
SELECT pg_temp.expect_error($$INSERT INTO zelta_mat.movimento_estoque (codigo_almoxarifado, codigo_material, data_movimento, tipo_movimento, quantidade)
                              VALUES (1, 1, '2026-01-01', 'E', 1)$$,
                            'permission denied for table movimento_estoque', 'writing a stock movement');
SELECT pg_temp.expect_error($$UPDATE zelta.usuario SET no_update = 0$$, 'permission denied for table usuario', 'changing permissions');
