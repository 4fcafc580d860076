-- user: postgres
-- The counting station's totals per count, workstation and material equal the sums of the
-- readings after every way the readings change: a station's readings, several in one
-- statement, an item's deletion, a count's deletion, the administrator's changes by hand.
-- Users read them as they read the readings and never write them.

CREATE FUNCTION pg_temp.expect_totals_exact(what text)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  PERFORM pg_temp.expect_eq(
    (SELECT string_agg(format('%s/%s/%s: total %s (%s), readings %s (%s)', id_balanco, estacao_trabalho, codigo_material,
                              total_quantidade, total_leituras, soma_quantidade, soma_leituras), '; ')
       FROM zelta_mat.balanco_contagem_total_divergente()),
    NULL, what || ': totals differing from the readings');
END
$$;
GRANT EXECUTE ON FUNCTION pg_temp.expect_totals_exact(text) TO PUBLIC;

-- The station's rows of a count: "workstation material=quantity/readings ...".
CREATE FUNCTION pg_temp.totals_of(p_balanco numeric)
RETURNS text LANGUAGE sql AS $$
  SELECT string_agg(format('%s %s=%s/%s', coalesce(estacao_trabalho, '-'), codigo_material,
                           trim_scale(quantidade_contagem), quantidade_leituras), ' '
                    ORDER BY estacao_trabalho NULLS FIRST, codigo_material)
    FROM zelta_mat.balanco_contagem_total WHERE id_balanco = p_balanco
$$;
GRANT EXECUTE ON FUNCTION pg_temp.totals_of(numeric) TO PUBLIC;

SELECT pg_temp.expect_totals_exact('the demo data');

INSERT INTO zelta_mat.balanco (sequencial_balanco, numero_contagem, data, codigo_almoxarifado, codigo_usuario, atualiza_estoque, situacao)
VALUES (95201, 95201, '2026-05-10', 1, 'almoxarife', 1, 1),
       (95202, 95202, '2026-05-11', 1, 'almoxarife', 1, 1),
       (95203, 95203, '2026-05-12', 10, 'almoxarife', 1, 1);

CREATE FUNCTION pg_temp.read(p_balanco numeric, p_material numeric, p_quantidade numeric, p_estacao text)
RETURNS void LANGUAGE sql AS $$
  INSERT INTO zelta_mat.balanco_contagem_material
         (id_balanco_contagem_material, id_balanco, codigo_material, codigo_barras_lido, quantidade_contagem,
          data_contagem, usuario_contagem, estacao_trabalho)
  VALUES (nextval('zelta_mat.sq_balanco_contagem_material'), p_balanco, p_material, p_material::text, p_quantidade,
          localtimestamp, current_user, p_estacao)
$$;
GRANT EXECUTE ON FUNCTION pg_temp.read(numeric, numeric, numeric, text) TO PUBLIC;

-- The storekeeper's readings, one by one and several in one statement; a workstation left empty.
SET SESSION AUTHORIZATION almoxarife;
SELECT pg_temp.read(95201, 18, 1, 'ESTACAO1');
SELECT pg_temp.read(95201, 18, 2.5, 'ESTACAO1');
SELECT pg_temp.read(95201, 19, 1, 'ESTACAO2');
INSERT INTO zelta_mat.balanco_contagem_material (id_balanco_contagem_material, id_balanco, codigo_material, quantidade_contagem, estacao_trabalho)
SELECT nextval('zelta_mat.sq_balanco_contagem_material'), 95201, m, q, e
  FROM (VALUES (18, 1.25, 'ESTACAO2'), (19, 1, 'ESTACAO2'), (22, 3, NULL), (22, 1, NULL), (18, 1, 'ESTACAO1')) t (m, q, e);
SELECT pg_temp.expect_eq(pg_temp.totals_of(95201),
                         '- 22=4/2 ESTACAO1 18=4.5/3 ESTACAO2 18=1.25/1 ESTACAO2 19=2/2', 'the readings summed');
SELECT pg_temp.expect_totals_exact('the storekeeper''s readings');

-- Users read the totals and never write them.
SELECT pg_temp.expect_error($$INSERT INTO zelta_mat.balanco_contagem_total VALUES (95201, 'ESTACAO1', 40, 1, 1)$$,
                            'permission denied', 'a user inserting a total');
SELECT pg_temp.expect_error('UPDATE zelta_mat.balanco_contagem_total SET quantidade_contagem = 0', 'permission denied',
                            'a user changing totals');
SELECT pg_temp.expect_error('DELETE FROM zelta_mat.balanco_contagem_total', 'permission denied', 'a user deleting totals');
SELECT pg_temp.expect_error('TRUNCATE zelta_mat.balanco_contagem_total', 'permission denied', 'a user emptying the totals');
-- Nor through the function that keeps them, on a table of their own made to look like the readings.
CREATE TEMPORARY TABLE leituras_falsas (LIKE zelta_mat.balanco_contagem_material);
SELECT pg_temp.error_of($$CREATE TRIGGER falso AFTER INSERT ON leituras_falsas REFERENCING NEW TABLE AS novas
                          FOR EACH STATEMENT EXECUTE FUNCTION zelta_mat.balanco_contagem_total_apos_gravacao()$$);
SELECT pg_temp.error_of($$INSERT INTO leituras_falsas (id_balanco_contagem_material, id_balanco, codigo_material, quantidade_contagem,
                                                        estacao_trabalho) VALUES (1, 95201, 18, 1000, 'ESTACAO1')$$);
SELECT pg_temp.expect_eq(pg_temp.totals_of(95201),
                         '- 22=4/2 ESTACAO1 18=4.5/3 ESTACAO2 18=1.25/1 ESTACAO2 19=2/2', 'rows of another table are not added');
