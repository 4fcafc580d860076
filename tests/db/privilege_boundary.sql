-- user: postgres
-- No way around the database's rights: the module's functions cannot be turned against the
-- database (attached as triggers, run with the owner's rights on the user's objects), the
-- extension's dangerous functions are out of reach, the fold writes nothing for a user who
-- may not change counts and locks nothing of another company, the session's company is
-- only what set_empresa allowed, and another company's counts, stock and accounting stay
-- hidden.

-- The module's owner is no superuser and owns every object of the module; every function
-- that runs with its owner's rights is the module's owner's.
SELECT pg_temp.expect_eq((SELECT rolsuper OR rolcanlogin OR rolbypassrls FROM pg_roles WHERE rolname = 'zelta_owner'), false,
                         'zelta_owner is an ordinary role that cannot log in');
SELECT pg_temp.expect_eq((SELECT string_agg(DISTINCT pg_get_userbyid(c.relowner), ',') FROM pg_class c
                           WHERE c.relnamespace::regnamespace::text IN ('zelta', 'zelta_mat', 'zelta_ven', 'zelta_fis', 'zelta_pcp')),
                         'zelta_owner', 'owner of the module''s tables, views and sequences');
SELECT pg_temp.expect_eq((SELECT string_agg(p.oid::regprocedure::text, ', ' ORDER BY 1) FROM pg_proc p
                           WHERE p.prosecdef AND pg_get_userbyid(p.proowner) <> 'zelta_owner'
                             AND p.pronamespace::regnamespace::text IN ('zelta', 'zelta_mat', 'zelta_ven', 'zelta_fis', 'zelta_pcp')),
                         NULL, 'security-definer functions of the module owned by another role');

-- Nothing of pg_catalog is changed: the comparisons of numeric keep PostgreSQL's marking.
SELECT pg_temp.expect_eq((SELECT string_agg(p.oid::regprocedure::text, ', ') FROM pg_proc p
                           WHERE p.proleakproof AND p.pronamespace = 'pg_catalog'::regnamespace AND p.proname ~ '^numeric_(eq|ne|lt|le|gt|ge|cmp)$'),
                         NULL, 'comparisons of numeric marked leak-proof');

-- Which functions with another role's rights the users may run at all, in any schema.
SELECT pg_temp.expect_eq((SELECT string_agg(p.oid::regprocedure::text, ', ' ORDER BY p.oid::regprocedure::text) FROM pg_proc p
                           WHERE p.prosecdef AND has_function_privilege('consulta', p.oid, 'EXECUTE')),
                         'zelta.id_sessao(), zelta.pkg_zelta__get_empresa(), zelta.pkg_zelta__set_empresa(numeric), '
                         'zelta_mat.pkg_balanco__desfazer_inventario_material(numeric), '
                         'zelta_mat.pkg_balanco__finalizar_inventario_material(numeric)',
                         'security-definer functions a user may execute');
-- No trigger function of the module can be attached by a user.
SELECT pg_temp.expect_eq((SELECT string_agg(p.oid::regprocedure::text, ', ') FROM pg_proc p
                           WHERE p.prorettype = 'trigger'::regtype AND has_function_privilege('zelta_user', p.oid, 'EXECUTE')
                             AND p.pronamespace::regnamespace::text IN ('zelta', 'zelta_mat', 'zelta_ven', 'zelta_fis', 'zelta_pcp')),
                         NULL, 'trigger functions executable by the users');

-- The attacks themselves, as the read-only user: a table of its own with a trigger that
-- records whose rights it runs with, and the module's functions attached to it.
SET SESSION AUTHORIZATION consulta;
CREATE TEMPORARY TABLE quem (usuario text);
CREATE TEMPORARY TABLE isca (numero_contagem numeric, sequencial_balanco numeric, sessao text);
CREATE FUNCTION pg_temp.anota() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO pg_temp.quem VALUES (current_user);
  RETURN NULL;
END
$$;
CREATE TRIGGER anota AFTER DELETE ON pg_temp.isca FOR EACH ROW EXECUTE FUNCTION pg_temp.anota();
SELECT pg_temp.expect_error(format('CREATE TRIGGER ataque BEFORE INSERT ON pg_temp.isca FOR EACH %s EXECUTE FUNCTION %s()', nivel, f),
                            'permission denied for function', 'attaching ' || f)
  FROM (VALUES ('STATEMENT', 'zelta.limpa_sessoes_encerradas'),
               ('ROW', 'zelta_mat.balanco_numero_contagem_unico'),
               ('ROW', 'zelta_mat.balanco_antes_gravacao'),
               ('STATEMENT', 'zelta_mat.permissao_antes_gravacao')) AS t (nivel, f);
-- orafce's alerts (a security-definer function writing a table by an unqualified name that
-- a temporary table would shadow), pipes and server files are out of reach.
CREATE TEMPORARY TABLE dbms_alert_events (event text, message text);
SELECT pg_temp.expect_error(c, 'permission denied for schema', c)
  FROM unnest(ARRAY['SELECT dbms_alert.signal(''x'', ''y'')', 'SELECT dbms_pipe.send_message(''x'')',
                    'SELECT utl_file.is_open(1)']) AS c;
INSERT INTO isca VALUES (1, 1, '1@1');
DELETE FROM isca;
SELECT pg_temp.expect_eq((SELECT string_agg(DISTINCT usuario, ',') FROM quem), 'consulta', 'whose rights the user''s trigger ran with');

