-- mode: script
-- The current company and the parameter rows belong to one database session: a second
-- session starts with company 1 and without the first one's rows.

SELECT pg_temp.expect_eq(zelta.pkg_zelta__get_empresa(), 1, 'company of a new session');
SELECT zelta.pkg_zelta__set_empresa(2);
SELECT pg_temp.expect_eq(zelta.pkg_zelta__get_empresa(), 2, 'company after set_empresa');
SELECT pg_temp.expect_eq(
         (SELECT razao_social FROM zelta_fis.empresa WHERE codigo_empresa = zelta.pkg_zelta__get_empresa()),
         (SELECT razao_social FROM zelta_fis.empresa WHERE codigo_empresa = 2), 'the company reached through get_empresa');

-- Rows written by the host and committed in this session.
INSERT INTO zelta.zelta_session (name, c_value, n_value) VALUES ('*BDE*TESTE-SESSAO', 'primeira', 1);
SELECT zelta.id_sessao() AS primeira_sessao \gset

\connect
\i :assertions
SELECT pg_temp.expect_eq(zelta.pkg_zelta__get_empresa(), 1, 'company of the second session');
SELECT pg_temp.expect_eq((SELECT count(*) FROM zelta.zelta_session WHERE name = '*BDE*TESTE-SESSAO'), 0::bigint,
                         'the first session''s rows are not seen');
DELETE FROM zelta.zelta_session WHERE name LIKE '*BDE*%';

-- The first session has ended: its rows are useless, clear them (adding rows anywhere
-- would clear them too).
\connect - postgres
DELETE FROM zelta.zelta_session_base WHERE sessao = :'primeira_sessao';
