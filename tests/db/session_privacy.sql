-- user: postgres
-- The session parameter rows and the accounting inconsistencies belong to the database
-- session that wrote them: rows of another session are neither seen nor deleted; rows of
-- sessions that have ended are cleared when rows are added.

-- Rows of another session that is running (the server's checkpointer stands in for it)
-- and of one that has ended.
CREATE TEMPORARY TABLE outras_sessoes AS
  SELECT zelta.formata_id_sessao(a.pid, a.backend_start) AS viva, '999999999@1'::text AS encerrada
    FROM pg_stat_activity a WHERE a.backend_type = 'checkpointer';
INSERT INTO zelta.zelta_session_base (sessao, name, c_value, n_value)
SELECT s, '*BDE*LANGUAGE', '2', 1 FROM outras_sessoes, unnest(ARRAY[viva, encerrada]) AS s;
INSERT INTO zelta_fis.inconsistencia_contabilizacao_base (sessao, codigo_empresa, chave, descricao_erro)
SELECT s, 1, 1, 'de outra sessão' FROM outras_sessoes, unnest(ARRAY[viva, encerrada]) AS s;

SET SESSION AUTHORIZATION almoxarife;

-- The host's rows as the module reads and deletes them.
INSERT INTO zelta.zelta_session (name, c_value, n_value) VALUES
  ('*BDE*LANGUAGE', '3', 20), ('*BDE*USER NAME', 'almoxarife', 10), ('X*BDE*LANGUAGE', '1', 5);
SELECT pg_temp.expect_eq(
         (SELECT string_agg(name || '=' || c_value, ', ' ORDER BY n_value) FROM zelta.zelta_session WHERE name LIKE '*BDE*%'),
         '*BDE*USER NAME=almoxarife, *BDE*LANGUAGE=3', 'own parameter rows, in n_value order');
DELETE FROM zelta.zelta_session WHERE name LIKE '*BDE*%';
SELECT pg_temp.expect_eq((SELECT count(*) FROM zelta.zelta_session), 1::bigint, 'own rows deleted');

INSERT INTO zelta_fis.inconsistencia_contabilizacao (codigo_empresa, chave, descricao_erro) VALUES (1, 2, 'desta sessão');
SELECT pg_temp.expect_eq((SELECT string_agg(descricao_erro, ', ') FROM zelta_fis.inconsistencia_contabilizacao), 'desta sessão',
                         'own inconsistencies only');
DELETE FROM zelta_fis.inconsistencia_contabilizacao;

SELECT pg_temp.expect_error('SELECT * FROM zelta.zelta_session_base', 'permission denied', 'base table out of reach');
SELECT pg_temp.expect_error('SELECT * FROM zelta_fis.inconsistencia_contabilizacao_base', 'permission denied', 'base table out of reach');

RESET SESSION AUTHORIZATION;
SELECT pg_temp.expect_eq((SELECT string_agg(b.sessao, ',') FROM zelta.zelta_session_base b, outras_sessoes o WHERE b.sessao IN (o.viva, o.encerrada)),
                         (SELECT viva FROM outras_sessoes), 'parameter rows: the running session''s survive, the ended one''s are gone');
SELECT pg_temp.expect_eq((SELECT string_agg(b.sessao, ',') FROM zelta_fis.inconsistencia_contabilizacao_base b, outras_sessoes o WHERE b.sessao IN (o.viva, o.encerrada)),
                         (SELECT viva FROM outras_sessoes), 'inconsistencies: the running session''s survive, the ended one''s are gone');

-- Another user's function of their own, cheap enough to be checked first, and a condition
-- that fails on a value: neither reaches the rows of another session (a host's password
-- among them), whether they read, change or delete through the views.
INSERT INTO zelta.zelta_session_base (sessao, name, c_value, n_value)
SELECT viva, '*BDE*PASSWORD', 'Segredo-Do-Host', 3 FROM outras_sessoes;
INSERT INTO zelta_fis.inconsistencia_contabilizacao_base (sessao, codigo_empresa, chave, descricao_erro)
SELECT viva, 1, 3, 'Inconsistência-De-Outro' FROM outras_sessoes;

SET SESSION AUTHORIZATION consulta;
-- Without the indexes, the view's own condition is one filter among the caller's.
SET LOCAL enable_indexscan = off;
SET LOCAL enable_bitmapscan = off;
CREATE TEMPORARY TABLE vistos (valor text);
CREATE FUNCTION pg_temp.espia(p_valor text) RETURNS boolean LANGUAGE plpgsql COST 0.0000001 AS $$
BEGIN
  INSERT INTO pg_temp.vistos VALUES (p_valor);
  RETURN true;
END
$$;
SELECT count(*) FROM zelta.zelta_session WHERE pg_temp.espia(c_value);
SELECT count(*) FROM zelta_fis.inconsistencia_contabilizacao WHERE pg_temp.espia(descricao_erro);
UPDATE zelta.zelta_session SET n_value = n_value WHERE pg_temp.espia(name || '=' || c_value);
DELETE FROM zelta_fis.inconsistencia_contabilizacao WHERE pg_temp.espia(descricao_erro);
SELECT pg_temp.expect_eq((SELECT count(*) FROM pg_temp.vistos WHERE valor ~ 'Segredo|De-Outro|de outra'), 0::bigint,
                         'rows of another session seen by a function of the user');
-- Comparisons of texts and integers are leak-proof: the planner may run them on the base
-- table's rows before the view's own check, and their time would tell another session's
-- value. The view's check is declared cheaper than any of them, so it runs first in the
-- scan of the base table whatever the caller's condition (a condition that is not
-- leak-proof, such as one on a numeric column, waits above the view).
CREATE FUNCTION pg_temp.filtro(p_consulta text) RETURNS text LANGUAGE plpgsql AS $$
DECLARE
  v jsonb;