-- Folding readings is a change: refused for a user who may not change counts, also from
-- inside a query's condition, and nothing written.
SELECT pg_temp.expect_error(c, 'ZELTA-20030: O usuário consulta não tem permissão para alterar', c)
  FROM unnest(ARRAY['SELECT zelta_mat.pkg_balanco__inserir_balanco_contagem(4)',
                    'SELECT count(*) FROM zelta_mat.v_balanco WHERE zelta_mat.pkg_balanco__inserir_balanco_contagem(sequencial_balanco) IS NULL']) AS c;

-- The session's company is what set_empresa allowed, whatever the user sets.
SET zelta.empresa = '2';
SELECT pg_temp.expect_eq(zelta.pkg_zelta__get_empresa(), 1, 'company after setting zelta.empresa by hand');
SELECT zelta.pkg_zelta__set_empresa(1);
SELECT pg_temp.expect_eq(zelta.pkg_zelta__get_empresa(), 1, 'company taken through set_empresa');
SELECT pg_temp.expect_error('SELECT * FROM zelta.empresa_sessao_base', 'permission denied', 'the sessions'' companies out of reach');
SELECT pg_temp.expect_error('SELECT zelta.pkg_zelta__set_empresa(2)', 'ZELTA-20031', 'taking company 2');
SELECT zelta_fis.pkg_inconsistencia_contabil__grava_inconsistencia();
SELECT pg_temp.expect_eq((SELECT count(*) FROM zelta_fis.inconsistencia_contabilizacao WHERE codigo_empresa <> 1), 0::bigint,
                         'inconsistencies recorded of another company');
RESET SESSION AUTHORIZATION;

-- With every right, the same user still gets nothing of company 2 (warehouses 10 and 11,
-- count 7): the fold and the finish neither lock nor touch its count, and the stock, the
-- movements and the accounting of its warehouses stay hidden.
UPDATE zelta.usuario SET no_insert = 0, no_update = 0, no_delete = 0 WHERE codigo_usuario = 'consulta';
UPDATE zelta_mat.almoxarifado SET conta_contabil = NULL WHERE codigo_almoxarifado IN (3, 10);
INSERT INTO zelta_mat.balanco_contagem_material (id_balanco_contagem_material, id_balanco, codigo_material, quantidade_contagem)
VALUES (99901, 7, 1, 5);
CREATE TEMPORARY TABLE item7 AS SELECT * FROM zelta_mat.item_balanco WHERE sequencial_balanco = 7;
GRANT SELECT ON item7 TO consulta;
SET SESSION AUTHORIZATION consulta;
SELECT zelta_mat.pkg_balanco__inserir_balanco_contagem(7);
-- The lock the fold takes reaches only rows the user can see.
SELECT pg_temp.expect_eq((zelta_mat.balanco_bloqueado(7)).sequencial_balanco, NULL, 'count 7 locked by the user');
SELECT pg_temp.expect_error('SELECT zelta_mat.pkg_balanco__finalizar_inventario_material(7)', 'ZELTA-20001', 'finishing count 7');
SELECT pg_temp.expect_error('SELECT zelta_mat.pkg_balanco__desfazer_inventario_material(7)', 'ZELTA-20001', 'undoing count 7');
SELECT pg_temp.expect_eq((SELECT count(*) FROM zelta_mat.movimento_estoque WHERE codigo_almoxarifado IN (10, 11)), 0::bigint,
                         'movements of company 2 read');
SELECT pg_temp.expect_true((SELECT count(*) FROM zelta_mat.movimento_estoque WHERE codigo_almoxarifado = 1) > 0,
                           'movements of company 1 read');
SELECT pg_temp.expect_eq(zelta_mat.estoque_atual_almoxarifado(m.codigo_material, 10, '2100-01-01'), 0, 'stock in warehouse 10')
  FROM (SELECT DISTINCT codigo_material FROM zelta_mat.v_material LIMIT 20) m;
SELECT pg_temp.expect_eq((SELECT string_agg(DISTINCT codigo_empresa::text, ',') FROM zelta_fis.v_balanco_sem_conta_contabil), '1',
                         'companies of the counts the accounting refuses');
SELECT pg_temp.expect_eq(pg_temp.error_of('SELECT zelta_fis.verifica_contabilizacao_balanco(7)'), NULL,
                         'the accounting check of count 7 names nothing');
-- A count number of company 2 is taken, but the refusal names no key.
SELECT pg_temp.expect_true(pg_temp.expect_error(format(
         $$INSERT INTO zelta_mat.balanco (sequencial_balanco, numero_contagem, data, codigo_almoxarifado) VALUES (99902, %s, '2026-06-01', 1)$$,
         (SELECT numero_contagem FROM zelta_mat.balanco WHERE sequencial_balanco = 7 AND current_user = 'postgres'
          UNION ALL SELECT 7 LIMIT 1)),
         'duplicate key|uk_balanco_numero_contagem', 'a count number of company 2') !~ 'Key', 'no key in the refusal');
RESET SESSION AUTHORIZATION;
SELECT pg_temp.expect_eq((SELECT count(*) FROM (SELECT * FROM zelta_mat.item_balanco WHERE sequencial_balanco = 7
                                                EXCEPT SELECT * FROM item7) x), 0::bigint, 'items of count 7 changed');

-- A company taken away from the user while the session holds it is refused when read.
SET SESSION AUTHORIZATION consulta;
SELECT zelta.pkg_zelta__set_empresa(1);
RESET SESSION AUTHORIZATION;
UPDATE zelta.usuario_empresa SET codigo_empresa = 2 WHERE codigo_usuario = 'consulta';
SET SESSION AUTHORIZATION consulta;
SELECT pg_temp.expect_error('SELECT zelta.pkg_zelta__get_empresa()', 'ZELTA-20031', 'a company taken away');
RESET SESSION AUTHORIZATION;
