-- mode: script
-- user: postgres
-- Finishing and undoing counts of one warehouse from several sessions at once keeps the
-- order of the counts and the stock right whatever the timing; a change to a count's items
-- or readings that waited for its finish is refused once the finish commits. The sessions
-- are storekeepers connected through dblink; the fixture is committed and removed at the end.

SET client_min_messages = warning;
CREATE SCHEMA IF NOT EXISTS teste_concorrencia;
CREATE EXTENSION IF NOT EXISTS dblink SCHEMA teste_concorrencia;

CREATE FUNCTION pg_temp.conexao(nome text) RETURNS void LANGUAGE sql AS $$
  SELECT teste_concorrencia.dblink_connect(nome, format('dbname=%s user=almoxarife host=%s port=%s', current_database(),
         split_part(current_setting('unix_socket_directories'), ',', 1), current_setting('port')))
$$;

-- Starts a statement in a session without waiting for it.
CREATE FUNCTION pg_temp.envia(sessao text, comando text) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  IF teste_concorrencia.dblink_send_query(sessao, comando) <> 1 THEN
    RAISE EXCEPTION 'session %: could not send %', sessao, comando;
  END IF;
END
$$;

-- The outcome of the statement started in a session: null when it succeeded, else its error.
CREATE FUNCTION pg_temp.resultado(sessao text) RETURNS text LANGUAGE plpgsql AS $$
DECLARE
  v_erro text;
BEGIN
  PERFORM * FROM teste_concorrencia.dblink_get_result(sessao, false) AS r (x text);
  v_erro := nullif(teste_concorrencia.dblink_error_message(sessao), 'OK');
  PERFORM * FROM teste_concorrencia.dblink_get_result(sessao, false) AS r (x text);  -- end of the results
  RETURN v_erro;
END
$$;

-- Runs a statement in a session and waits for it.
CREATE FUNCTION pg_temp.executa(sessao text, comando text) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  PERFORM * FROM teste_concorrencia.dblink(sessao, comando) AS r (x text);
END
$$;

CREATE FUNCTION pg_temp.pid(sessao text) RETURNS integer LANGUAGE sql AS $$
  SELECT p FROM teste_concorrencia.dblink(sessao, 'SELECT pg_backend_pid()') AS r (p integer)
$$;

-- Waits (five seconds at most) until the session's statement waits for a lock; false when it
-- never does.
CREATE FUNCTION pg_temp.aguarda_bloqueio(sessao text) RETURNS boolean LANGUAGE plpgsql AS $$
DECLARE
  v_pid integer := pg_temp.pid_de(sessao);
BEGIN
  FOR i IN 1..500 LOOP
    IF cardinality(pg_blocking_pids(v_pid)) > 0 THEN
      RETURN true;
    END IF;
    IF teste_concorrencia.dblink_is_busy(sessao) = 0 THEN
      RETURN false;
    END IF;
    PERFORM pg_sleep(0.01);
  END LOOP;
  RETURN false;
END
$$;

CREATE TABLE pg_temp.pids (sessao text PRIMARY KEY, pid integer);
CREATE FUNCTION pg_temp.pid_de(p_sessao text) RETURNS integer LANGUAGE sql AS $$
  SELECT pid FROM pids WHERE sessao = p_sessao
$$;

-- Every finished count of the warehouse left the stock at its date at its counted totals;
-- a count that is not finished has no movements.
CREATE FUNCTION pg_temp.estoque_confere(o_que text) RETURNS void LANGUAGE plpgsql AS $$
DECLARE
  v_erros text;
BEGIN
  SELECT string_agg(format('count %s material %s: stock %s, counted %s', b.numero_contagem, i.codigo_material,
                           zelta_mat.estoque_atual_almoxarifado(i.codigo_material, 9951, b.data), i.quantidade), '; ')
    INTO v_erros
    FROM zelta_mat.balanco b JOIN zelta_mat.item_balanco i USING (sequencial_balanco)
   WHERE b.codigo_almoxarifado = 9951 AND b.situacao = 2
     AND zelta_mat.estoque_atual_almoxarifado(i.codigo_material, 9951, b.data) <> i.quantidade;
  IF v_erros IS NOT NULL THEN
    RAISE EXCEPTION '%: %', o_que, v_erros;
  END IF;
  PERFORM pg_temp.expect_eq((SELECT count(*) FROM zelta_mat.movimento_estoque m JOIN zelta_mat.balanco b USING (sequencial_balanco)
                              WHERE b.codigo_almoxarifado = 9951 AND b.situacao <> 2), 0::bigint,
                            o_que || ': movements of counts not finished');