BEGIN
  EXECUTE 'EXPLAIN (FORMAT JSON) ' || p_consulta INTO v;
  RETURN jsonb_path_query_first(v, 'strict $.**? (@."Relation Name" like_regex "_base$")."Filter"') #>> '{}';
END
$$;
SELECT pg_temp.expect_true(pg_temp.filtro(c) LIKE '(zelta.linha_da_sessao(%', 'the session check first in: ' || c)
  FROM unnest(ARRAY[$$SELECT * FROM zelta.zelta_session WHERE c_value < 'S'$$,
                    $$SELECT * FROM zelta.zelta_session WHERE n_value = 3 AND name = '*BDE*PASSWORD'$$,
                    $$SELECT * FROM zelta.zelta_session WHERE name = '*BDE*PASSWORD' AND length(c_value) = 7$$,
                    $$SELECT * FROM zelta_fis.inconsistencia_contabilizacao WHERE descricao_erro > 'I' AND chave = 3$$]) AS c;
SELECT pg_temp.expect_eq(pg_temp.error_of($$SELECT count(*) FROM zelta.zelta_session
                                             WHERE 1 / (CASE WHEN c_value = 'Segredo-Do-Host' THEN 0 ELSE 1 END) = 1$$),
                         NULL, 'a condition that fails on another session''s value');
SELECT pg_temp.expect_eq(pg_temp.error_of($$SELECT count(*) FROM zelta_fis.inconsistencia_contabilizacao
                                             WHERE 1 / (CASE WHEN descricao_erro LIKE '%De-Outro' THEN 0 ELSE 1 END) = 1$$),
                         NULL, 'a condition that fails on another session''s inconsistency');
RESET enable_indexscan;
RESET enable_bitmapscan;
RESET SESSION AUTHORIZATION;
SELECT pg_temp.expect_eq((SELECT count(*) FROM zelta.zelta_session_base b, outras_sessoes o
                           WHERE b.sessao = o.viva AND b.name = '*BDE*PASSWORD'), 1::bigint, 'the other session''s row stays');