RESET SESSION AUTHORIZATION;
SELECT pg_temp.expect_true(NOT has_function_privilege('public', 'zelta_mat.balanco_contagem_total_apos_gravacao()', 'EXECUTE'),
                           'the function that keeps the totals is not for everyone');

-- A count of company 2: its totals are out of reach of a user of company 1, as its readings are.
SELECT pg_temp.read(95203, 18, 7, 'ESTACAO1');
SET SESSION AUTHORIZATION consulta;
SELECT pg_temp.expect_eq((SELECT count(*) FROM zelta_mat.balanco_contagem_total WHERE id_balanco = 95203), 0::bigint,
                         'totals of company 2 read by consulta');
SELECT pg_temp.expect_eq((SELECT count(*) FROM zelta_mat.balanco_contagem_total WHERE id_balanco = 95201), 4::bigint,
                         'totals of company 1 read by consulta');
SELECT pg_temp.expect_totals_exact('what consulta may read');
RESET SESSION AUTHORIZATION;

-- The administrator's changes by hand: quantities, a reading moved to another workstation,
-- material and count, a workstation emptied, a change of the label alone, deletions.
UPDATE zelta_mat.balanco_contagem_material SET quantidade_contagem = quantidade_contagem * 2
 WHERE id_balanco = 95201 AND codigo_material = 18 AND estacao_trabalho = 'ESTACAO1';
SELECT pg_temp.expect_totals_exact('quantities changed');
UPDATE zelta_mat.balanco_contagem_material SET estacao_trabalho = 'ESTACAO3', codigo_material = 32
 WHERE id_balanco = 95201 AND codigo_material = 19;
SELECT pg_temp.expect_totals_exact('readings moved to another workstation and material');
UPDATE zelta_mat.balanco_contagem_material SET id_balanco = 95202
 WHERE id_balanco = 95201 AND codigo_material = 22 AND quantidade_contagem = 3;
SELECT pg_temp.expect_totals_exact('a reading moved to another count');
UPDATE zelta_mat.balanco_contagem_material SET estacao_trabalho = NULL WHERE id_balanco = 95201 AND estacao_trabalho = 'ESTACAO2';
SELECT pg_temp.expect_totals_exact('a workstation emptied');
UPDATE zelta_mat.balanco_contagem_material SET codigo_barras_lido = 'LIDO DE NOVO' WHERE id_balanco = 95201;
SELECT pg_temp.expect_eq(pg_temp.totals_of(95201) || ' | ' || pg_temp.totals_of(95202),
                         '- 18=1.25/1 - 22=1/1 ESTACAO1 18=9/3 ESTACAO3 32=2/2 | - 22=3/1', 'the totals after the changes');
DELETE FROM zelta_mat.balanco_contagem_material WHERE id_balanco = 95201 AND estacao_trabalho IS NULL;
SELECT pg_temp.expect_totals_exact('readings deleted');
SELECT pg_temp.expect_eq(pg_temp.totals_of(95201), 'ESTACAO1 18=9/3 ESTACAO3 32=2/2', 'totals without readings are gone');
-- Changes that come back to where they were add up to nothing.
UPDATE zelta_mat.balanco_contagem_material SET quantidade_contagem = quantidade_contagem + 1 WHERE id_balanco = 95201;
UPDATE zelta_mat.balanco_contagem_material SET quantidade_contagem = quantidade_contagem - 1 WHERE id_balanco = 95201;
SELECT pg_temp.expect_eq(pg_temp.totals_of(95201), 'ESTACAO1 18=9/3 ESTACAO3 32=2/2', 'there and back');
-- A statement undone (a savepoint rolled back) takes its additions with it.
SAVEPOINT antes;
SELECT pg_temp.read(95201, 18, 100, 'ESTACAO1');
ROLLBACK TO SAVEPOINT antes;
SELECT pg_temp.expect_eq(pg_temp.totals_of(95201), 'ESTACAO1 18=9/3 ESTACAO3 32=2/2', 'a reading rolled back');

-- Deleting an item deletes its material's readings in the count (the item's posting rule).
SET SESSION AUTHORIZATION almoxarife;
SELECT pg_temp.read(95201, 40, 5, 'ESTACAO1');
DELETE FROM zelta_mat.balanco_contagem_material WHERE id_balanco = 95201 AND codigo_material = 18;
SELECT pg_temp.expect_eq(pg_temp.totals_of(95201), 'ESTACAO1 40=5/1 ESTACAO3 32=2/2', 'an item''s readings deleted');
SELECT pg_temp.expect_totals_exact('an item deleted');

-- Deleting a count deletes its readings, and their totals with them; an empty count changes nothing.
DELETE FROM zelta_mat.balanco WHERE sequencial_balanco = 95201;
SELECT pg_temp.expect_eq(pg_temp.totals_of(95201), NULL, 'totals of a deleted count');
SELECT pg_temp.expect_totals_exact('a count with readings deleted');
INSERT INTO zelta_mat.balanco (sequencial_balanco, numero_contagem, data, codigo_almoxarifado, codigo_usuario, atualiza_estoque, situacao)
VALUES (95204, 95204, '2026-05-13', 1, 'almoxarife', 1, 0);
DELETE FROM zelta_mat.balanco WHERE sequencial_balanco = 95204;
SELECT pg_temp.expect_totals_exact('an empty count deleted');
SELECT pg_temp.expect_eq(pg_temp.totals_of(95202), '- 22=3/1', 'the other count keeps its totals');
RESET SESSION AUTHORIZATION;

-- Emptying the readings empties the totals.
TRUNCATE zelta_mat.balanco_contagem_material;
SELECT pg_temp.expect_eq((SELECT count(*) FROM zelta_mat.balanco_contagem_total), 0::bigint, 'totals after emptying the readings');