END
$$;

-- Back to both counts started (the later one undone first).
CREATE FUNCTION pg_temp.reinicia() RETURNS void LANGUAGE sql AS $$
  SELECT zelta_mat.pkg_balanco__desfazer_inventario_material(b.sequencial_balanco)
    FROM (SELECT sequencial_balanco FROM zelta_mat.balanco
           WHERE codigo_almoxarifado = 9951 AND situacao = 2 ORDER BY data DESC) b;
  SELECT NULL::void;
$$;

-- Data of the test, also left behind by a run that failed half-way.
CREATE FUNCTION pg_temp.remove_dados() RETURNS void LANGUAGE sql AS $$
  SELECT pg_temp.reinicia();
  DELETE FROM zelta_mat.balanco_contagem_material WHERE id_balanco IN (99511, 99512);
  DELETE FROM zelta_mat.movimento_estoque WHERE codigo_almoxarifado = 9951 OR codigo_material BETWEEN 995101 AND 995103;
  DELETE FROM zelta_mat.item_balanco WHERE sequencial_balanco IN (SELECT sequencial_balanco FROM zelta_mat.balanco WHERE codigo_almoxarifado = 9951);
  DELETE FROM zelta_mat.balanco WHERE codigo_almoxarifado = 9951;
  DELETE FROM zelta_mat.estoque WHERE codigo_material BETWEEN 995101 AND 995103;
  DELETE FROM zelta_mat.material WHERE codigo_material BETWEEN 995101 AND 995103;
  DELETE FROM zelta_mat.almoxarifado WHERE codigo_almoxarifado = 9951;
$$;
SELECT pg_temp.remove_dados();

INSERT INTO zelta_mat.almoxarifado (codigo_almoxarifado, nome, codigo_empresa, ativo, conta_contabil)
VALUES (9951, 'TESTE CONCORRÊNCIA', 1, 1, '1.9.9.51');
INSERT INTO zelta_mat.material (codigo_material, nome, codigo_unidade_medida, tipo_material) VALUES
  (995101, 'TESTE CONCORRÊNCIA 1', 'UN', 'M'), (995102, 'TESTE CONCORRÊNCIA 2', 'UN', 'M'),
  (995103, 'TESTE CONCORRÊNCIA 3', 'UN', 'M');
INSERT INTO zelta_mat.movimento_estoque
       (codigo_almoxarifado, codigo_material, data_movimento, tipo_movimento, quantidade, valor_unitario) VALUES
  (9951, 995101, '2026-03-01', 'E', 10, 2), (9951, 995102, '2026-03-01', 'E', 4, 2),
  (9951, 995103, '2026-03-01', 'E', 8, 2), (9951, 995101, '2026-03-15', 'S', -1, 2);
-- Count 99511 on 10/03 and the later 99512 on 20/03; the later one's adjustment depends
-- on the earlier one's (material 995101 is in both).
INSERT INTO zelta_mat.balanco (sequencial_balanco, numero_contagem, data, codigo_almoxarifado, codigo_usuario, atualiza_estoque, situacao) VALUES
  (99511, 99511, '2026-03-10', 9951, 'almoxarife', 1, 1), (99512, 99512, '2026-03-20', 9951, 'almoxarife', 1, 1);
INSERT INTO zelta_mat.item_balanco
       (sequencial_item_balanco, sequencial_balanco, codigo_material, quantidade_digitada, codigo_unidade_medida, quantidade, valor_unitario, origem) VALUES
  (9951101, 99511, 995101, 7, 'UN', 7, 2, 'M'), (9951102, 99511, 995102, 3, 'UN', 3, 2, 'M'),
  (9951201, 99512, 995101, 5, 'UN', 5, 2, 'M'), (9951202, 99512, 995103, 9, 'UN', 9, 2, 'M');

SELECT pg_temp.conexao('a'), pg_temp.conexao('b');
INSERT INTO pids SELECT s, pg_temp.pid(s) FROM unnest(ARRAY['a', 'b']) s;

-- 1. The later count's finish holds its transaction open; the earlier count's finish waits
-- for it and is then refused, because the later count is finished.
SELECT teste_concorrencia.dblink_exec('a', 'BEGIN');
SELECT pg_temp.executa('a', 'SELECT zelta_mat.pkg_balanco__finalizar_inventario_material(99512)');
SELECT pg_temp.envia('b', 'SELECT zelta_mat.pkg_balanco__finalizar_inventario_material(99511)');
SELECT pg_temp.expect_true(pg_temp.aguarda_bloqueio('b'), 'the earlier count''s finish waits for the later one''s');
SELECT teste_concorrencia.dblink_exec('a', 'COMMIT');
SELECT pg_temp.expect_true(pg_temp.resultado('b') ~ 'ZELTA-20004: .*inventário nº 99512, posterior',
                           'the earlier count is refused once the later one is finished');
SELECT pg_temp.estoque_confere('later finished while the earlier one waited');
SELECT pg_temp.reinicia();

-- 2. The earlier count's finish holds its transaction open; the later count's finish waits
-- and then takes its stock with the earlier count's adjustments.
SELECT teste_concorrencia.dblink_exec('a', 'BEGIN');
SELECT pg_temp.executa('a', 'SELECT zelta_mat.pkg_balanco__finalizar_inventario_material(99511)');
SELECT pg_temp.envia('b', 'SELECT zelta_mat.pkg_balanco__finalizar_inventario_material(99512)');
SELECT pg_temp.expect_true(pg_temp.aguarda_bloqueio('b'), 'the later count''s finish waits for the earlier one''s');
SELECT teste_concorrencia.dblink_exec('a', 'COMMIT');
SELECT pg_temp.expect_eq(pg_temp.resultado('b'), NULL, 'the later count finishes after the earlier one');
SELECT pg_temp.expect_eq((SELECT count(*) FROM zelta_mat.balanco WHERE codigo_almoxarifado = 9951 AND situacao = 2), 2::bigint,
                         'both counts finished');
SELECT pg_temp.estoque_confere('earlier then later');

-- 3. Undoing the earlier count while the later one's finish is held open: the undo waits and
-- is refused. (Count 99512 is undone first, outside the race.)
SELECT zelta_mat.pkg_balanco__desfazer_inventario_material(99512);
SELECT teste_concorrencia.dblink_exec('a', 'BEGIN');
SELECT pg_temp.executa('a', 'SELECT zelta_mat.pkg_balanco__finalizar_inventario_material(99512)');
SELECT pg_temp.envia('b', 'SELECT zelta_mat.pkg_balanco__desfazer_inventario_material(99511)');
SELECT pg_temp.expect_true(pg_temp.aguarda_bloqueio('b'), 'the undo waits for the later count''s finish');
SELECT teste_concorrencia.dblink_exec('a', 'COMMIT');
SELECT pg_temp.expect_true(pg_temp.resultado('b') ~ 'ZELTA-20004: .*inventário nº 99512, posterior',
                           'the undo is refused once the later count is finished');
SELECT pg_temp.estoque_confere('undo racing a later finish');
SELECT pg_temp.reinicia();

-- 4. Both finishes sent at the same moment, in both orders, many rounds: both succeed with
-- the stock right, or the earlier count is refused because the later one finished first.
CREATE FUNCTION pg_temp.rodada(rodada integer) RETURNS void LANGUAGE plpgsql AS $$
DECLARE
  v_a text;
  v_b text;
BEGIN
  IF rodada % 2 = 0 THEN
    PERFORM pg_temp.envia('a', 'SELECT zelta_mat.pkg_balanco__finalizar_inventario_material(99511)');
    PERFORM pg_temp.envia('b', 'SELECT zelta_mat.pkg_balanco__finalizar_inventario_material(99512)');
  ELSE
    PERFORM pg_temp.envia('b', 'SELECT zelta_mat.pkg_balanco__finalizar_inventario_material(99512)');
    PERFORM pg_temp.envia('a', 'SELECT zelta_mat.pkg_balanco__finalizar_inventario_material(99511)');
  END IF;
  v_a := pg_temp.resultado('a');
  v_b := pg_temp.resultado('b');
  PERFORM pg_temp.expect_eq(v_b, NULL, format('round %s: the later count finishes', rodada));
  PERFORM pg_temp.expect_true(v_a IS NULL OR v_a ~ 'ZELTA-20004', format('round %s: the earlier count: %s', rodada, v_a));
  PERFORM pg_temp.estoque_confere(format('round %s', rodada));
END
$$;
-- Each round and each reset is a transaction of its own (\gexec), so the test's session
-- holds no lock while the others work.
SELECT format('SELECT pg_temp.rodada(%s)', r), 'SELECT pg_temp.reinicia()' FROM generate_series(1, 20) r \gexec

-- 5. Changes to the items and readings of a count wait for its finish and are then refused.
CREATE TABLE pg_temp.alteracoes (o_que text, comando text);
INSERT INTO pg_temp.alteracoes VALUES
  ('new item', $$INSERT INTO zelta_mat.item_balanco (sequencial_item_balanco, sequencial_balanco, codigo_material, quantidade, origem)
                 VALUES (9951109, 99511, 995103, 1, 'M')$$),
  ('changed item', 'UPDATE zelta_mat.item_balanco SET quantidade = 70 WHERE sequencial_item_balanco = 9951101'),
  ('deleted item', 'DELETE FROM zelta_mat.item_balanco WHERE sequencial_item_balanco = 9951102'),
  ('new reading', $$INSERT INTO zelta_mat.balanco_contagem_material (id_balanco_contagem_material, id_balanco, codigo_material, quantidade_contagem)
                    VALUES (9951109, 99511, 995101, 1)$$),
  ('count moved to another date', $$UPDATE zelta_mat.balanco SET data = '2026-03-11' WHERE sequencial_balanco = 99511$$);
CREATE FUNCTION pg_temp.alteracao_durante_finalizacao(o_que text, comando text) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  PERFORM teste_concorrencia.dblink_exec('a', 'BEGIN');
  PERFORM pg_temp.executa('a', 'SELECT zelta_mat.pkg_balanco__finalizar_inventario_material(99511)');
  PERFORM pg_temp.envia('b', comando);
  PERFORM pg_temp.expect_true(pg_temp.aguarda_bloqueio('b'), o_que || ' waits for the finish');
  PERFORM teste_concorrencia.dblink_exec('a', 'COMMIT');
  PERFORM pg_temp.expect_true(pg_temp.resultado('b') ~ 'ZELTA-2002[12]: O inventário nº 99511 está finalizado',
                              o_que || ' is refused once the count is finished');
  PERFORM pg_temp.estoque_confere(o_que);
END
$$;
SELECT format('SELECT pg_temp.alteracao_durante_finalizacao(%L, %L)', o_que, comando), 'SELECT pg_temp.reinicia()'
  FROM pg_temp.alteracoes \gexec

-- 6. A finish waits for a change of an item made before it, and posts the changed quantity.
CREATE FUNCTION pg_temp.finalizacao_durante_alteracao(o_que text, comando text) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  PERFORM teste_concorrencia.dblink_exec('b', 'BEGIN');
  PERFORM pg_temp.executa('b', comando);
  PERFORM pg_temp.envia('a', 'SELECT zelta_mat.pkg_balanco__finalizar_inventario_material(99511)');
  PERFORM pg_temp.expect_true(pg_temp.aguarda_bloqueio('a'), 'the finish waits for the ' || o_que);
  PERFORM teste_concorrencia.dblink_exec('b', 'COMMIT');
  PERFORM pg_temp.expect_eq(pg_temp.resultado('a'), NULL, 'the finish after the ' || o_que);
  PERFORM pg_temp.estoque_confere('the finish after the ' || o_que);
END
$$;
SELECT format('SELECT pg_temp.finalizacao_durante_alteracao(%L, %L)', o_que, comando), 'SELECT pg_temp.reinicia()'
  FROM (VALUES ('changed item', 'UPDATE zelta_mat.item_balanco SET quantidade = 70 WHERE sequencial_item_balanco = 9951101'),
               ('deleted item', 'DELETE FROM zelta_mat.item_balanco WHERE sequencial_item_balanco = 9951102')) AS t (o_que, comando)
\gexec
SELECT pg_temp.expect_eq((SELECT string_agg(format('%s %s', sequencial_item_balanco, quantidade), ', ' ORDER BY 1)
                            FROM zelta_mat.item_balanco WHERE sequencial_balanco = 99511), '9951101 70',
                         'the items the finish waited for');

SELECT teste_concorrencia.dblink_disconnect('a'), teste_concorrencia.dblink_disconnect('b');
SELECT pg_temp.remove_dados();
DROP SCHEMA teste_concorrencia CASCADE;
